// The C lexer: token kinds and extents, what carries from line to line, and
// that no input makes it stumble.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/c_lexer.h"

namespace {

using zeb::CToken;
using zeb::LexState;
using zeb::TokenKind;

// The tokens of `line` written as kind letters and texts, e.g. "k:int i:f p:(".
std::string describe(std::string_view line, LexState& state) {
    std::vector<CToken> tokens;
    zeb::lex_line(line, state, tokens);
    std::string out;
    for (const CToken& t : tokens) {
        // Indexed by the numeric value of the kind, so the letters must stand in the order of the
        // TokenKind enumerators; a kind added or moved there needs the same change here.
        static const char letters[] = "iknscpmdo";
        if (!out.empty()) out += ' ';
        out += letters[static_cast<int>(t.kind)];
        if (t.in_directive) out += '#';
        out += ':';
        // begin and end are a half-open range of offsets into line. Blanks belong to no token, so
        // they show up only as gaps between the ranges.
        out += line.substr(t.begin, t.end - t.begin);
    }
    return out;
}

struct LineCase {
    const char* line;
    const char* tokens;
};

TEST(CLexer, TokensOfOneLine) {
    // The cases pin down where one token stops and the next starts: the longest operator wins (<<=
    // is one token), an escaped quote does not end a literal, and a prefix such as u8 belongs to
    // its literal. Place matters too: # is d when it comes first on the line but p in "a # b", and
    // <stdio.h> is a single s only after include.
    const LineCase cases[] = {
        {"static int f(int a) { return g(a); }",
         "k:static k:int i:f p:( k:int i:a p:) p:{ k:return i:g p:( i:a p:) p:; p:}"},
        {"  x->y <<= 2 ... a++", "i:x p:-> i:y p:<<= n:2 p:... i:a p:++"},
        {"s = \"a \\\" (b\" + 'c' + '\\''", "i:s p:= s:\"a \\\" (b\" p:+ c:'c' p:+ c:'\\''"},
        {"u8\"x\" L'a' U\"y\"", "s:u8\"x\" c:L'a' s:U\"y\""},
        {"0x1fULL 1e+5 .5f 1'000'000 07", "n:0x1fULL n:1e+5 n:.5f n:1'000'000 n:07"},
        {"a /* c */ b // rest (x)", "i:a m:/* c */ i:b m:// rest (x)"},
        {"#include <stdio.h>", "d#:# d#:include s#:<stdio.h>"},
        {"  #  if defined(X) && Y", "d#:# d#:if k#:defined p#:( i#:X p#:) p#:&& i#:Y"},
        {"a # b ## c", "i:a p:# i:b p:## i:c"},
        {"sizeof _Alignof __attribute__ typeof _Generic main",
         "k:sizeof k:_Alignof k:__attribute__ k:typeof k:_Generic i:main"},
        {"$x \xc3\xa9t\xc3\xa9 @ `", "i:$x i:\xc3\xa9t\xc3\xa9 o:@ o:`"},
        {"", ""},
        {" \t ", ""},
    };
    for (const LineCase& c : cases) {
        LexState state;
        EXPECT_EQ(describe(c.line, state), c.tokens) << c.line;
        // None of these lines leaves anything open, so a flag still set here would spill into the
        // line lexed next.
        EXPECT_FALSE(state.in_comment || state.in_directive || state.in_literal) << c.line;
    }
}

// Lines lexed one after the other: what the state carries to the next.
struct CarryCase {
    // lines[i] is expected to give tokens[i], all lines of a case going through one state.
    std::vector<const char*> lines;
    std::vector<const char*> tokens;
    // Written in the order in_comment, in_directive, in_literal; the last holds the quote
    // character of the open literal, or 0.
    LexState after;
};

TEST(CLexer, StateCarriesFromLineToLine) {
    const CarryCase cases[] = {
        {{"int x; /* open", "still */ y", "z"},
         {"k:int i:x p:; m:/* open", "m:still */ i:y", "i:z"},
         {}},
        {{"s = \"goes \\", "on\";"}, {"i:s p:= s:\"goes \\", "s:on\" p:;"}, {}},
        {{"s = \"ends", "x"}, {"i:s p:= s:\"ends", "i:x"}, {}},
        {{"#define M(a) \\", "  f(a) # a", "g(1)"},
         {"d#:# d#:define i#:M p#:( i#:a p#:)", "i#:f p#:( i#:a p#:) p#:# i#:a",
          "i:g p:( n:1 p:)"},
         {}},
        {{"#if X /* a", "b */ c", "d"}, {"d#:# d#:if i#:X m#:/* a", "m#:b */ i#:c", "i:d"}, {}},
        {{"/* never closed"}, {"m:/* never closed"}, {true, false, 0}},
        {{"#define X \\"}, {"d#:# d#:define i#:X"}, {false, true, 0}},
        {{"c = '\\"}, {"i:c p:= c:'\\"}, {false, false, '\''}},
    };
    for (const CarryCase& c : cases) {
        LexState state;
        // ASSERT leaves the test on a mismatch, before c.tokens[i] could be read past its end.
        ASSERT_EQ(c.lines.size(), c.tokens.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(describe(c.lines[i], state), c.tokens[i]) << c.lines[i];
        }
        EXPECT_EQ(state.in_comment, c.after.in_comment) << c.lines[0];
        EXPECT_EQ(state.in_directive, c.after.in_directive) << c.lines[0];
        EXPECT_EQ(state.in_literal, c.after.in_literal) << c.lines[0];
    }
}

TEST(CLexer, KeywordsOfEveryStandardAndTheCommonExtensions) {
    for (const char* w :
         {"auto", "break", "case", "char", "const", "continue", "default", "do", "double",
          "else", "enum", "extern", "float", "for", "goto", "if", "int", "long", "register",
          "return", "short", "signed", "sizeof", "static", "struct", "switch", "typedef",
          "union", "unsigned", "void", "volatile", "while", "inline", "restrict", "_Bool",
          "_Complex", "_Alignof", "_Atomic", "_Generic", "_Noreturn", "_Static_assert",
          "_Thread_local", "alignas", "alignof", "bool", "true", "false", "nullptr",
          "constexpr", "static_assert", "thread_local", "typeof", "typeof_unqual", "defined",
          "asm", "__asm__", "__attribute__", "__typeof__", "__extension__", "__inline__",
          "__restrict", "__builtin_va_arg", "__builtin_offsetof", "__declspec"}) {
        EXPECT_TRUE(zeb::is_c_keyword(w)) << w;
    }
    // Near misses: another letter case, one underscore more or less, and directive names, which
    // are not keywords although defined is.
    for (const char* w : {"", "a", "main", "printf", "Int", "INT", "sizeof_", "_bool",
                          "__attribute___", "define", "include", "likely"}) {
        EXPECT_FALSE(zeb::is_c_keyword(w)) << w;
    }
}

// Whatever the bytes, tokens are in order, inside the text, never empty,
// and the lexer comes to the end.
TEST(CLexer, AnyBytesGiveOrderedTokensInsideTheText) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(13);
    const std::string alphabet = "ab_1 \t\n\\\"'/*#(){};<>.-+=\r\x80\xff";
    for (int round = 0; round < 300; ++round) {
        std::string text(static_cast<size_t>(random() % 400), ' ');
        for (char& c : text) {
            // Odd rounds draw from characters that open, close or continue something, which makes
            // nested and broken constructs frequent; even rounds take any byte value, zero
            // included.
            c = round % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
        }
        zeb::CLexer lexer(text);
        CToken t{};
        size_t last_end = 0, count = 0;
        while (lexer.next(t)) {
            ASSERT_GE(t.begin, last_end);
            ASSERT_LT(t.begin, t.end);
            ASSERT_LE(t.end, text.size());
            last_end = t.end;
            // Each token takes at least one byte of its own, so there can't be more tokens than
            // bytes.
            ASSERT_LE(++count, text.size());
        }
    }
}

// The kinds and extents of all tokens of `text`, one at a time or `batch` at
// a time.
std::string tokens_of(const std::string& text, size_t batch) {
    zeb::CLexer lexer(text);
    std::vector<CToken> got(batch);
    std::string out;
    for (;;) {
        // A batch of 0 stands for next(): got starts empty and grows by one token a call, the
        // newest at back(). Otherwise got is a buffer of batch tokens, overwritten by each call,
        // of which only the first n count.
        size_t n = batch == 0 ? (lexer.next(got.emplace_back()) ? 1 : 0)
                              : lexer.next_tokens(got.data(), batch);
        if (n == 0) break;
        for (size_t i = 0; i < n; ++i) {
            const CToken& t = batch == 0 ? got.back() : got[i];
            out += std::to_string(static_cast<int>(t.kind)) + (t.in_directive ? "#" : "") + ":" +
                   std::to_string(t.begin) + "-" + std::to_string(t.end) + " ";
        }
    }
    return out;
}

// What a line carries to the next (a directive, an #include's <name>, the
// start of a line) carries from one batch of tokens to the next as well.
TEST(CLexer, BatchesOfAnySizeGiveTheTokensOneAtATimeGives) {
    std::mt19937 random(16);
    const std::string alphabet = "ab_1 \t\n\\\"'/*#(){};<>.-+=\r\x80";
    std::vector<std::string> texts = {
        "#include <a.h>\n#define X(a) \\\n a # b\n#if 0\nint f(void) { return g(1); }\n",
        "  # include_next <x\ny> /* c */ # z\n//x \\\ny\nq",
    };
    for (int round = 0; round < 200; ++round) {
        std::string text(static_cast<size_t>(random() % 300), ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const std::string one = tokens_of(text, 0);
        // A batch of 1 cuts after every token. A batch of 2 ends the first one after # and
        // include, so <a.h> must be recognised from what the lexer remembers. 64 has room for
        // either handwritten text whole.
        for (size_t batch : {1, 2, 3, 7, 64}) EXPECT_EQ(tokens_of(text, batch), one) << text;
    }
}

// Identifiers and comments are passed over many bytes at a time: their ends
// are right wherever they fall, near the end of the text too.
TEST(CLexer, LongIdentifiersAndCommentsEndWhereTheyEnd) {
    for (size_t length = 1; length <= 40; ++length) {
        std::string word;
        // The index stays within the six characters, so the literal's closing zero never gets into
        // the word.
        for (size_t i = 0; i < length; ++i) word += "aZ_9$\xc3"[i % 6];
        word[0] = 'w';
        // Several of these sit right beside a range of identifier characters: @ and [ around A-Z,
        // ` and { around a-z, / just before 0, and 0x7f just below the high bytes such as 0xc3. A
        // range test off by one would swallow them.
        for (const char* after : {"", " ", "(", "@", "`", "[", "{", "\x7f", "-", "/"}) {
            const std::string text = word + after + "                 x";
            LexState state;
            const std::string got = describe(text.substr(0, length + std::strlen(after)), state);
            EXPECT_EQ(got.substr(0, length + 2), "i:" + word) << text;
            // After "i:" and the word comes either nothing or the blank before the next token. For
            // wZ_ followed by ( the result starts "i:wZ_ ", so got[5] is a blank; an identifier
            // that ran on would have ( there.
            EXPECT_TRUE(got.size() == length + 2 || got[length + 2] == ' ') << text;
        }
        for (const char* body : {"x", "*", "/", "*x/"}) {
            std::string comment = "/*";
            for (size_t i = 0; i < length; ++i) comment += body;
            comment += "*/";
            LexState state;
            EXPECT_EQ(describe(comment + "y", state), "m:" + comment + " i:y") << comment;
            // Without its last slash the comment ends in a lone star, which does not close it, so
            // the whole text stays one comment token.
            LexState open;
            EXPECT_EQ(describe(comment.substr(0, comment.size() - 1), open),
                      "m:" + comment.substr(0, comment.size() - 1))
                << comment;
        }
    }
}

}  // namespace
