// The tokens of C as today's C is written: comments, string and character
// literals, preprocessor lines with their continuations. Pure functions over
// views of the text; nothing is allocated per token.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace zeb {

// Characters of identifiers: ASCII letters, digits, '_', '$' and every byte
// of a UTF-8 sequence (compilers take those in names too).
constexpr std::array<bool, 256> make_word_table() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[static_cast<size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                    c == '_' || c == '$' || c >= 0x80;
    }
    return t;
}
inline constexpr std::array<bool, 256> word_table = make_word_table();
inline bool is_word(char c) { return word_table[static_cast<unsigned char>(c)]; }

enum class TokenKind : unsigned char {
    identifier, keyword, number, string, character, punctuator, comment, directive, other
};

// `directive`: the '#' that begins a preprocessor line and the directive's
// name (define, if, ...). Offsets are bytes into the line (or text) lexed.
struct CToken {
    TokenKind kind;
    size_t begin;
    size_t end;
    bool in_directive = false;  // the token stands on a preprocessor line
};

// What carries from one line to the next: an open block comment, an open
// string or character literal continued with a backslash, a preprocessor
// line continued with a backslash.
struct LexState {
    bool in_comment = false;
    bool in_directive = false;
    char in_literal = 0;  // '"' or '\'' while a literal goes on
};

// Appends the tokens of one line (without its newline) to `tokens`; blanks
// make no token.
void lex_line(std::string_view line, LexState& state, std::vector<CToken>& tokens);

// The keywords of C89 to C23 and the common extensions (GNU, MSVC).
bool is_c_keyword(std::string_view word);

// One token at a time over a text of any number of lines. A newline ends a
// preprocessor line unless a backslash continues it or a comment is open.
class CLexer {
public:
    explicit CLexer(std::string_view text, LexState state = {});
    // The next token, or false at the end of the text.
    bool next(CToken& token);
    // Up to `capacity` next tokens into `out`; fewer only at the end of the
    // text. One call for many tokens keeps the lexer's state in registers.
    size_t next_tokens(CToken* out, size_t capacity);
    const LexState& state() const { return state_; }

private:
    size_t end_of_comment(size_t from);
    size_t end_of_literal(size_t from, char quote);
    size_t end_of_number(size_t from) const;

    std::string_view text_;
    LexState state_;
    size_t pos_ = 0;
    bool line_start_ = true;     // nothing but blanks and comments since the line began
    int directive_words_ = 0;    // tokens seen on this preprocessor line
    bool header_name_ = false;   // an #include's <name> follows
};

}  // namespace zeb
