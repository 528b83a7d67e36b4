// The listing of one source file: reading, trimming, tab expansion, the
// brace/comment/string tracking and the wrapping of wide lines.
#pragma once

#include <string>
#include <string_view>

#include "analysis/line_text.h"

namespace zeb {

struct RunContext;
struct FileReadAhead;

void list_file(RunContext& ctx);
// What the listing of a file read ahead can find in its text before its
// turn (FileReadAhead), the lines numbered as -n numbers them when
// `numbered`: safe to call from any thread.
void prepare_listing(FileReadAhead& file, bool numbered);

std::string& trim_line(std::string& line);
// Expands tabs into out (stops every 3 columns); returns out.
std::string& expand_tabs(std::string_view line, std::string& out);
// Characters start..end-1 of text (fewer when the text ends first). An end
// before start cannot happen with a sound page width: the run ends with 255.
std::string take_piece(RunContext& ctx, std::string_view text, long start, long end);
// slack: line_slack readable bytes follow the line, as they follow the
// reader's pieces.
int print_source_line(RunContext& ctx, std::string_view line, bool slack = false);

}  // namespace zeb
