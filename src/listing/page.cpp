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

// Keeps a twentieth of the page and one line more free at the foot: a length of 66 gives 66 - (3 +
// 1) = 62.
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

namespace {

size_t next_tab_stop(size_t column) { return (column / 8 + 1) * 8; }

// The columns a page's heading line takes (tabs every 8) with a title of
// `size` characters, printer codes on.
size_t heading_columns(const Document& doc, size_t size) {
    const ListingOptions& o = doc.settings.options;
    const PageState& run = doc.page;
    size_t column = size;
    long tabs = 6 - (3L * static_cast<long>(size) + 7) / 8;
    if (tabs > 0) {
        while (tabs-- > 0) column = next_tab_stop(column);
    } else if (run.page_number > 0) {
        column += std::strlen(doc.settings.rules.long_title_gap);
    }
    if (run.page_number > 0) {
        column = next_tab_stop(column + run.run_timestamp.size());
        column += o.use_sections ? format("Section %3d - %d", run.section_number, run.page_number).size()
                                 : 6 + std::to_string(run.page_number).size();
    } else {
        column = next_tab_stop(next_tab_stop(next_tab_stop(next_tab_stop(column))));
        column += run.run_timestamp.size();
    }
    return column;
}

// The title with as much of its end as a line takes with `columns(size)`
// columns for a title of `size` characters: "..." and the rest.
template <class Columns>
std::string shortened(const std::string& title, size_t width, Columns columns) {
    if (columns(title.size()) <= width) return title;
    for (size_t kept = title.size(); kept-- > 0;)
        if (columns(kept + 3) <= width) return "..." + title.substr(title.size() - kept);
    return title;  // the page is too narrow for any title
}

size_t page_width_of(const Document& doc) {
    return static_cast<size_t>(std::max(doc.settings.options.page_width, 0));
}

}  // namespace

std::string fitted_title(const Document& doc, const std::string& title, size_t before) {
    if (!doc.settings.rules.titles_fit_width) return title;
    return shortened(title, page_width_of(doc), [&](size_t size) { return before + size; });
}

void print_heading(Document& doc) {
    const ListingOptions& o = doc.settings.options;
    PageState& run = doc.page;
    FdWriter& out = *run.out;
    const std::string title =
        doc.settings.rules.titles_fit_width && o.printer_codes
            ? shortened(run.page_title, page_width_of(doc),
                        [&](size_t size) { return heading_columns(doc, size); })
            : run.page_title;
    mark_page(doc, title.size());
    out.put('\n');
    if (o.printer_codes) {
        emit_title_mode(doc);
        out.write(title);
        emit_body_mode(doc);
    }
    long w = o.printer_codes ? 3L * static_cast<long>(title.size()) : 0;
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

std::string header_within(const std::string& text, size_t width, int& added) {
    std::string out;
    size_t column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += '\n';
            column = 0;
            continue;
        }
        // the columns of the character: a tab to the next stop, a byte that
        // goes on a UTF-8 sequence or a control character none, others one
        const size_t next = c == '\t' ? next_tab_stop(column)
                            : (c & 0xC0) == 0x80 || c < 32 ? column
                                                           : column + 1;
        if (next > width && column > 0 && width > 0) {
            out += '\n';
            ++added;
            column = 0;
            --i;  // the character starts the next line
            continue;
        }
        out += text[i];
        column = next;
    }
    return out;
}

}  // namespace zeb
