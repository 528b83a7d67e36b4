#include "listing/contents.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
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

namespace {

// A stretch of the table's entries made apart from the pages (on any
// thread): their text, where each entry's ends and whether it is a module
// heading, and where the names are that the PDF links.
struct TocText {
    struct Entry {
        size_t end;
        bool heading;
        size_t mark;  // the offset of its name (or the heading's module name)
        uint32_t mark_length;
        int target;  // the definition, or the module
    };
    std::string text;
    std::vector<Entry> entries;
};

void append_number(std::string& out, long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
}

}  // namespace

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
    auto make = [&](size_t begin, size_t end, TocText& t) {
        t.text.clear();
        t.entries.clear();
        for (size_t i = begin; i < end; ++i) {
            const TocEntry& e = toc.entries[i];
            const size_t at = t.text.size();
            if (is_module_heading(e)) {
                const HeadingName name = module_name_in_heading(doc, e);
                t.text += e.text;
                t.entries.push_back(
                    {t.text.size(), true, at + name.offset, static_cast<uint32_t>(name.length), e.file_index});
                continue;
            }
            const long spaces = static_cast<long>(toc_leading_spaces(name_offset_of(e)));
            t.text.append(static_cast<size_t>(spaces), ' ');
            const size_t name = t.text.size();
            t.text += e.text;
            t.text += ' ';
            const long used = spaces + static_cast<long>(e.text.size());
            t.text.append(static_cast<size_t>(dots_after(e, used)), '.');
            t.text += ' ';
            append_number(t.text, e.page);
            t.text += '\n';
            t.entries.push_back({t.text.size(), false, name, static_cast<uint32_t>(e.text.size()), e.definition});
        }
    };
    // The entries on the pages, as made: a heading takes the three lines
    // it holds, on a page with room for five; an entry one more line, and a
    // page full before it gets a new one (whose heading the entry follows).
    auto put = [&](const TocText& t) {
        size_t from = 0;
        for (const TocText::Entry& e : t.entries) {
            if (e.heading) {
                if (run.line_count + 5 > run.page_limit) begin_page(doc);
            } else {
                run.line_count += 1;
                if (run.line_count > run.page_limit) begin_page(doc);
            }
            const uint64_t base = out.position() - from;
            if (e.heading) record_span_at(doc, base + e.mark, e.mark_length, SpanKind::module, e.target, true);
            else record_span_at(doc, base + e.mark, e.mark_length, SpanKind::definition, e.target);
            out.write(std::string_view(t.text).substr(from, e.end - from));
            if (e.heading) run.line_count += 3;  // the empty line, the Module line, the empty line
            from = e.end;
        }
    };
    // (made in parts on the helper threads where the table is long)
    constexpr size_t entries_a_part = 8192;
    const size_t n = toc.entries.size();
    const size_t parts = (n + entries_a_part - 1) / entries_a_part;
    const unsigned helpers = parts > 2 ? doc.settings.rules.linking_threads : 0;
    const size_t round = helpers == 0 ? 1 : size_t{helpers} + 1;
    std::vector<TocText> made(round);
    for (size_t first = 0; first < parts; first += round) {
        const size_t count = std::min(round, parts - first);
        share_out(count, static_cast<unsigned>(count - 1), [&](size_t k) {
            const size_t begin = (first + k) * entries_a_part;
            make(begin, std::min(n, begin + entries_a_part), made[k]);
        });
        for (size_t k = 0; k < count; ++k) put(made[k]);
    }
    out.flush();
    eject_page(doc);
}

}  // namespace zeb
