// The listing of one source file: reading, trimming, tab expansion, the
// brace/comment/string tracking and the wrapping of wide lines.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

struct RunContext;

constexpr size_t max_line = 255;

void list_file(RunContext& ctx);

// The size of the piece of text that starts at pos, as the listing reads
// pieces: up to and including a newline, or max characters, a newline right
// after them included.
size_t next_piece_of(std::string_view text, size_t pos, size_t max);

// The length of a line's text without its line end and trailing white space.
size_t trimmed_size(const char* line, size_t size);
std::string& trim_line(std::string& line);
// Expands tabs into out (stops every 3 columns); returns out.
std::string& expand_tabs(std::string_view line, std::string& out);
// Characters start..end-1 of text (fewer when the text ends first). An end
// before start cannot happen with a sound page width: the run ends with 255.
std::string take_piece(RunContext& ctx, std::string_view text, long start, long end);
// slack: line_slack readable bytes follow the line, as they follow the
// reader's pieces.
int print_source_line(RunContext& ctx, std::string_view line, bool slack = false);

// Both return a position in line: the '*' of the closing "*/" (or the closing
// double quote), with the flag cleared, or line.size() with the flag unchanged.
size_t skip_comment(std::string_view line, size_t pos, int& in_comment, bool slack = false);
size_t skip_string(std::string_view line, size_t pos, int& in_string);

}  // namespace zeb
