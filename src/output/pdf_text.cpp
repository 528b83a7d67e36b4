/*
 * Turns the bytes of the document into what a page shows. split_pages cuts the document into byte
 * ranges at the page marks, and lay_out_line turns one line into cells, reading characters through
 * decode_character. printed_columns repeats the column rules of lay_out_line without storing
 * cells, so a change to one must be made in the other.
 */
#include "output/pdf_text.h"

#include <algorithm>

namespace zeb {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Needs i < s.size(), since the first byte is read unchecked. i always moves by at least one,
// which is what lets the callers' loops end.
char32_t decode_character(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    // least is the smallest value that needs this many bytes. E0 80 80 gives 0, below 0x800, so it
    // is refused and E0 alone is read as Latin-1.
    char32_t value = 0, least = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if (c >= 0xC2 && c <= 0xDF) {
        n = 1, value = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 2, value = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 3, value = c & 0x07, least = 0x10000;
    }
    bool whole = n != 0;
    for (size_t k = 1; whole && k <= n; ++k) {
        // A sequence cut off by the end of the text counts as malformed. For C3 A9, value goes
        // from 3 to 3 << 6 | 0x29 = 0xE9.
        if (i + k >= s.size() || !continuation(static_cast<unsigned char>(s[i + k]))) whole = false;
        else value = value << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    // overlong forms, surrogates and values past U+10FFFF are not UTF-8
    if (whole && value >= least && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
        i += n + 1;
        return value;
    }
    ++i;
    return c;  // Latin-1: the byte is the code point
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string to_utf8(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) append_utf8(out, decode_character(s, i));
    return out;
}

void lay_out_line(std::string_view line, std::vector<Cell>& cells) {
    cells.clear();
    size_t col = 0;
    for (size_t i = 0; i < line.size();) {
        const uint32_t at = static_cast<uint32_t>(i);
        const char32_t c = decode_character(line, i);
        if (c == U'\t') {
            // Column 3 goes to 8, and column 8 to 16: a tab moves at least one column.
            size_t next = (col / 8 + 1) * 8;
            // Only columns past the end are filled with blanks. After a carriage return the tab
            // passes over cells already there and leaves their characters alone.
            if (cells.size() < next) cells.resize(next, Cell{U' ', at, false});
            col = next;
            continue;
        }
        if (c == U'\r') {
            col = 0;
            continue;
        }
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;  // printer codes
        if (col < cells.size()) {
            Cell& under = cells[col];
            // a blank printed over a character leaves the character
            if (c != U' ') {
                // Must be set before ch is replaced, as it tests the old character: a blank that
                // is printed over is not a double strike.
                under.struck = under.ch != U' ';
                under.ch = c;
                under.byte = at;
            }
        } else {
            cells.resize(col);
            cells.push_back(Cell{c, at, false});
        }
        ++col;
    }
}

size_t printed_columns(std::string_view line) {
    size_t col = 0, printed = 0;
    for (size_t i = 0; i < line.size();) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        // ASCII bytes skip the decoder, with the same result.
        const char32_t c = b < 0x80 ? (++i, b) : decode_character(line, i);
        if (c == U'\t') col = (col / 8 + 1) * 8;
        else if (c == U'\r') col = 0;
        else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;
        else if (c != U' ' && ++col > printed) printed = col;
        else if (c == U' ') ++col;
    }
    return printed;
}

// With listing_base 5000, spool offset 120 becomes 5120; offsets in any other stream are already
// document offsets.
uint64_t document_offset(const DocumentLayout& layout, DocStream stream, uint64_t offset) {
    return stream == DocStream::spool ? layout.listing_base + offset : offset;
}

std::vector<PageRange> split_pages(const std::vector<PageMark>& marks,
                                   const DocumentLayout& layout) {
    std::vector<PageRange> pages;
    for (size_t m = 0; m < marks.size(); ++m) {
        const PageMark& mark = marks[m];
        if (mark.stream == DocStream::spool && !layout.has_listing) continue;
        uint64_t begin = document_offset(layout, mark.stream, mark.offset);
        uint64_t body = document_offset(layout, mark.stream, mark.body_offset);
        if (begin > layout.size) continue;
        // The end is provisional until the pages are sorted. m keeps the index into marks, which
        // the sort would otherwise lose.
        pages.push_back(PageRange{begin, std::max(body, begin), layout.size, m});
    }
    // Marks at the same offset keep their order; the earlier ones become empty pages.
    std::stable_sort(pages.begin(), pages.end(),
                     [](const PageRange& a, const PageRange& b) { return a.begin < b.begin; });
    for (size_t p = 0; p + 1 < pages.size(); ++p) pages[p].end = pages[p + 1].begin;
    // Has to follow the setting of the ends, so that begin <= body <= end holds even when a
    // heading runs past the next mark.
    for (PageRange& p : pages) p.body = std::min(p.body, p.end);
    return pages;
}

bool holds_text(std::string_view text) {
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Tests bytes without decoding, so any byte from 0x80 up counts as text.
        if (c > 0x20 && c != 0x7F) return true;
    }
    return false;
}

}  // namespace zeb
