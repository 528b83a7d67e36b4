// Pages: the page-start rule, the heading, the spacing after a function body
// and the header file.
#pragma once

#include <cstddef>
#include <string>

namespace zeb {

struct Document;
struct Messages;

int compute_page_limit(int page_length);
// A title that stands after `before` columns of its line, its start cut
// ("...") so that the line fits the page width, where the rules ask for
// headings that fit (RunRules::titles_fit_width).
std::string fitted_title(const Document& doc, const std::string& title, size_t before);
void begin_page(Document& doc);
void print_heading(Document& doc);
void separate_function(Document& doc);

// A header file as -h reads it: its text (up to `limit` bytes, ended at a
// zero byte) and the newlines it holds. Ends the run when it cannot be opened.
struct HeaderFile {
    std::string text;
    int newlines = 0;
};
HeaderFile read_header_file(Messages& messages, size_t limit, const std::string& word);
// The header text with every line wider than `width` columns (tabs every 8)
// broken into lines that are not; `added` counts the lines it adds.
std::string header_within(const std::string& text, size_t width, int& added);

}  // namespace zeb
