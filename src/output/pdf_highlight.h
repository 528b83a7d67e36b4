// The highlighting of the listing's C: keywords bold, comments and string
// literals italic. The lexer's state is carried over the lines of a file.
#pragma once

#include <string_view>
#include <vector>

#include "analysis/c_lexer.h"
#include "output/pdf_text.h"

namespace zeb {

class ListingHighlighter {
public:
    void begin_file() { state_ = LexState{}; }
    // Adds the styles of the C in one printed line of the listing (the line
    // number prefix and the continuation marker are not C) to `styles`,
    // one for each of `cells`, the line laid out.
    void style_row(std::string_view row, bool numbered, const std::vector<Cell>& cells,
                   std::vector<unsigned>& styles);

private:
    LexState state_;
    std::vector<CToken> tokens_;
};

// Where the C of a printed listing line begins.
size_t c_text_start(std::string_view row, bool numbered);

}  // namespace zeb
