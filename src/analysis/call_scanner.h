// Records the names written before a '(' inside function bodies.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/line_text.h"

namespace zeb {

struct Findings;
struct ListingPoint;

void reset_call_scanner(Findings& findings);
// The calls of a line listed at `at`, charged to the current function.
// slack: line_slack readable bytes follow the line, as they follow the
// reader's pieces.
void scan_line_for_calls(Findings& findings, const ListingPoint& at, std::string_view line,
                         bool slack = false);
void record_call(Findings& findings, const ListingPoint& at, std::string& word);

// The names that scan_line_for_calls would record for the line, keywords
// left out, in their order, for a reader that records them later (apart
// from the run). A name is a part of the line, or of a text kept in `kept`
// when it was gathered around a string or character constant.
void find_called_names(CallScanFlags& flags, std::string_view line, bool slack,
                       std::vector<std::string_view>& names, std::deque<std::string>& kept);

// Cuts trailing spaces off s and returns the position of its first non-space.
size_t trim_blanks(std::string& s);
int compare_keyword(const char* a, const char* b);
bool is_keyword(const std::string& word);

}  // namespace zeb
