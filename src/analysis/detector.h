// Recognises the first line of a function definition.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

struct Findings;
struct ListingPoint;

// True when the line would begin a function definition, were it outside
// every comment and string (the caller's to know): text is then its header,
// a part of the line.
bool find_header(std::string_view line, std::string_view& text);
// 1 when the line, listed at `at`, begins a function definition:
// definition_text then holds the collected header. 0 otherwise.
int detect_definition(Findings& findings, const ListingPoint& at, std::string_view line);

// 1 when c is one of the characters of set, or the terminator itself.
int char_in_set(char c, const char* set);

}  // namespace zeb
