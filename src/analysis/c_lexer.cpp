// The C lexer: one pass over the bytes, tokens as offsets into the text.
#include "analysis/c_lexer.h"

#include <array>
#include <cstdint>
#include <cstring>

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

// An open-addressing set of the keywords, built once; a lookup is a hash and
// one or two compares.
class KeywordSet {
public:
    KeywordSet() {
        for (std::string_view k : keywords) {
            size_t i = hash(k) & mask;
            while (!slots_[i].empty()) i = (i + 1) & mask;
            slots_[i] = k;
            first_chars_[k.size()] |= bit(k[0]);
        }
    }
    bool contains(std::string_view w) const {
        if (w.size() < 2 || w.size() > max_length) return false;
        if (!(first_chars_[w.size()] & bit(w[0]))) return false;
        for (size_t i = hash(w) & mask; !slots_[i].empty(); i = (i + 1) & mask) {
            if (slots_[i] == w) return true;
        }
        return false;
    }

private:
    static constexpr size_t mask = 511;
    static constexpr size_t max_length = 28;
    // Which first characters the keywords of each length have.
    static uint64_t bit(char c) { return uint64_t{1} << (static_cast<unsigned char>(c) & 63); }
    std::array<uint64_t, max_length + 1> first_chars_{};
    static size_t hash(std::string_view w) {
        uint32_t h = 2166136261u;
        for (char c : w) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h;
    }
    std::array<std::string_view, mask + 1> slots_{};
};

const KeywordSet keyword_set;

// Characters of identifiers: ASCII letters, digits, '_', '$' and every byte
// of a UTF-8 sequence.
constexpr std::array<bool, 256> make_word_table() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$' || c >= 0x80;
    }
    return t;
}
constexpr std::array<bool, 256> word_table = make_word_table();

bool is_word(char c) { return word_table[static_cast<unsigned char>(c)]; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r'; }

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

void CLexer::skip_blanks() {
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (is_blank(c)) {
            ++pos_;
        } else if (c == '\n') {
            ++pos_;
            state_.in_directive = false;
            line_start_ = true;
            header_name_ = false;
        } else if (c == '\\' && (pos_ + 1 == text_.size() || text_[pos_ + 1] == '\n' ||
                                 (text_[pos_ + 1] == '\r' && pos_ + 2 < text_.size() &&
                                  text_[pos_ + 2] == '\n'))) {
            // A spliced line: the logical line, and any directive, goes on.
            pos_ += pos_ + 1 == text_.size() ? 1 : text_[pos_ + 1] == '\n' ? 2 : 3;
        } else {
            return;
        }
    }
}

size_t CLexer::end_of_comment(size_t from) {
    size_t close = text_.find("*/", from);
    if (close == std::string_view::npos) {
        state_.in_comment = true;
        return text_.size();
    }
    state_.in_comment = false;
    return close + 2;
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

size_t CLexer::end_of_identifier(size_t from) const {
    size_t i = from;
    while (i < text_.size() && is_word(text_[i])) ++i;
    return i;
}

size_t CLexer::end_of_punctuator(size_t from) const {
    const char c = text_[from];
    const char d = from + 1 < text_.size() ? text_[from + 1] : '\0';
    const char e = from + 2 < text_.size() ? text_[from + 2] : '\0';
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

bool CLexer::next(CToken& token) {
    if (pos_ >= text_.size()) return false;
    if (state_.in_comment) {
        token = {TokenKind::comment, pos_, end_of_comment(pos_), state_.in_directive};
        pos_ = token.end;
        return true;
    }
    if (state_.in_literal) {
        char quote = state_.in_literal;
        token = {quote == '"' ? TokenKind::string : TokenKind::character, pos_,
                 end_of_literal(pos_, quote), state_.in_directive};
        pos_ = token.end;
        return true;
    }
    skip_blanks();
    if (pos_ >= text_.size()) return false;
    const size_t start = pos_;
    const char c = text_[start];
    const char c2 = start + 1 < text_.size() ? text_[start + 1] : '\0';
    TokenKind kind = TokenKind::punctuator;
    size_t end = start + 1;
    bool starts_line = line_start_;
    line_start_ = false;

    if (c == '/' && c2 == '*') {
        kind = TokenKind::comment;
        end = end_of_comment(start + 2);
        line_start_ = starts_line;  // a comment keeps a line's start
    } else if (c == '/' && c2 == '/') {
        kind = TokenKind::comment;
        end = start + 2;
        for (;;) {  // a line comment goes on over spliced lines
            size_t nl = text_.find('\n', end);
            if (nl == std::string_view::npos) {
                end = text_.size();
                break;
            }
            end = nl;
            if (!continued(text_.substr(start, nl - start))) break;
            end = nl + 1;
        }
    } else if (c == '#' && starts_line && !state_.in_directive) {
        kind = TokenKind::directive;
        state_.in_directive = true;
        directive_words_ = 0;
    } else if (c == '"' || c == '\'') {
        kind = c == '"' ? TokenKind::string : TokenKind::character;
        end = end_of_literal(start + 1, c);
    } else if (c == '<' && header_name_) {
        size_t close = text_.find_first_of(">\n", start + 1);
        end = close == std::string_view::npos ? text_.size()
              : text_[close] == '>'           ? close + 1
                                              : close;
        kind = TokenKind::string;
    } else if (is_digit(c) || (c == '.' && is_digit(c2))) {
        kind = TokenKind::number;
        end = end_of_number(start);
    } else if (is_word(c)) {
        end = end_of_identifier(start);
        std::string_view word = text_.substr(start, end - start);
        if (end < text_.size() && (text_[end] == '"' || text_[end] == '\'') &&
            is_string_prefix(word)) {
            char quote = text_[end];
            kind = quote == '"' ? TokenKind::string : TokenKind::character;
            end = end_of_literal(end + 1, quote);
        } else if (state_.in_directive && directive_words_ == 1) {
            kind = TokenKind::directive;
            header_name_ = word == "include" || word == "include_next" || word == "import";
        } else {
            kind = is_c_keyword(word) ? TokenKind::keyword : TokenKind::identifier;
        }
    } else if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == '@' || c == '`' ||
               c == 0x7f) {
        kind = TokenKind::other;
    } else {
        end = end_of_punctuator(start);
    }
    if (state_.in_directive && kind != TokenKind::comment) ++directive_words_;
    token = {kind, start, end, state_.in_directive};
    pos_ = end;
    return true;
}

void lex_line(std::string_view line, LexState& state, std::vector<CToken>& tokens) {
    CLexer lexer(line, state);
    CToken token{};
    while (lexer.next(token)) tokens.push_back(token);
    LexState after = lexer.state();
    // A preprocessor line goes on only over a backslash or an open comment.
    after.in_directive = after.in_directive && (continued(line) || after.in_comment);
    state = after;
}

}  // namespace zeb
