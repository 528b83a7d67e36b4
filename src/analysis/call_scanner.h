// Records the names written before a '(' inside function bodies.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

struct RunContext;

void reset_call_scanner(RunContext& ctx);
// slack: line_slack readable bytes follow the line, as they follow the
// reader's pieces.
void scan_line_for_calls(RunContext& ctx, std::string_view line, bool slack = false);
void record_call(RunContext& ctx, std::string& word);

// Cuts trailing spaces off s and returns the position of its first non-space.
size_t trim_blanks(std::string& s);
int compare_keyword(const char* a, const char* b);
bool is_keyword(const std::string& word);

}  // namespace zeb
