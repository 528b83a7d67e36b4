#include "output/dot_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/file_io.h"

namespace {

// What write_dot_string makes of a text, read back from a temporary file.
std::string quoted(const std::string& text) {
    std::FILE* f = std::tmpfile();
    std::string result;
    {
        zeb::FdWriter out(fileno(f), zeb::Sink::standard_output);
        std::string scratch;
        zeb::write_dot_string(out, text, scratch);
        out.flush();
    }
    std::rewind(f);
    int c;
    while ((c = std::fgetc(f)) != EOF) result += static_cast<char>(c);
    std::fclose(f);
    return result;
}

TEST(DotString, QuotesEscapesAndSpellsEveryText) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"main", "\"main\""},
        {"", "\"\""},
        {"with blank.c", "\"with blank.c\""},
        {"say \"hi\".c", "\"say \\\"hi\\\".c\""},
        {"back\\slash.c", "\"back\\\\slash.c\""},
        {"\\N\\G", "\"\\\\N\\\\G\""},  // no label escapes of DOT survive
        {"two\nlines", "\"two\\nlines\""},
        {"tab\there", "\"tab\there\""},
        {"caf\xE9.c", "\"caf\xEF\xBF\xBD.c\""},
        {std::string("nul\0", 4), "\"nul\xEF\xBF\xBD\""},
        {"\xC3\xA9", "\"\xC3\xA9\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quoted(c.in), c.out) << c.in;
}

// The pieces of a DOT string joined by DOT's rule ("a" + "b"), each checked
// to be within what Graphviz reads in one string (16,384 bytes, quotes
// included) and to end neither inside a UTF-8 character nor after the
// backslash of an escape; their concatenation, in quotes.
std::string joined(const std::string& written) {
    std::string whole;
    size_t at = 0;
    for (;;) {
        EXPECT_EQ(written[at], '"');
        size_t end = at + 1;
        while (written[end] != '"') end += written[end] == '\\' ? 2 : 1;
        const std::string piece = written.substr(at + 1, end - at - 1);
        EXPECT_LE(piece.size() + 2, 16384u);
        if (!piece.empty()) {
            EXPECT_NE(static_cast<unsigned char>(piece.back()) & 0xC0, 0xC0u) << "a cut character";
        }
        whole += piece;
        if (end + 1 == written.size()) return "\"" + whole + "\"";
        EXPECT_EQ(written.substr(end + 1, 4), " + \"") << "not DOT's rule";
        EXPECT_NE(static_cast<unsigned char>(written[end + 5]) & 0xC0, 0x80u) << "a cut character";
        at = end + 4;
    }
}

TEST(DotString, ALongTextIsSplitByDotsRule) {
    const std::string escape_at_the_cut = std::string(8191, 'a') + "\"" + std::string(9000, 'b');
    const std::string utf8_at_the_cut = std::string(8191, 'a') + "\xC3\xA9" + std::string(9000, 'c');
    const struct {
        const char* what;
        std::string in;
        std::string escaped;
        size_t pieces;
    } cases[] = {
        {"just short enough", std::string(8192, 'x'), std::string(8192, 'x'), 1},
        {"a name of 40,000 characters", std::string(40000, 'n'), std::string(40000, 'n'), 5},
        {"an escape at the cut", escape_at_the_cut,
         std::string(8191, 'a') + "\\\"" + std::string(9000, 'b'), 3},
        {"a character at the cut", utf8_at_the_cut, utf8_at_the_cut, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string written = quoted(c.in);
        size_t pieces = 1;
        for (size_t p = written.find("\" + \""); p != std::string::npos; p = written.find("\" + \"", p + 1))
            ++pieces;
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(joined(written), "\"" + c.escaped + "\"");
    }
}


}  // namespace
