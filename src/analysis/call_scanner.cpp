#include "analysis/call_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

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

// What each character does to the word being collected.
enum CharClass : unsigned char { keep, word_char, restart, special };

struct ClassTable {
    CharClass of[256];
    ClassTable() {
        for (auto& c : of) c = keep;
        for (int c = 'a'; c <= 'z'; ++c) of[c] = word_char;
        for (int c = 'A'; c <= 'Z'; ++c) of[c] = word_char;
        for (int c = '0'; c <= '9'; ++c) of[c] = word_char;
        of[static_cast<unsigned char>('_')] = word_char;
        of[static_cast<unsigned char>(' ')] = word_char;
        for (char c : std::string_view("!%&)*+,-.:;<=>?[]^|")) of[static_cast<unsigned char>(c)] = restart;
        for (unsigned char c : {'"', '\'', '(', '/', '\t', '\n'}) of[c] = special;
    }
};
const ClassTable classes;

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
    // Every keyword is a run of at most nine lower-case letters: anything else
    // cannot be found by the search below.
    size_t first = word.find_first_not_of(' ');
    size_t last = word.find_last_not_of(' ');
    if (first == std::string::npos || last - first >= 9 || word[first] < 'a' || word[first] > 'z')
        return false;
    // The search compares as compare_keyword does, with both sides already
    // trimmed: the word here, the keywords once.
    static const auto trimmed = [] {
        std::array<std::string_view, 39> t;
        for (size_t k = 0; k < t.size(); ++k) {
            std::string_view kw(keywords[k]);
            t[k] = kw.substr(0, kw.find(' '));
        }
        return t;
    }();
    std::string_view w(word.data() + first, last - first + 1);
    int lo = 0, hi = 38;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = w.compare(trimmed[static_cast<size_t>(mid)]);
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
    if (ctx.scan.ref_count() >= max_call_refs) return;
    std::string name = word.substr(first);
    if (is_keyword(name)) return;
    ctx.scan.call_refs.push_back(
        CallRef{ctx.run.file_index, ctx.run.current_function_id, std::move(name)});
}

void scan_line_for_calls(RunContext& ctx, const std::string& line) {
    ScanState& sc = ctx.scan;
    const size_t n = line.size();
    const char* s = line.data();
    // While the word is one unbroken run of word characters it is just a span
    // of the line; it is copied into the buffer only when something that
    // leaves it alone (a string, a character constant, another character)
    // interrupts the run, and from then on grows there.
    size_t from = 0;
    bool plain = true;
    char word[max_word];
    size_t word_len = 0;
    auto start_word = [&](size_t next) {
        from = next;
        plain = true;
        word_len = 0;
    };
    auto leave_span = [&](size_t at) {
        if (!plain) return;
        word_len = std::min(at - from, max_word);  // the rest of a long run is dropped
        std::memcpy(word, s + from, word_len);
        plain = false;
    };

    for (size_t i = 0; i < n; ++i) {
        if (sc.scan_in_comment) {
            i = skip_comment(line, i, sc.scan_in_comment);
            if (i >= n) return;
            // the '*' of the closing "*/" is looked at below like any other
        } else if (sc.scan_in_string) {
            leave_span(i);
            i = skip_string(line, i, sc.scan_in_string);
            if (i >= n) return;
            continue;  // the closing quote is not looked at again
        }
        CharClass cls = classes.of[static_cast<unsigned char>(s[i])];
        if (cls <= word_char) {
            if (plain) {
                while (cls == word_char) {
                    if (++i == n) return;
                    cls = classes.of[static_cast<unsigned char>(s[i])];
                }
                if (cls == keep) leave_span(i);
            }
            while (cls <= word_char) {
                if (cls == word_char && word_len < max_word) word[word_len++] = s[i];
                if (++i == n) return;
                cls = classes.of[static_cast<unsigned char>(s[i])];
            }
        }
        char c = s[i];
        if (cls == restart) {
            start_word(i + 1);
        } else if (c == '"') {
            leave_span(i);
            sc.scan_in_string = 1;
            i = skip_string(line, i + 1, sc.scan_in_string);
            if (i >= n) return;
        } else if (c == '\'') {
            leave_span(i);
            const void* q = std::memchr(s + i + 1, '\'', n - i - 1);
            if (q == nullptr) return;
            size_t j = static_cast<size_t>(static_cast<const char*>(q) - s);
            if (j + 1 < n && s[j + 1] == '\'') ++j;  // a quoted quote: '\''
            i = j;
        } else if (c == '(') {
            std::string collected = plain ? std::string(s + from, std::min(i - from, max_word))
                                          : std::string(word, word_len);
            record_call(ctx, collected);
            start_word(i + 1);
        } else if (c == '/') {
            leave_span(i);
            if (i + 1 < n && s[i + 1] == '*') {
                sc.scan_in_comment = 1;
                ++i;
            }
        } else {  // tab or newline
            start_word(i + 1);
        }
    }
}

}  // namespace zeb
