/*
 * Adds bold and italic to the C in printed listing lines. style_row asks c_text_start where the C
 * begins, has lex_line split the rest into tokens, and walks cells and tokens together to style
 * each column. The lexer state passes from one call to the next, so the lines of a file must come
 * in printed order.
 */
#include "output/pdf_highlight.h"

#include "output/pdf_fonts.h"

namespace zeb {

namespace {

constexpr std::string_view continuation_marker = "C       ";

unsigned style_of(TokenKind kind) {
    switch (kind) {
    case TokenKind::keyword: return bold;
    case TokenKind::comment:
    case TokenKind::string:
    case TokenKind::character: return italic;
    default: return plain;
    }
}

// "[%4d]  ": a bracket, blanks and digits, a bracket, two blanks.
size_t number_prefix(std::string_view row) {
    if (row.empty() || row[0] != '[') return 0;
    size_t close = row.find(']');
    // At least four characters must stand between the brackets. In "[  12]  " the closing one is
    // at 5, and the result is 8.
    if (close == std::string_view::npos || close < 5) return 0;
    for (size_t i = 1; i < close; ++i)
        if (row[i] != ' ' && (row[i] < '0' || row[i] > '9')) return 0;
    return row.substr(close + 1, 2) == "  " ? close + 3 : 0;
}

}  // namespace

size_t c_text_start(std::string_view row, bool numbered) {
    // a double-struck line: what was struck first is printed again after the
    // carriage return
    size_t cr = row.rfind('\r');
    size_t from = cr == std::string_view::npos ? 0 : cr + 1;
    std::string_view rest = row.substr(from);
    // A row with the marker is taken as C from its ninth character on, and no number is looked
    // for.
    if (rest.substr(0, continuation_marker.size()) == continuation_marker)
        return from + continuation_marker.size();
    if (numbered) return from + number_prefix(rest);
    return from;
}

void ListingHighlighter::style_row(std::string_view row, bool numbered,
                                   const std::vector<Cell>& cells, std::vector<unsigned>& styles) {
    const size_t base = c_text_start(row, numbered);
    tokens_.clear();
    lex_line(row.substr(base), state_, tokens_);
    size_t t = 0;
    for (size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].byte < base) continue;
        // Token positions count from base, cell positions from the start of the row. Both rise, so
        // t never has to go back.
        size_t at = cells[c].byte - base;
        while (t < tokens_.size() && tokens_[t].end <= at) ++t;
        if (t == tokens_.size()) break;
        if (tokens_[t].begin <= at) styles[c] |= style_of(tokens_[t].kind);
    }
}

}  // namespace zeb
