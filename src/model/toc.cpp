/*
 * Finds the function's name in a header's text and works out the room for that text on its table
 * line. The bare name, the static test and an entry's offset all build on name_start, which scans
 * back from the first parenthesis. Nothing is kept between calls.
 */
#include "model/toc.h"

#include <algorithm>

#include "model/messages.h"
#include "model/settings.h"

namespace zeb {

namespace {

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '*';
}

}  // namespace

void check_toc_room(const TocState& toc, const RunRules& rules, Messages& messages) {
    // Meant to run before an entry is added: the entry that reaches the limit still fits, the next
    // ends the run.
    if (toc.entries.size() >= rules.toc_limit) {
        report(messages, format("%s: too many table of contents entries\n",
                                messages.program_name.c_str()));
        end_run(1);
    }
}

// In "static char *f(int a)" the scan goes back from 14 to the blank at 11, and skipping one star
// gives 13. Without a parenthesis the result is t.size(), which leaves an empty name.
size_t name_start(const std::string& t) {
    size_t paren = t.size() > 1 ? t.find('(', 1) : std::string::npos;
    if (paren == std::string::npos) return t.size();
    size_t i = paren;
    while (i > 0 && !is_name_char(t[i])) --i;
    while (i > 0 && t[i] != ' ') --i;
    size_t start = t[i] == ' ' ? i + 1 : 0;
    if (start < t.size() && t[start] == '*') ++start;
    return start;
}

size_t name_offset_of(const TocEntry& entry) {
    return entry.name_offset == TocEntry::name_from_text ? name_start(entry.text)
                                                         : entry.name_offset;
}

std::string function_name_of(const std::string& definition) {
    return function_name_of(std::string_view(definition).substr(name_start(definition)));
}

std::string function_name_of(std::string_view t) {
    // The parameter list, from the first '(' to the first ')' after it (or
    // to the end), counts as blanks; so do the spaces.
    size_t open = t.find('('), end = t.size();
    if (open == std::string_view::npos) {
        open = end;
    } else {
        size_t close = t.find(')', open);
        if (close != std::string_view::npos) end = close + 1;
    }
    auto blank = [&](size_t i) { return (i >= open && i < end) || t[i] == ' '; };
    size_t first = 0;
    while (first < t.size() && blank(first)) ++first;
    if (first == t.size()) return std::string();
    size_t last = t.size();
    while (blank(last - 1)) --last;
    std::string name(t.substr(first, last - first));
    // A list inside the kept range becomes blanks, not a gap closed: "f(a) b" gives f, four
    // blanks, b.
    for (size_t i = std::max(first, open); i < std::min(last, end); ++i) name[i - first] = ' ';
    return name;
}

bool declares_static(const std::string& text) {
    if (text.find("static") == std::string::npos) return false;  // most headers
    // Cut at the name, so a "static" among the parameters does not count.
    std::string_view before(text.data(), name_start(text));
    size_t i = 0;
    while (i < before.size()) {
        size_t end = before.find_first_of(" \t*", i);
        if (end == std::string_view::npos) end = before.size();
        if (before.substr(i, end - i) == "static") return true;
        i = end + 1;
    }
    return false;
}

size_t toc_text_room(int page_width, size_t name_offset, int page) {
    // blanks, the text, a blank, the dots, a blank, the page
    const long spaces = static_cast<long>(toc_leading_spaces(name_offset));
    // Signed, so that a narrow page gives 0 instead of wrapping. Width 132, offset 4, page 12: 132
    // - 16 - 2 - 3 - 2 = 109.
    const long room = static_cast<long>(page_width) - spaces - 2 - toc_least_dots -
                      static_cast<long>(std::to_string(page).size());
    return room > 0 ? static_cast<size_t>(room) : 0;
}

}  // namespace zeb
