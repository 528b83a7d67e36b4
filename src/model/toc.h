// The table of contents: a module heading for each file listed and an entry
// for each definition found, in the order found until the table is sorted;
// and what an entry's text tells of its function.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

struct FunctionNode;
struct Messages;
struct RunRules;

struct TocEntry {
    std::string text;
    int page = 0;
    int function_id = 0;  // 0: a module heading
    // For definitions: where the header's first line stands, its number
    // among the run's definitions in the order found (-1 for a module
    // heading), and whether it is known only in its own file.
    int file_index = 0;
    int line = 0;
    int definition = -1;
    bool is_static = false;
    // Where the name starts in text; name_from_text: where name_start finds it.
    static constexpr size_t name_from_text = static_cast<size_t>(-1);
    size_t name_offset = name_from_text;
};

struct TocState {
    std::vector<TocEntry> entries;  // toc_count() in use
    int toc_count() const { return static_cast<int>(entries.size()); }
    FunctionNode* function_tree = nullptr;  // whole once the listing is done
    int function_id_count = 0;
    int definition_count = 0;   // definitions found so far
};

// Ends the run with "too many table of contents entries" when the table
// holds as many as the rules allow.
void check_toc_room(const TocState& toc, const RunRules& rules, Messages& messages);

// A module heading's text starts with a newline.
inline bool is_module_heading(const TocEntry& e) { return !e.text.empty() && e.text[0] == '\n'; }

// Position in t where the function's name begins.
size_t name_start(const std::string& t);
// Where the name of an entry's text starts.
size_t name_offset_of(const TocEntry& entry);
// The bare function name of a collected header: from its name_start, with the
// parameter list blanked out and the spaces at both ends removed.
std::string function_name_of(const std::string& definition);
// The same for the text from the name's start on.
std::string function_name_of(std::string_view from_name);
// Whether a collected header declares its function static: the word
// "static" stands before the function's name.
bool declares_static(const std::string& text);

// The printed table's line of an entry: blanks, the text, a blank, dots to
// column 68, a blank and the page; or (RunRules::toc_pages_at_margin) dots
// to where the page stands at the right margin, at least toc_least_dots of
// them. The name starts in column 21 when the text before it is shorter
// than 20 characters.
constexpr long toc_dots_column = 68;
constexpr long toc_least_dots = 3;
inline size_t toc_leading_spaces(size_t name_offset) { return name_offset < 20 ? 20 - name_offset : 0; }
// The widest text an entry whose name starts at name_offset can have on a
// line of page_width with its page at the right margin.
size_t toc_text_room(int page_width, size_t name_offset, int page);

}  // namespace zeb
