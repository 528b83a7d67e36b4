/*
 * Answers each link or outline entry with a PDF page number, or 0 when there is none. The
 * constructor files the printed listing pages by file and the table of contents by definition and
 * function; the lookups then go through entry_page, except for modules. Pointers into
 * ctx.toc.entries are kept, so those entries must outlive this object and stay in place.
 */
#include "output/pdf_targets.h"

namespace zeb {

Targets::Targets(const RunContext& ctx, const std::vector<PrintedPage>& pages) {
    for (const PrintedPage& p : pages) {
        const PageMark& m = ctx.marks.pages[p.range.mark];
        if (m.part != PagePart::listing) continue;
        auto& list = listing_[m.file_index];
        // the first page of a file holds its first line whatever was counted
        list.push_back({list.empty() ? 0 : m.first_line, p.number});
    }
    for (const TocEntry& e : ctx.toc.entries) {
        if (e.definition < 0) continue;
        definitions_[e.definition] = &e;
        // The lowest definition number wins, whatever order the entries come in.
        auto found = first_of_function_.find(e.function_id);
        if (found == first_of_function_.end() || found->second->definition > e.definition)
            first_of_function_[e.function_id] = &e;
    }
}

int Targets::module_page(int file) const {
    auto it = listing_.find(file);
    return it == listing_.end() || it->second.empty() ? 0 : it->second.front().second;
}

int Targets::definition_page(int definition) const {
    auto it = definitions_.find(definition);
    return it == definitions_.end() ? 0 : entry_page(*it->second);
}

int Targets::function_page(int id) const {
    auto it = first_of_function_.find(id);
    return it == first_of_function_.end() ? 0 : entry_page(*it->second);
}

// The last page of the file that starts at or before the header's line.
int Targets::entry_page(const TocEntry& e) const {
    auto it = listing_.find(e.file_index);
    if (it == listing_.end()) return 0;
    int page = 0;
    for (const auto& [first_line, number] : it->second)
        if (first_line <= e.line) page = number;
    return page;
}

int Targets::span_page(const SpanMark& s) const {
    switch (s.kind) {
    case SpanKind::definition: return definition_page(s.target);
    case SpanKind::function: return function_page(s.target);
    case SpanKind::module: return module_page(s.target);
    }
    return 0;
}

}  // namespace zeb
