// The listing of one source file: reading, trimming, tab expansion, the
// brace/comment/string tracking and the wrapping of wide lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/line_text.h"

namespace zeb {

struct Document;
struct FileReadAhead;
struct Settings;

// Lists the file the driver set up (ListingState: in or ahead, file_index).
void list_file(Document& doc);
// What the listing of a file read ahead can find in its text before its
// turn (FileReadAhead), the lines numbered as -n numbers them when
// `numbered`, tab stops every `tab` columns, a zero byte ending its line
// when `nul_ends_line` (else a file that holds one is left to be listed line
// by line): safe to call from any thread. Without `keep_lines` only where
// each line would end is found (expanded_end), not the lines themselves:
// what a spool that points at them needs (RunRules::listing_by_reference).
void prepare_listing(FileReadAhead& file, bool numbered, size_t tab, bool nul_ends_line,
                     bool keep_lines = true);
// The same as the run's settings have it: -n, the tab stops, and whether a
// zero byte ends a line.
void prepare_listing(FileReadAhead& file, const Settings& settings, bool keep_lines = true);

std::string& trim_line(std::string& line);
// Expands tabs into out, stops every `tab` columns (1 to 16); returns out.
std::string& expand_tabs(std::string_view line, std::string& out, size_t tab = 3);
// Characters start..end-1 of text (fewer when the text ends first). An end
// before start cannot happen with a sound page width: the run ends with 255.
std::string take_piece(Document& doc, std::string_view text, long start, long end);
// slack: line_slack readable bytes follow the line, as they follow the
// reader's pieces.
int print_source_line(Document& doc, std::string_view line, bool slack = false);
// The marks a header's first line gets in the listing, whichever reader
// found it: an empty line above it with -n, its text up to the '(' struck
// with -d.
void mark_header_line(Document& doc, std::string_view line);

}  // namespace zeb
