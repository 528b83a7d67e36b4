/*
 * Lays out pages: it decides when one ends, prints the heading of the next and spaces out
 * functions. The methods share run.line_count, the lines used on the current page: begin_page sets
 * it back to zero after an eject, print_heading adds the heading's lines, and separate_function
 * adds its blank lines. read_header_file has to run before the first heading if its text is to
 * stand there, since print_heading takes the stored text and line count as they are.
 */
#include "listing/page.h"

#include <algorithm>
#include <cstring>

#include "listing/profiles.h"
#include "platform/file_io.h"
#include "run/document_marks.h"
#include "run/exit.h"
#include "run/run_context.h"

namespace zeb {

// Keeps a twentieth of the page and one line more free at the foot: a length of 66 gives 66 - (3 +
// 1) = 62.
int compute_page_limit(int page_length) { return page_length - (page_length / 20 + 1); }

void begin_page(RunContext& ctx) {
    RunState& run = ctx.run;
    // A heading without header lines leaves the count at 3, so a second call on a page that holds
    // nothing else neither ejects it nor prints the heading again.
    if (run.line_count > 3) {
        // Zero leaves the first heading unnumbered and the next page becomes 1; a negative number
        // stays as it is, so no page gets a number.
        if (ctx.options.page_number >= 0) ++ctx.options.page_number;
        eject_page(ctx);
        run.line_count = 0;
    }
    if (run.line_count == 0) print_heading(ctx);
}

void print_heading(RunContext& ctx) {
    const ListingOptions& o = ctx.options;
    RunState& run = ctx.run;
    FdWriter& out = *run.out;
    mark_page(ctx);
    out.put('\n');
    if (o.printer_codes) {
        emit_title_mode(ctx);
        out.write(run.page_title);
        emit_body_mode(ctx);
    }
    // The title is reckoned at 3 columns a character and rounded up to whole tabs of 8: 10
    // characters take 30 columns, or 4 tabs, and leave 2 of the 6; from 14 characters on none are
    // left.
    long w = o.printer_codes ? 3L * static_cast<long>(run.page_title.size()) : 0;
    long tabs = 6 - (w + 7) / 8;
    if (tabs > 0) {
        out.repeat('\t', static_cast<int>(tabs));
    } else if (o.page_number > 0 && o.printer_codes) {
        // The date follows at once: a long title must not run into it. (An
        // unnumbered heading has its own tabs before the date.)
        out.write(ctx.rules.long_title_gap);
    }
    if (o.page_number > 0) {
        if (!o.printer_codes) {
            out.write("\n\n\n");
        } else if (!o.use_sections) {
            out.write(run.run_timestamp);
            out.write("\tPage: ");
            out.write_int(o.page_number);
            out.write("\n\n\n");
        } else {
            out.write(run.run_timestamp);
            out.write(format("\tSection %3d - %d\n\n\n", o.section_number, o.page_number));
        }
    } else if (o.printer_codes) {
        out.write("\t\t\t\t");
        out.write(run.run_timestamp);
        out.write("\n\n");
    } else {
        out.write("\n\n");
    }
    if (run.header_line_count != 0) out.write(run.header_text);
    mark_page_body(ctx);
    run.line_count += 3 + run.header_line_count;
}

void separate_function(RunContext& ctx) {
    const ListingOptions& o = ctx.options;
    // With a page length of 66, more than 49 used lines start a new page; otherwise 66 / 7 = 9
    // blank lines follow the function.
    if (ctx.run.line_count > 3 * o.page_length / 4) {
        begin_page(ctx);
    } else if (o.one_function_per_page) {
        begin_page(ctx);
    } else {
        int blank_lines = o.page_length / 7;
        ctx.run.out->repeat('\n', blank_lines);
        ctx.run.line_count += blank_lines;
    }
}

void read_header_file(RunContext& ctx, const std::string& word) {
    std::string name = word.size() > 2 ? word.substr(2) : std::string();
    InputFile file(name);
    if (!file.is_open()) {
        report(ctx, "Can't Open Header File " + name + "\n");
        end_run(1);
    }
    const size_t header_limit = ctx.rules.header_limit;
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
    ctx.run.header_text = stored;
    ctx.run.header_line_count += newlines;
}

}  // namespace zeb
