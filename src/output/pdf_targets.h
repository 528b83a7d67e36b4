// Where the links and the outline of the PDF point: the PDF page numbers
// of the modules and the definitions, from the page marks of the listing.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/view.h"
#include "output/pdf_text.h"

namespace zeb {

// A page that is printed: its range and its PDF page number.
struct PrintedPage {
    PageRange range;
    int number = 0;
};

class Targets {
public:
    Targets(const ModelView& view, const std::vector<PrintedPage>& pages);
    // 0 when the page is not in the PDF
    int module_page(int file) const;
    int definition_page(int definition) const;
    int function_page(int id) const;  // the page of the name's first definition
    int entry_page(const TocEntry& e) const;
    int span_page(const SpanMark& s) const;
    // The named destination of an anchor ("d12": the line of definition
    // 12, "u12": its row in the map of callers).
    static std::string anchor_name(AnchorKind kind, int target);
    // An anchor placed on a printed page: links may lead to it.
    void add_anchor(const AnchorMark& a) { anchors_.insert(anchor_name(a.kind, a.target)); }
    // Where a link on the name leads: a page ("p5") or an anchor; empty
    // when it leads nowhere in the PDF.
    std::string destination(const SpanMark& s) const;

private:
    const ModelView& view_;
    std::map<int, std::vector<std::pair<int, int>>> listing_;  // file: (first line, page)
    std::set<std::string> anchors_;
};

}  // namespace zeb
