// The C lexer: one pass over the bytes, tokens as offsets into the text.
#include "analysis/c_lexer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "model/hash_table.h"
#include "platform/find_any.h"

namespace zeb {

namespace {

constexpr std::string_view keywords[] = {
    // C89
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else",
    "enum", "extern", "float", "for", "goto", "if", "int", "long", "register", "return",
    "short", "signed", "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned",
    "void", "volatile", "while",
    // C99, C11
    "inline", "restrict", "_Bool", "_Complex", "_Imaginary", "_Alignas", "_Alignof", "_Atomic",
    "_Generic", "_Noreturn", "_Static_assert", "_Thread_local",
    // C23
    "alignas", "alignof", "bool", "true", "false", "nullptr", "constexpr", "static_assert",
    "thread_local", "typeof", "typeof_unqual", "_BitInt", "_Decimal32", "_Decimal64",
    "_Decimal128",
    // the preprocessor's operator
    "defined",
    // GNU
    "asm", "__asm", "__asm__", "__attribute", "__attribute__", "__typeof", "__typeof__",
    "__typeof_unqual__", "__extension__", "__inline", "__inline__", "__restrict",
    "__restrict__", "__const", "__const__", "__volatile", "__volatile__", "__signed",
    "__signed__", "__alignof", "__alignof__", "__label__", "__thread", "__auto_type",
    "__complex__", "__real__", "__imag__", "__int128", "__builtin_va_arg",
    "__builtin_offsetof", "__builtin_types_compatible_p", "__builtin_choose_expr",
    "__builtin_va_list", "_Float16", "_Float32", "_Float64", "_Float128", "__has_include",
    "__has_attribute", "__has_builtin", "__has_c_attribute", "__has_include_next",
    "__has_feature",
    // MSVC
    "__declspec", "__cdecl", "__stdcall", "__fastcall", "__thiscall", "__vectorcall",
    "__forceinline", "__int8", "__int16", "__int32", "__int64", "__ptr32", "__ptr64",
    "_cdecl", "_stdcall", "_fastcall", "__unaligned", "__w64", "__based",
};

// The keywords, built once; a lookup is a hash and one or two compares,
// after a look at the first characters the keywords of that length have.
class KeywordSet {
public:
    KeywordSet() {
        static_assert(2 * std::size(keywords) < 512);
        for (size_t k = 0; k < std::size(keywords); ++k) {
            const std::string_view w = keywords[k];
            index_.add(hash(w), static_cast<uint16_t>(k));
            first_chars_[w.size()] |= bit(w[0]);
        }
    }
    bool contains(std::string_view w) const {
        if (w.size() < 2 || w.size() > max_length) return false;
        if (!(first_chars_[w.size()] & bit(w[0]))) return false;
        return index_.find(hash(w), [&](uint16_t k) { return keywords[k] == w; }) != nullptr;
    }

private:
    static constexpr size_t max_length = 28;
    // Which first characters the keywords of each length have.
    static uint64_t bit(char c) { return uint64_t{1} << (static_cast<unsigned char>(c) & 63); }
    std::array<uint64_t, max_length + 1> first_chars_{};
    // The length and three characters tell the keywords apart well enough;
    // no loop over the word.
    static uint64_t hash(std::string_view w) {
        const size_t n = w.size();
        return n * 97 + static_cast<unsigned char>(w[0]) * 1089 +
               static_cast<unsigned char>(w[1]) * 33 + static_cast<unsigned char>(w[n - 1]);
    }
    HashTable<uint16_t, UINT16_MAX, 512> index_;
};

const KeywordSet keyword_set;

// What a token that begins with a character can be, one table lookup.
namespace cc {
// The first three are what may lie between tokens.
enum CharClass : unsigned char {
    blank, newline, backslash, other, word, digit, dot, quote, slash, hash, less, punct, single
};
}  // namespace cc
constexpr std::array<unsigned char, 256> make_class_table() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        unsigned char k = cc::other;  // control characters, '@', '`', DEL
        // (a zero byte between tokens is a blank, as compilers take it)
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == 0) k = cc::blank;
        else if (c == '\n') k = cc::newline;
        else if (c == '\\') k = cc::backslash;
        else if (c >= '0' && c <= '9') k = cc::digit;
        else if (word_table[c]) k = cc::word;
        else if (c == '.') k = cc::dot;
        else if (c == '"' || c == '\'') k = cc::quote;
        else if (c == '/') k = cc::slash;
        else if (c == '#') k = cc::hash;
        else if (c == '<') k = cc::less;
        else if (c == '(' || c == ')' || c == ',' || c == ';' || c == '{' || c == '}' ||
                 c == '[' || c == ']' || c == '?' || c == '~')
            k = cc::single;  // a punctuator of one character whatever follows
        else if (c > 0x20 && c < 0x7f && c != '@' && c != '`') k = cc::punct;
        t[c] = k;
    }
    return t;
}
constexpr std::array<unsigned char, 256> char_class = make_class_table();

// The end of the punctuator that begins at p[from].
inline size_t end_of_punctuator(const char* p, size_t from, size_t n) {
    const char c = p[from];
    const char d = from + 1 < n ? p[from + 1] : '\0';
    const char e = from + 2 < n ? p[from + 2] : '\0';
    switch (c) {
    case '.':
        return d == '.' && e == '.' ? from + 3 : from + 1;
    case '<':
    case '>':
        if (d == c) return e == '=' ? from + 3 : from + 2;  // << >> <<= >>=
        return d == '=' ? from + 2 : from + 1;
    case '-':
        return d == '>' || d == '-' || d == '=' ? from + 2 : from + 1;
    case '+':
    case '&':
    case '|':
        return d == c || d == '=' ? from + 2 : from + 1;
    case '#':
    case ':':
        return d == c ? from + 2 : from + 1;
    case '*':
    case '/':
    case '%':
    case '^':
    case '=':
    case '!':
        return d == '=' ? from + 2 : from + 1;
    default:
        return from + 1;
    }
}

// The end of the run of identifier characters that begins at `from`: 16
// bytes at a time while 16 are left (identifiers are mostly shorter, so
// this is one step), then one at a time.
size_t end_of_word(const char* p, size_t from, size_t n) {
#ifdef __SSE2__
    for (; from + 16 <= n; from += 16) {
        const __m128i b = load16(p + from);
        const __m128i lower = _mm_or_si128(b, _mm_set1_epi8(0x20));
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                             _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8('0' - 1)),
                                            _mm_cmplt_epi8(b, _mm_set1_epi8('9' + 1)));
        const __m128i high = _mm_cmplt_epi8(b, _mm_setzero_si128());  // UTF-8 bytes
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('_')),
                                           _mm_cmpeq_epi8(b, _mm_set1_epi8('$')));
        const __m128i in_word = _mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(high, marks));
        const unsigned stop = ~static_cast<unsigned>(_mm_movemask_epi8(in_word)) & 0xffffu;
        if (stop) return from + static_cast<size_t>(std::countr_zero(stop));
    }
#endif
    while (from < n && is_word(p[from])) ++from;
    return from;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_string_prefix(std::string_view w) {
    return w == "L" || w == "u" || w == "U" || w == "u8";
}

// Whether the text ends in a backslash (possibly before a carriage return):
// the line goes on on the next one.
bool continued(std::string_view text) {
    size_t n = text.size();
    if (n > 0 && text[n - 1] == '\r') --n;
    return n > 0 && text[n - 1] == '\\';
}

}  // namespace

bool is_c_keyword(std::string_view word) { return keyword_set.contains(word); }

CLexer::CLexer(std::string_view text, LexState state)
    : text_(text), state_(state), line_start_(!state.in_directive),
      directive_words_(state.in_directive ? 2 : 0) {}

size_t CLexer::end_of_comment(size_t from) {
    // The '/' of the first "*/" from `from` on: '/' is rarer than '*' in
    // comments, so the search is for it, 16 bytes at a time.
    const char* p = text_.data();
    const size_t n = text_.size();
    for (size_t i = from + 1; i < n; ++i) {
        i = find_any<'/'>(p, i, n);
        if (i == n) break;
        if (p[i - 1] == '*') {
            state_.in_comment = false;
            return i + 1;
        }
    }
    state_.in_comment = true;
    return n;
}

size_t CLexer::end_of_literal(size_t from, char quote) {
    const char* p = text_.data();
    size_t n = text_.size();
    size_t i = from;
    while (i < n) {
        char c = p[i];
        if (c == quote) {
            state_.in_literal = 0;
            return i + 1;
        }
        if (c == '\\') {
            if (i + 1 == n) break;  // continued on the next line
            i += 2;
            continue;
        }
        if (c == '\n') {
            // An unterminated literal ends with its line.
            state_.in_literal = 0;
            return i;
        }
        ++i;
    }
    state_.in_literal = continued(text_.substr(from)) ? quote : 0;
    return n;
}

size_t CLexer::end_of_number(size_t from) const {
    size_t i = from + 1;
    while (i < text_.size()) {
        char c = text_[i];
        if ((c == '+' || c == '-') &&
            (text_[i - 1] == 'e' || text_[i - 1] == 'E' || text_[i - 1] == 'p' ||
             text_[i - 1] == 'P')) {
            ++i;
        } else if (c == '\'' && i + 1 < text_.size() && is_word(text_[i + 1])) {
            i += 2;  // a digit separator
        } else if (is_word(c) || c == '.') {
            ++i;
        } else {
            break;
        }
    }
    return i;
}

bool CLexer::next(CToken& token) { return next_tokens(&token, 1) == 1; }

size_t CLexer::next_tokens(CToken* out, size_t capacity) {
    const char* const p = text_.data();
    const size_t n = text_.size();
    size_t pos = pos_;
    CToken* o = out;
    CToken* const full = out + capacity;
    // The state of the line, in locals while the loop runs.
    bool in_directive = state_.in_directive;
    bool line_start = line_start_;
    int words = directive_words_;
    bool header_name = header_name_;
    // An open comment or literal carries over only into the start of a text:
    // elsewhere one that stays open runs to the end.
    if (o < full && pos < n && state_.in_comment) {
        size_t end = end_of_comment(pos);
        *o++ = {TokenKind::comment, pos, end, in_directive};
        pos = end;
    } else if (o < full && pos < n && state_.in_literal) {
        char q = state_.in_literal;
        size_t end = end_of_literal(pos, q);
        *o++ = {q == '"' ? TokenKind::string : TokenKind::character, pos, end,
                        in_directive};
        pos = end;
    }
    while (o < full && pos < n) {
        // blanks, line breaks and spliced lines
        unsigned char cls;
        for (;;) {
            if (pos >= n) goto done;
            cls = char_class[static_cast<unsigned char>(p[pos])];
            if (cls > cc::backslash) break;
            if (cls == cc::blank) {
                ++pos;
            } else if (cls == cc::newline) {
                ++pos;
                in_directive = false;
                line_start = true;
                header_name = false;
            } else if (cls == cc::backslash &&
                       (pos + 1 == n || p[pos + 1] == '\n' ||
                        (p[pos + 1] == '\r' && pos + 2 < n && p[pos + 2] == '\n'))) {
                // A spliced line: the logical line, and any directive, goes on.
                pos += pos + 1 == n ? 1 : p[pos + 1] == '\n' ? 2 : 3;
            } else {
                break;
            }
        }
        const size_t start = pos;
        TokenKind kind = TokenKind::punctuator;
        size_t end = start + 1;
        bool punctuator = false;  // its end is found after the switch
        const bool starts_line = line_start;
        line_start = false;
        switch (cls) {
        case cc::word: {
            end = end_of_word(p, start + 1, n);
            std::string_view w(p + start, end - start);
            if (end < n && (p[end] == '"' || p[end] == '\'') && is_string_prefix(w)) {
                const char q = p[end];
                kind = q == '"' ? TokenKind::string : TokenKind::character;
                end = end_of_literal(end + 1, q);
            } else if (in_directive && words == 1) {
                kind = TokenKind::directive;
                header_name = w == "include" || w == "include_next" || w == "import";
            } else {
                kind = keyword_set.contains(w) ? TokenKind::keyword : TokenKind::identifier;
            }
            break;
        }
        case cc::single:
            break;
        case cc::punct:
            punctuator = true;
            break;
        case cc::slash: {
            const char c2 = start + 1 < n ? p[start + 1] : '\0';
            if (c2 == '*') {
                kind = TokenKind::comment;
                end = end_of_comment(start + 2);
                line_start = starts_line;  // a comment keeps a line's start
            } else if (c2 == '/') {
                kind = TokenKind::comment;
                end = start + 2;
                for (;;) {  // a line comment goes on over spliced lines
                    size_t nl = find_any<'\n'>(p, end, n);
                    if (nl == n) {
                        end = n;
                        break;
                    }
                    end = nl;
                    if (!continued(text_.substr(start, nl - start))) break;
                    end = nl + 1;
                }
            } else {
                punctuator = true;
            }
            break;
        }
        case cc::hash:
            if (starts_line && !in_directive) {
                kind = TokenKind::directive;
                in_directive = true;
                words = 0;
            } else {
                punctuator = true;
            }
            break;
        case cc::quote:
            kind = p[start] == '"' ? TokenKind::string : TokenKind::character;
            end = end_of_literal(start + 1, p[start]);
            break;
        case cc::less:
            if (header_name) {
                size_t close = text_.find_first_of(">\n", start + 1);
                end = close == std::string_view::npos ? n : p[close] == '>' ? close + 1 : close;
                kind = TokenKind::string;
            } else {
                punctuator = true;
            }
            break;
        case cc::dot:
            if (start + 1 < n && is_digit(p[start + 1])) {
                kind = TokenKind::number;
                end = end_of_number(start);
            } else {
                punctuator = true;
            }
            break;
        case cc::digit:
            kind = TokenKind::number;
            end = end_of_number(start);
            break;
        default:  // control characters, a lone backslash, '@', '`', DEL
            kind = TokenKind::other;
            break;
        }
        if (punctuator) end = end_of_punctuator(p, start, n);
        if (in_directive && kind != TokenKind::comment) ++words;
        *o++ = {kind, start, end, in_directive};
        pos = end;
    }
done:
    pos_ = pos;
    state_.in_directive = in_directive;
    line_start_ = line_start;
    directive_words_ = words;
    header_name_ = header_name;
    return static_cast<size_t>(o - out);
}

void lex_line(std::string_view line, LexState& state, std::vector<CToken>& tokens) {
    CLexer lexer(line, state);
    CToken batch[64];
    while (size_t got = lexer.next_tokens(batch, std::size(batch)))
        tokens.insert(tokens.end(), batch, batch + got);
    LexState after = lexer.state();
    // A preprocessor line goes on only over a backslash or an open comment.
    after.in_directive = after.in_directive && (continued(line) || after.in_comment);
    state = after;
}

}  // namespace zeb
