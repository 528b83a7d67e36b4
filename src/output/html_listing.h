// The listing of one source file as its page shows it: every line an anchor
// with its number, the C highlighted by the style sheet (b a keyword, i a
// comment, q a string or character literal, span class=p a preprocessor
// line), and the names it is given made links.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zeb {

class FdWriter;

// From `line` to `last_line`, the first identifier `name` that no other
// link has taken is made a link to `href` (which needs no escape).
struct ListingLink {
    int line = 0;
    int last_line = 0;
    std::string_view name;
    std::string href;
    bool definition = false;  // the definition's own name: class "df"
};

// Writes `text` (a file's bytes) as the lines of a <pre>, without the
// element itself: "<a id=Ln>n</a>" and the line, each line on a
// line of its own; a carriage return before a newline is left out. `links`
// sorted by line; a link whose name its lines do not hold is left out.
// `text` is followed by line_slack readable bytes (the lexer reads ahead).
void write_listing(FdWriter& out, std::string_view text, const std::vector<ListingLink>& links);

}  // namespace zeb
