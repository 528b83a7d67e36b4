// The lines of a C file as the listing reads them, and the walk that keeps
// count of the braces, comments and strings they open and close. The
// listing and the reader of C share them, so both see the same lines.
#pragma once

#include <cstddef>
#include <string_view>

namespace zeb {

constexpr size_t max_line = 255;

// The size of the piece of text that starts at pos, as the listing reads
// pieces: up to and including a newline, or max characters, a newline right
// after them included.
size_t next_piece_of(std::string_view text, size_t pos, size_t max);

// The length of a line's text without its line end and trailing white space.
size_t trimmed_size(const char* line, size_t size);

// Both return a position in line: the '*' of the closing "*/" (or the closing
// double quote), with the flag cleared, or line.size() with the flag unchanged.
size_t skip_comment(std::string_view line, size_t pos, int& in_comment, bool slack = false);
size_t skip_string(std::string_view line, size_t pos, int& in_string);

// Where the lines so far leave the braces, comments and strings.
struct BraceTracking {
    int in_comment = 0;
    int in_string = 0;
    int depth = 0;
};

// Takes the tracking over one line. Returns 1 when the line closes a block
// at depth 0 with no ';' right after the '}' (the end of a function); slack:
// line_slack readable bytes follow the line.
int track_braces(BraceTracking& t, std::string_view line, bool slack);

}  // namespace zeb
