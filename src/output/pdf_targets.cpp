/*
 * Turns definitions, modules and marked spans into PDF page numbers or named destinations. The
 * constructor records, for each file, the first line and PDF page of its printed listing pages;
 * the page lookups read that table and give 0 for what is not in it. Anchors are gathered
 * separately through add_anchor, and destination names one only if it is already in that set, so
 * anchors must be added before the links to them are asked for.
 */
#include "output/pdf_targets.h"

#include <algorithm>
#include <iterator>

namespace zeb {

Targets::Targets(const ModelView& view, const std::vector<PrintedPage>& pages) : view_(view) {
    for (const PrintedPage& p : pages) {
        const PageMark& m = view.marks().pages[p.range.mark];
        if (m.part != PagePart::listing) continue;
        auto& list = listing_[m.file_index];
        // the first page of a file holds its first line whatever was counted
        list.push_back({list.empty() ? 0 : m.first_line, p.number});
    }
}

int Targets::module_page(int file) const {
    auto it = listing_.find(file);
    return it == listing_.end() || it->second.empty() ? 0 : it->second.front().second;
}

int Targets::definition_page(int definition) const {
    if (definition < 0 || !view_.has_definition(static_cast<size_t>(definition))) return 0;
    return entry_page(view_.definition(static_cast<size_t>(definition)));
}

int Targets::function_page(int id) const { return definition_page(view_.first_definition(id)); }

// The last page of the file that starts at or before the header's line
// (a file's pages come in the order of their lines).
int Targets::entry_page(const TocEntry& e) const {
    auto it = listing_.find(e.file_index);
    if (it == listing_.end()) return 0;
    const auto& pages = it->second;
    auto after = std::upper_bound(pages.begin(), pages.end(), e.line,
                                  [](int line, const std::pair<int, int>& p) { return line < p.first; });
    return after == pages.begin() ? 0 : std::prev(after)->second;
}

int Targets::span_page(const SpanMark& s) const {
    switch (s.kind) {
    case SpanKind::definition: return definition_page(s.target);
    case SpanKind::function: return function_page(s.target);
    case SpanKind::module: return module_page(s.target);
    case SpanKind::call:
    case SpanKind::callers:
        break;  // they lead to anchors
    }
    return 0;
}

std::string Targets::anchor_name(AnchorKind kind, int target) {
    std::string name(1, kind == AnchorKind::definition_line ? 'd' : 'u');
    name += std::to_string(target);
    return name;
}

std::string Targets::destination(const SpanMark& s) const {
    std::string anchor;
    if (s.kind == SpanKind::call) {
        const std::vector<CallRef>& calls = view_.calls();
        const size_t i = static_cast<size_t>(s.target);
        if (s.target < 0 || i >= calls.size()) return {};
        const int d = view_.callee_definition(calls[i]);
        if (d < 0) return {};
        anchor = anchor_name(AnchorKind::definition_line, d);
    } else if (s.kind == SpanKind::callers) {
        anchor = anchor_name(AnchorKind::callers_row, s.target);
    } else {
        const int page = span_page(s);
        return page != 0 ? "p" + std::to_string(page) : std::string();
    }
    // An anchor that was not added gives an empty string, so no link names a destination that does
    // not exist.
    return anchors_.count(anchor) != 0 ? anchor : std::string();
}

}  // namespace zeb
