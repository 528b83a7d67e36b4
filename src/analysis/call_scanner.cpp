#include "analysis/call_scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/findings.h"
#include "analysis/line_text.h"
#include "platform/find_any.h"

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
enum CharClass : unsigned char { keep, word_char, restart };

struct ClassTable {
    CharClass of[256];
    ClassTable() {
        for (auto& c : of) c = keep;
        for (int c = 'a'; c <= 'z'; ++c) of[c] = word_char;
        for (int c = 'A'; c <= 'Z'; ++c) of[c] = word_char;
        for (int c = '0'; c <= '9'; ++c) of[c] = word_char;
        of[static_cast<unsigned char>('_')] = word_char;
        of[static_cast<unsigned char>(' ')] = word_char;
        for (char c : std::string_view("!%&)*+,-.:;<=>?[]^|\t\n")) of[static_cast<unsigned char>(c)] = restart;
    }
};
const ClassTable classes;

// s without the spaces at either end.
std::string_view without_blanks(std::string_view s) {
    size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Up to eight bytes of a word as one number, so a word compares with a
// keyword in one step.
uint64_t packed(std::string_view w) {
    uint64_t key = 0;
    for (size_t i = 0; i < w.size() && i < 8; ++i)
        key |= static_cast<uint64_t>(static_cast<unsigned char>(w[i])) << (8 * i);
    return key;
}

// The keyword test on a word without spaces at its ends: true when it is one
// of the keywords as compare_keyword compares them, both sides trimmed.
bool is_trimmed_keyword(std::string_view w) {
    // Every keyword is a run of at most nine lower-case letters.
    if (w.empty() || w.size() > 9 || w[0] < 'a' || w[0] > 'z') return false;
    struct Sized {
        std::vector<uint64_t> keys;          // the keywords of a size up to 8
        std::vector<std::string_view> long_ones;  // and of 9
    };
    static const auto by_size = [] {
        std::array<Sized, 10> t;
        for (const char* k : keywords) {
            std::string_view kw = without_blanks(k);
            if (kw.size() <= 8) t[kw.size()].keys.push_back(packed(kw));
            else t[kw.size()].long_ones.push_back(kw);
        }
        return t;
    }();
    const Sized& same = by_size[w.size()];
    if (w.size() > 8) return std::find(same.long_ones.begin(), same.long_ones.end(), w) != same.long_ones.end();
    uint64_t key = packed(w);
    return std::find(same.keys.begin(), same.keys.end(), key) != same.keys.end();
}

// record_call for a word already cut to its first 99 characters.
void record_word(Findings& f, const ListingPoint& at, std::string_view word) {
    if (!f.current_function) return;
    std::string_view name = without_blanks(word);
    if (name.empty() || is_trimmed_keyword(name)) return;
    CallTable& calls = f.model.calls;
    if (calls.call_refs.size() >= f.settings.rules.call_ref_limit) return;
    calls.record(at.file_index, f.current_function_id, name, at.file_line, f.current_definition);
}

// A string or character constant passed on the way to a '(': its characters
// are not part of the word.
struct Skipped {
    size_t from, to;  // inclusive
};

// Where the word that ends at `end` begins: after the last character before
// it that restarts a word, not counting the skipped parts, and not before
// `floor`. Looking back from the '(' costs less than noting every restart on
// the way to it. `first` is set to the first skipped part inside the word;
// `plain` tells that the word is all of the text from there, every character
// a word character and no part skipped, as most are.
size_t word_start(const char* s, size_t floor, size_t end, const Skipped* skipped,
                  size_t skipped_count, size_t& first, bool& plain) {
    size_t r = skipped_count;
    bool all_word = true;
    for (size_t k = end; k > floor; --k) {
        if (r > 0 && k - 1 == skipped[r - 1].to) {
            all_word = false;
            k = skipped[--r].from + 1;  // the loop steps on to before the part
            continue;
        }
        const CharClass c = classes.of[static_cast<unsigned char>(s[k - 1])];
        if (c == restart) {
            first = r;
            plain = all_word;
            return k;
        }
        all_word &= c == word_char;
    }
    first = 0;
    plain = all_word;
    return floor;
}

#ifdef __SSE2__
// One bit for each of the 16 characters of block that is not a word
// character (a letter, a digit, '_' or a space).
unsigned not_word_chars(__m128i block) {
    // c - lo is below n, unsigned, when the signed byte c - lo - 128 is
    // below n - 128
    auto in_range = [](__m128i c, char lo, int n) {
        __m128i shifted = _mm_add_epi8(c, _mm_set1_epi8(static_cast<char>(-128 - lo)));
        return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(n - 128)));
    };
    __m128i word = in_range(_mm_or_si128(block, _mm_set1_epi8(0x20)), 'a', 26);  // either case
    word = _mm_or_si128(word, in_range(block, '0', 10));
    word = _mm_or_si128(word, _mm_cmpeq_epi8(block, _mm_set1_epi8('_')));
    word = _mm_or_si128(word, _mm_cmpeq_epi8(block, _mm_set1_epi8(' ')));
    return ~static_cast<unsigned>(_mm_movemask_epi8(word)) & 0xffff;
}

// word_start for a word with no skipped part before it, in a line followed
// by line_slack readable bytes: 16 characters at a time, back from `end`.
// The last character before the word that is not a word character must
// restart it; when it does not, the word is no plain one and false is
// returned for word_start to take it.
bool plain_word_start(const char* s, size_t floor, size_t end, size_t& from) {
    size_t hi = end;
    for (;;) {
        const size_t base = hi >= 16 ? hi - 16 : 0;  // s[0, 16) is readable: the slack
        const size_t lo = floor > base ? floor : base;
        unsigned m = not_word_chars(load16(s + base)) >> (lo - base) << (lo - base);
        m &= (1u << (hi - base)) - 1;
        if (m != 0) {
            const size_t at = base + static_cast<size_t>(31 - std::countl_zero(m));
            if (classes.of[static_cast<unsigned char>(s[at])] != restart) return false;
            from = at + 1;
            return true;
        }
        if (lo == floor) {
            from = floor;
            return true;
        }
        hi = lo;
    }
}
#endif

// The word that ends at `end`: the word characters from `from` on, leaving
// out the skipped parts, the first 99 of them, written to word.
size_t collect_word(const char* s, size_t from, size_t end, const Skipped* skipped,
                    size_t skipped_count, char* word) {
    size_t len = 0;
    size_t r = 0;
    for (size_t k = from; k < end && len < max_word; ++k) {
        if (r < skipped_count && k == skipped[r].from) {
            k = skipped[r++].to;
            continue;
        }
        // written either way, kept only when it is a word character: no
        // branch to mispredict
        word[len] = s[k];
        len += classes.of[static_cast<unsigned char>(s[k])] == word_char;
    }
    return len;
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
    return without_blanks(a).compare(without_blanks(b));
}

bool is_keyword(const std::string& word) { return is_trimmed_keyword(without_blanks(word)); }

void reset_call_scanner(Findings& findings) {
    findings.scan.scan_in_comment = 0;
    findings.scan.scan_in_string = 0;
}

void record_call(Findings& findings, const ListingPoint& at, std::string& word) {
    size_t first = trim_blanks(word);
    record_word(findings, at, std::string_view(word).substr(first));
}

namespace {

// The walk of a line for calls, with the comment and string flags carried
// from the line before: found(word, in_line) gets each word before a '(',
// its first 99 characters, spaces at its ends still on; in_line tells
// that the word is a part of the line, else it lasts only for the call.
template <class Found>
[[gnu::always_inline]] inline void scan_calls(CallScanFlags& sc, std::string_view line, bool slack,
                                              Found found) {
    const size_t n = line.size();
    const char* s = line.data();
    // The walk stops only at the characters that change its state; a word is
    // put together when a '(' ends it, from the text since `floor` (the last
    // '(' or comment end) without the strings and character constants passed.
    size_t floor = 0;
    Skipped skipped[max_line / 2 + 1];  // each takes two characters at least
    size_t skipped_count = 0;           // all since `floor`
    auto restart_at = [&](size_t next) {
        floor = next;
        skipped_count = 0;
    };
    auto skip_over = [&](size_t first, size_t last) {
        if (skipped_count < std::size(skipped)) skipped[skipped_count++] = {first, last};
    };

    for (size_t i = 0; i < n; ++i) {
        if (sc.scan_in_comment) {
            i = skip_comment(line, i, sc.scan_in_comment, slack);
            if (i >= n) return;
            restart_at(i + 1);  // the '*' of the closing "*/" restarts the word
            continue;
        }
        if (sc.scan_in_string) {
            size_t close = skip_string(line, i, sc.scan_in_string);
            if (close >= n) return;
            skip_over(i, close);
            i = close;  // the closing quote is not looked at again
            continue;
        }
        // the characters the scanner acts on; all others are passed over
        i = find_any<'"', '\'', '(', '/'>(s, i, n, slack);
        if (i >= n) return;
        char c = s[i];
        if (c == '"') {
            sc.scan_in_string = 1;
            size_t close = skip_string(line, i + 1, sc.scan_in_string);
            if (close >= n) return;
            skip_over(i, close);
            i = close;
        } else if (c == '\'') {
            const void* q = std::memchr(s + i + 1, '\'', n - i - 1);
            if (q == nullptr) return;
            size_t j = static_cast<size_t>(static_cast<const char*>(q) - s);
            if (j + 1 < n && s[j + 1] == '\'') ++j;  // a quoted quote: '\''
            skip_over(i, j);
            i = j;
        } else if (c == '(') {
            size_t first = 0;
            bool plain = true;
            size_t from;
#ifdef __SSE2__
            if (!slack || skipped_count != 0 || !plain_word_start(s, floor, i, from))
#endif
                from = word_start(s, floor, i, skipped, skipped_count, first, plain);
            if (plain) {  // the text itself, no copy to gather it
                found(std::string_view(s + from, std::min(i - from, max_word)), true);
            } else {
                char word[max_word];
                found(std::string_view(word, collect_word(s, from, i, skipped + first,
                                                          skipped_count - first, word)),
                      false);
            }
            restart_at(i + 1);
        } else if (c == '/') {
            if (i + 1 < n && s[i + 1] == '*') {
                sc.scan_in_comment = 1;
                ++i;
            }
        }
    }
}

}  // namespace

// (flatten: the recording of a call, down to the numbering of its name, is
// taken inline)
[[gnu::flatten]] void scan_line_for_calls(Findings& findings, const ListingPoint& at,
                                          std::string_view line, bool slack) {
    scan_calls(findings.scan, line, slack,
               [&](std::string_view word, bool) { record_word(findings, at, word); });
}

void find_called_names(CallScanFlags& flags, std::string_view line, bool slack,
                       std::vector<std::string_view>& names, std::deque<std::string>& kept) {
    scan_calls(flags, line, slack, [&](std::string_view word, bool in_line) {
        std::string_view name = without_blanks(word);
        if (name.empty() || is_trimmed_keyword(name)) return;
        if (!in_line) name = kept.emplace_back(name);
        names.push_back(name);
    });
}

}  // namespace zeb
