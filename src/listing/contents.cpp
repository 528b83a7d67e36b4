#include "listing/contents.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "listing/document.h"
#include "listing/marks.h"
#include "listing/page.h"
#include "listing/profiles.h"
#include "model/fold_case.h"
#include "model/messages.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/quiet_thread.h"

namespace zeb {

namespace {

// Case-insensitive, unsigned comparison of two sort keys (terminated texts).
bool key_less(const unsigned char* p, const unsigned char* q) {
    for (;; ++p, ++q) {
        unsigned char x = fold_case(static_cast<char>(*p)), y = fold_case(static_cast<char>(*q));
        if (x != y) return x < y;
        if (x == 0) return false;
    }
}

}  // namespace

void add_module_entry(Document& doc) {
    TocState& toc = doc.model.toc;
    check_toc_room(toc, doc.settings.rules, doc.messages);
    const PrinterProfile& p = *doc.page.profile;
    // "\tModule: " takes 16 columns
    const std::string title = fitted_title(doc, doc.page.page_title, 16);
    std::string text = "\n\tModule: ";
    text += p.title_mode.view();
    text += title;
    text += p.body_mode.view();
    long w = 3L * static_cast<long>(title.size()) + 6;
    if (w < 64) text.append(static_cast<size_t>((64 - w) / 8), '\t');
    text += "\n\n";
    TocEntry entry;
    entry.text = std::move(text);
    entry.file_index = doc.listing.file_index;
    toc.entries.push_back(std::move(entry));
}

void sort_toc(Document& doc) {
    progress(doc.messages, "\n\n\tSorting Table of Contents.....");
    // Entries move only between two module headings, and equal keys keep
    // their order: a stable sort of each file's run of entries, on keys
    // (name to the end of the text) worked out once.
    auto& entries = doc.model.toc.entries;
    // the runs of entries between the headings
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t first = 0; first < entries.size();) {
        if (is_module_heading(entries[first])) {
            ++first;
            continue;
        }
        size_t last = first;
        while (last < entries.size() && !is_module_heading(entries[last])) ++last;
        runs.emplace_back(first, last);
        first = last;
    }
    struct Keyed {
        TocEntry* entry;
        const unsigned char* key;
    };
    // the runs in parts, on the helper threads when there are many entries
    constexpr size_t entries_a_part = 16384;
    const size_t parts = entries.size() < 2 * entries_a_part ? 1 : doc.settings.rules.linking_threads + size_t{1};
    std::atomic<size_t> next{0};
    auto sort_runs = [&] {
        std::vector<Keyed> keyed;
        std::vector<TocEntry> sorted;
        for (size_t r; (r = next.fetch_add(1)) < runs.size();) {
            const auto [first, last] = runs[r];
            keyed.clear();
            for (size_t i = first; i < last; ++i) {
                const std::string& t = entries[i].text;
                keyed.push_back({&entries[i], reinterpret_cast<const unsigned char*>(t.c_str()) + name_offset_of(entries[i])});
            }
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const Keyed& a, const Keyed& b) { return key_less(a.key, b.key); });
            sorted.clear();
            for (const Keyed& k : keyed) sorted.push_back(std::move(*k.entry));
            std::move(sorted.begin(), sorted.end(), entries.begin() + static_cast<long>(first));
        }
    };
    if (parts == 1) sort_runs();
    else run_together(static_cast<unsigned>(parts - 1), sort_runs);
}

void print_toc(Document& doc) {
    TocState& toc = doc.model.toc;
    // The dots after an entry's text that takes `used` columns: to column
    // 68, or to where its page stands at the right margin.
    const bool at_margin = doc.settings.rules.toc_pages_at_margin;
    const long width = doc.settings.options.page_width;
    auto dots_after = [&](const TocEntry& e, long used) -> long {
        if (!at_margin) return used < toc_dots_column ? toc_dots_column - used : 0;
        const long page = static_cast<long>(std::to_string(e.page).size());
        return std::max(toc_least_dots, width - used - 2 - page);
    };
    if (toc.toc_count() == 0) return;
    if (doc.settings.options.sort_by_name) sort_toc(doc);

    PageState& run = doc.page;
    run.page_title = "TABLE of CONTENTS";
    run.page_number = -1;
    run.line_count = 0;
    run.out = &doc.standard_output();
    FdWriter& out = *run.out;

    emit_reset(doc);
    doc.model.marks.part = PagePart::toc;
    begin_page(doc);
    for (const TocEntry& e : toc.entries) {
        if (is_module_heading(e)) {
            if (run.line_count + 5 > run.page_limit) begin_page(doc);
            mark_module_heading(doc, e);
            out.write(e.text);
            run.line_count += 3;  // the empty line, the Module line, the empty line
            continue;
        }
        run.line_count += 1;
        if (run.line_count > run.page_limit) begin_page(doc);
        long spaces = static_cast<long>(toc_leading_spaces(name_offset_of(e)));
        out.repeat(' ', static_cast<int>(spaces));
        mark_name(doc, e.text.size(), SpanKind::definition, e.definition);
        out.write(e.text);
        out.put(' ');
        const long used = spaces + static_cast<long>(e.text.size());
        out.repeat('.', static_cast<int>(dots_after(e, used)));
        out.put(' ');
        out.write_int(e.page);
        out.put('\n');
    }
    out.flush();
    eject_page(doc);
}

}  // namespace zeb
