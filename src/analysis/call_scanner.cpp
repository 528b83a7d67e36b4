#include "analysis/call_scanner.h"

#include <cstring>

#include "listing/list_file.h"
#include "run/run_context.h"

namespace zeb {

namespace {

constexpr size_t max_word = 99;

// Sorted by character code; each padded to nine characters as stored.
const char keywords[39][10] = {
    "auto     ", "break    ", "case     ", "cdecl    ", "char     ", "const    ",
    "continue ", "default  ", "do       ", "double   ", "else     ", "enum     ",
    "extern   ", "far      ", "float    ", "for      ", "fortran  ", "goto     ",
    "huge     ", "if       ", "int      ", "interrupt", "long     ", "near     ",
    "pascal   ", "register ", "return   ", "short    ", "signed   ", "sizeof   ",
    "static   ", "struct   ", "switch   ", "typedef  ", "union    ", "unsigned ",
    "void     ", "volatile ", "while    ",
};

bool restarts_word(char c) {
    switch (c) {
    case '!': case '%': case '&': case ')': case '*': case '+': case ',':
    case '-': case '.': case ':': case ';': case '<': case '=': case '>':
    case '?': case '[': case ']': case '^': case '|':
        return true;
    default:
        return false;
    }
}

bool word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == ' ';
}

// The [begin, end) view of s without spaces at either end.
void blank_trimmed(const char* s, size_t len, const char*& begin, size_t& n) {
    size_t first = 0;
    while (first < len && s[first] == ' ') ++first;
    size_t last = len;
    while (last > first && s[last - 1] == ' ') --last;
    begin = s + first;
    n = last - first;
}

}  // namespace

size_t trim_blanks(std::string& s) {
    size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    s.resize(end);
    size_t first = 0;
    while (first < s.size() && s[first] == ' ') ++first;
    return first;
}

int compare_keyword(const char* a, const char* b) {
    const char *pa, *pb;
    size_t na, nb;
    blank_trimmed(a, std::strlen(a), pa, na);
    blank_trimmed(b, std::strlen(b), pb, nb);
    int c = std::memcmp(pa, pb, na < nb ? na : nb);
    if (c != 0) return c;
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

bool is_keyword(const std::string& word) {
    int lo = 0, hi = 38;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = compare_keyword(word.c_str(), keywords[mid]);
        if (c == 0) return true;
        if (c < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return false;
}

void reset_call_scanner(RunContext& ctx) {
    ctx.scan.scan_in_comment = 0;
    ctx.scan.scan_in_string = 0;
}

void record_call(RunContext& ctx, std::string& word) {
    if (!ctx.run.current_function) return;
    size_t first = trim_blanks(word);
    if (first == word.size()) return;
    std::string name = word.substr(first);
    if (is_keyword(name)) return;
    if (ctx.scan.ref_count() >= max_call_refs) return;
    ctx.scan.call_refs.push_back(CallRef{ctx.run.file_index, ctx.run.current_function_id, name});
}

void scan_line_for_calls(RunContext& ctx, const std::string& line) {
    ScanState& sc = ctx.scan;
    const size_t n = line.size();
    std::string word;
    for (size_t i = 0; i < n; ++i) {
        if (sc.scan_in_comment) {
            i = skip_comment(line, i, sc.scan_in_comment);
            if (i >= n) return;
            // the '*' of the closing "*/" is looked at below like any other
        } else if (sc.scan_in_string) {
            i = skip_string(line, i, sc.scan_in_string);
            if (i >= n) return;
            continue;  // the closing quote is not looked at again
        }
        char c = line[i];
        if (restarts_word(c)) {
            word.clear();
        } else if (c == '"') {
            sc.scan_in_string = 1;
            i = skip_string(line, i + 1, sc.scan_in_string);
            if (i >= n) return;
        } else if (c == '\'') {
            size_t j = line.find('\'', i + 1);
            if (j == std::string::npos) return;
            if (j + 1 < n && line[j + 1] == '\'') ++j;  // a quoted quote: '\''
            i = j;
        } else if (c == '(') {
            record_call(ctx, word);
            word.clear();
        } else if (c == '/') {
            if (i + 1 < n && line[i + 1] == '*') {
                sc.scan_in_comment = 1;
                ++i;
            }
        } else if (word_char(c)) {
            if (word.size() < max_word) word.push_back(c);  // the rest of a long run is dropped
        } else if (c == '\t' || c == '\n') {
            word.clear();
        }
    }
}

}  // namespace zeb
