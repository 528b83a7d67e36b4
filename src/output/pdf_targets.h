// Where the links and the outline of the PDF point: the PDF page numbers
// of the modules and the definitions, from the page marks of the listing.
#pragma once

#include <map>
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

private:
    const ModelView& view_;
    std::map<int, std::vector<std::pair<int, int>>> listing_;  // file: (first line, page)
};

}  // namespace zeb
