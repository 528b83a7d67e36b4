// The text of the document as the PDF shows it: pages cut out of the text by
// the page marks, lines laid out into columns of characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/marks.h"

namespace zeb {

// The character that starts at s[i], one to four bytes of UTF-8; a byte
// that does not start a well-formed UTF-8 sequence is one Latin-1
// character. Advances i past what was read.
char32_t decode_character(std::string_view s, size_t& i);

// Appends c to out as UTF-8.
void append_utf8(std::string& out, char32_t c);
// The text as UTF-8, its bytes read as decode_character reads them.
std::string to_utf8(std::string_view s);

// One column of a laid-out line.
struct Cell {
    char32_t ch = U' ';
    uint32_t byte = 0;    // where its character starts in the line
    bool struck = false;  // printed over a character (double strike)
};

// Lays out one line (without its newline) as a terminal shows it: tabs to
// the next multiple of 8 columns, a carriage return back to column 0 (what
// follows is printed over what is there), other control codes take no
// column. Every character takes one column.
void lay_out_line(std::string_view line, std::vector<Cell>& cells);

// The number of columns up to the last one that shows a character, as
// lay_out_line lays the line out; without the cells.
size_t printed_columns(std::string_view line);

// A page of the finished document: its bytes [begin, end), its text under
// the heading from body, and the mark that starts it.
struct PageRange {
    uint64_t begin = 0;
    uint64_t body = 0;
    uint64_t end = 0;
    size_t mark = 0;
};

// Where the spool's bytes begin in the finished document; none when the
// listing was not copied out (-t).
struct DocumentLayout {
    uint64_t size = 0;
    bool has_listing = false;
    uint64_t listing_base = 0;
};

uint64_t document_offset(const DocumentLayout& layout, DocStream stream, uint64_t offset);

// The pages in document order, each from its mark to the next one. Pages
// whose stream is not in the document are left out.
std::vector<PageRange> split_pages(const std::vector<PageMark>& marks,
                                   const DocumentLayout& layout);

// True when the text holds something to print: a character that is not a
// blank or a control code.
bool holds_text(std::string_view text);

}  // namespace zeb
