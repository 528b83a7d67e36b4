#include "listing/page.h"

#include <algorithm>
#include <cstring>

#include "listing/document.h"
#include "listing/marks.h"
#include "listing/profiles.h"
#include "model/messages.h"
#include "model/settings.h"
#include "platform/file_io.h"

namespace zeb {

int compute_page_limit(int page_length) { return page_length - (page_length / 20 + 1); }

void begin_page(Document& doc) {
    PageState& page = doc.page;
    if (page.line_count > 3) {
        if (page.page_number >= 0) ++page.page_number;
        eject_page(doc);
        page.line_count = 0;
    }
    if (page.line_count == 0) print_heading(doc);
}

void print_heading(Document& doc) {
    const ListingOptions& o = doc.settings.options;
    PageState& run = doc.page;
    FdWriter& out = *run.out;
    mark_page(doc);
    out.put('\n');
    if (o.printer_codes) {
        emit_title_mode(doc);
        out.write(run.page_title);
        emit_body_mode(doc);
    }
    long w = o.printer_codes ? 3L * static_cast<long>(run.page_title.size()) : 0;
    long tabs = 6 - (w + 7) / 8;
    if (tabs > 0) {
        out.repeat('\t', static_cast<int>(tabs));
    } else if (run.page_number > 0 && o.printer_codes) {
        // The date follows at once: a long title must not run into it. (An
        // unnumbered heading has its own tabs before the date.)
        out.write(doc.settings.rules.long_title_gap);
    }
    if (run.page_number > 0) {
        if (!o.printer_codes) {
            out.write("\n\n\n");
        } else if (!o.use_sections) {
            out.write(run.run_timestamp);
            out.write("\tPage: ");
            out.write_int(run.page_number);
            out.write("\n\n\n");
        } else {
            out.write(run.run_timestamp);
            out.write(format("\tSection %3d - %d\n\n\n", run.section_number, run.page_number));
        }
    } else if (o.printer_codes) {
        out.write("\t\t\t\t");
        out.write(run.run_timestamp);
        out.write("\n\n");
    } else {
        out.write("\n\n");
    }
    if (doc.settings.header_line_count != 0) out.write(doc.settings.header_text);
    mark_page_body(doc);
    run.line_count += 3 + doc.settings.header_line_count;
}

void separate_function(Document& doc) {
    const ListingOptions& o = doc.settings.options;
    if (doc.page.line_count > 3 * o.page_length / 4) {
        begin_page(doc);
    } else if (o.one_function_per_page) {
        begin_page(doc);
    } else {
        int blank_lines = o.page_length / 7;
        doc.page.out->repeat('\n', blank_lines);
        doc.page.line_count += blank_lines;
    }
}

HeaderFile read_header_file(Messages& messages, size_t header_limit, const std::string& word) {
    std::string name = word.size() > 2 ? word.substr(2) : std::string();
    InputFile file(name);
    if (!file.is_open()) {
        report(messages, "Can't Open Header File " + name + "\n");
        end_run(1);
    }
    LineReader reader(file.fd(), std::min<size_t>(header_limit, 64 * 1024));
    std::string stored, piece;
    while (stored.size() < header_limit && reader.read_piece(piece, header_limit - stored.size()))
        stored += piece;
    if (stored.size() > header_limit) stored.resize(header_limit);  // a newline right after 500
    int newlines = 0;
    for (char c : stored)
        if (c == '\n') ++newlines;
    // The text is printed as a terminated string: it ends at a zero byte.
    size_t nul = stored.find('\0');
    if (nul != std::string::npos) stored.resize(nul);
    return HeaderFile{std::move(stored), newlines};
}

}  // namespace zeb
