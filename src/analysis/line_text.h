// The lines of a C file as the listing reads them, and the walk that keeps
// count of the braces, comments and strings they open and close. The
// listing and the reader of C share them, so both see the same lines.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/find_any.h"

namespace zeb {

constexpr size_t max_line = 255;

// The size of the piece of text that starts at pos, as the listing reads
// pieces: up to and including a newline, or max characters, a newline right
// after them included. With slack, line_slack readable bytes follow the text.
inline size_t next_piece_of(std::string_view text, size_t pos, size_t max, bool slack = false) {
    size_t rest = text.size() - pos;
    size_t look = rest < max ? rest : max;
    const size_t nl = find_any<'\n'>(text.data(), pos, pos + look, slack);
    if (nl < pos + look) return nl + 1 - pos;
    // a newline right after max characters still belongs to the piece
    if (look == max && look < rest && text[pos + max] == '\n') return max + 1;
    return look;
}

// The length of a line's text without its line end and trailing white space.
inline size_t trimmed_size(const char* s, size_t end) {
    auto is_control = [](unsigned char c) { return c < 32 || c == 127; };
    auto is_white = [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    // most lines: text, then the newline
    if (end >= 2 && s[end - 1] == '\n' && !is_control(static_cast<unsigned char>(s[end - 2])) &&
        s[end - 2] != ' ')
        return end - 1;
    // the trailing control characters: the text ends at the first newline among them
    for (size_t i = end; i > 0 && is_control(static_cast<unsigned char>(s[i - 1])); --i)
        if (s[i - 1] == '\n') end = i - 1;
    while (end > 0 && is_white(static_cast<unsigned char>(s[end - 1]))) --end;
    return end;
}

// The line the listing prints of a piece of `size` bytes: a zero byte ends
// it (a line is a terminated string), then the line end and trailing white
// space go. may_hold_nul false: the piece is known to hold no zero byte.
inline std::string_view listed_line(const char* text, size_t size, bool may_hold_nul) {
    if (may_hold_nul) {
        if (const void* nul = std::memchr(text, '\0', size))
            size = static_cast<size_t>(static_cast<const char*>(nul) - text);
    }
    return std::string_view(text, trimmed_size(text, size));
}

// Whether the text holds a zero byte, which ends the line it is in.
inline bool holds_nul(std::string_view text) {
    return std::memchr(text.data(), '\0', text.size()) != nullptr;
}

// The text with each zero byte shown as `mark`, in `shown`.
inline std::string_view show_nuls(std::string_view text, const char* mark, std::string& shown) {
    shown.clear();
    for (size_t at = 0;;) {
        const size_t nul = text.find('\0', at);
        shown.append(text.substr(at, nul - at));
        if (nul == std::string_view::npos) return shown;
        shown += mark;
        at = nul + 1;
    }
}

// The whole text as the listing takes it, line_slack readable bytes after
// it: f(offset, size, line, listed) for each piece in turn, `line` the
// physical line it is part of (from 1; a piece that does not end in a
// newline goes on with its line), `listed` the line printed of it;
// may_hold_nul is holds_nul(text). f returns false to stop.
template <class F>
void for_each_piece(std::string_view text, bool may_hold_nul, F f) {
    int line = 0;
    bool line_ended = true;
    for (size_t offset = 0; offset < text.size();) {
        const size_t size = next_piece_of(text, offset, max_line, true);
        if (line_ended) ++line;
        line_ended = text[offset + size - 1] == '\n';
        if (!f(offset, size, line, listed_line(text.data() + offset, size, may_hold_nul))) return;
        offset += size;
    }
}

// Where the lines so far leave the call scan: in a comment, in a string.
struct CallScanFlags {
    int scan_in_comment = 0;
    int scan_in_string = 0;
};

// Where the lines so far leave the braces, comments and strings.
struct BraceTracking {
    int in_comment = 0;
    int in_string = 0;
    int depth = 0;
};

// All of it is inline: the listing and the call scanner take it over
// every line.

// Both return a position in line: the '*' of the closing "*/" (or the closing
// double quote), with the flag cleared, or line.size() with the flag unchanged.
inline size_t skip_comment(std::string_view line, size_t pos, int& in_comment, bool slack = false) {
    const size_t n = line.size();
    const char* s = line.data();
    // The close is looked for by its '/': a comment's lines are full of '*'
    // (" * text"), but seldom hold a '/' that does not close it.
    if (pos >= n) return n;
    for (size_t slash = pos + 1; (slash = find_any<'/'>(s, slash, n, slack)) < n; ++slash) {
        if (s[slash - 1] == '*') {
            in_comment = 0;
            return slash - 1;
        }
    }
    return n;
}

inline size_t skip_string(std::string_view line, size_t pos, int& in_string) {
    size_t n = line.size();
    for (; pos < n; ++pos) {
        char c = line[pos];
        if (c == '\\') {
            if (pos + 1 >= n) return n;  // the string goes on into the next line
            ++pos;
        } else if (c == '"') {
            in_string = 0;
            return pos;
        }
    }
    return n;
}

// Takes the tracking over one line. Returns 1 when the line closes a block
// at depth 0 with no ';' right after the '}' (the end of a function); slack:
// line_slack readable bytes follow the line.
inline int track_braces(BraceTracking& t, std::string_view line, bool slack) {
    // Local copies: the loop then keeps them in registers.
    int in_comment = t.in_comment;
    int in_string = t.in_string;
    int depth = t.depth;
    int function_ended = 0;
    const size_t n = line.size();
    const char* s = line.data();
    for (size_t i = 0; i < n; ++i) {
        if (in_comment) {
            i = skip_comment(line, i, in_comment, slack);
            continue;  // on from the '/' after the '*', or the walk ends
        }
        if (in_string) {
            i = skip_string(line, i, in_string);
            continue;
        }
        // the characters the tracking acts on; all others are passed over
        i = find_any<'"', '\'', '/', '{', '}'>(s, i, n, slack);
        if (i >= n) break;
        switch (s[i]) {
        case '"':
            in_string = 1;
            break;
        case '\'':
            ++i;  // every single quote skips the character after it
            break;
        case '/':
            if (i + 1 < n && s[i + 1] == '*') {
                in_comment = 1;
                ++i;
            }
            break;
        case '{':
            ++depth;
            break;
        case '}':
            if (--depth == 0) {
                if (i + 1 < n && s[i + 1] == ';') ++i;
                else function_ended = 1;
            }
            break;
        default:
            break;
        }
    }
    t.in_comment = in_comment;
    t.in_string = in_string;
    t.depth = depth;
    return function_ended;
}

}  // namespace zeb
