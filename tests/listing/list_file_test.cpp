#include <gtest/gtest.h>

#include <cstdio>

#include "listing/list_file.h"
#include "listing/listing_fixture.h"
#include "model/messages.h"

using zebtest::OutputFixture;

namespace {

TEST(TrimLine, CutsTheNewlineAndTrailingWhiteSpaceOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"abc\n", "abc"},
        {"abc  \t \n", "abc"},
        {"abc\r\n", "abc"},
        {"\f\n", ""},
        {"\n", ""},
        {"", ""},
        {"  lead", "  lead"},
        {"x\x1a\n", "x\x1a"},         // a control character that is not white space stays
        {"x \x1a", "x \x1a"},
        {"x\xa0\n", "x\xa0"},         // high bytes are neither control nor white space
        {"abc", "abc"},
        {"a\v\f\r \t", "a"},
    };
    for (auto& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(zeb::trim_line(s), c.out) << "input: " << c.in;
    }
}

TEST(ExpandTabs, StopsEveryThreeColumns) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"\tx", "   x"},
        {"a\tx", "a  x"},
        {"ab\tx", "ab x"},
        {"abc\tx", "abc   x"},
        {"\t\tx", "      x"},
        {"none", "none"},
        {"", ""},
    };
    std::string out;
    for (auto& c : cases) EXPECT_EQ(zeb::expand_tabs(c.in, out), c.out) << c.in;
}

TEST(ExpandTabs, GoesOnPastTheOldRulerAndPastTheLineLength) {
    std::string line(149, 'a');
    line += '\t';  // at column 149: a stop at 149 itself, one blank
    line += 'b';
    line += '\t';  // at column 151: up to 152
    line += 'c';
    std::string out;
    zeb::expand_tabs(line, out);
    EXPECT_EQ(out, std::string(149, 'a') + " b  c");

    std::string tabs(100, '\t');
    EXPECT_EQ(zeb::expand_tabs(tabs, out).size(), 300u);
}

TEST(SkipComment, FindsTheCloseOrTheEnd) {
    int flag = 1;
    EXPECT_EQ(zeb::skip_comment("ab */ cd", 0, flag), 3u);
    EXPECT_EQ(flag, 0);
    flag = 1;
    EXPECT_EQ(zeb::skip_comment("no close *", 0, flag), 10u);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(zeb::skip_comment("*/", 1, flag), 2u);  // from the '/', no close
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(zeb::skip_comment("*/", 2, flag), 2u);  // from the end
    EXPECT_EQ(zeb::skip_comment("a / b // c **/ d */", 0, flag), 12u);  // the first close
    EXPECT_EQ(flag, 0);
    flag = 1;
    EXPECT_EQ(zeb::skip_comment("/**/", 2, flag), 2u);  // right after the opening
    EXPECT_EQ(flag, 0);
}

// Against the plain statement: the first '*' from pos on with a '/' after it.
TEST(SkipComment, AgreesWithTheFirstStarSlashFromPos) {
    unsigned seed = 17;
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        seed = seed * 1103515245u + 12345u;
        for (size_t k = (seed >> 16) % 40; k > 0; --k) {
            seed = seed * 1103515245u + 12345u;
            line += "*/ a"[(seed >> 16) % 4];
        }
        for (size_t pos = 0; pos <= line.size(); ++pos) {
            size_t want = line.size();
            for (size_t i = pos; i + 1 < line.size(); ++i)
                if (line[i] == '*' && line[i + 1] == '/') {
                    want = i;
                    break;
                }
            int flag = 1;
            ASSERT_EQ(zeb::skip_comment(line, pos, flag), want) << line << " from " << pos;
            ASSERT_EQ(flag, want == line.size() ? 1 : 0);
        }
    }
}

TEST(SkipString, HonoursBackslashes) {
    int flag = 1;
    EXPECT_EQ(zeb::skip_string(R"(a\"b" x)", 0, flag), 4u);
    EXPECT_EQ(flag, 0);
    flag = 1;
    EXPECT_EQ(zeb::skip_string(R"(abc\)", 0, flag), 4u);  // goes on into the next line
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(zeb::skip_string(R"(\\")", 0, flag), 2u);
    EXPECT_EQ(flag, 0);
}

class PrintLine : public ::testing::Test, public OutputFixture {};

TEST_F(PrintLine, TracksBracesOutsideCommentsStringsAndCharacters) {
    struct Case {
        std::string line;
        int depth;
    } cases[] = {
        {"{", 1},
        {"{ '{' }", 0},
        {"'}'{", 0},          // a brace right after the closing quote is skipped
        {"'}' {", 1},
        {"'a'}", 0},          // ... so this one is not counted either
        {"\"{\" {", 1},
        {"\"\\\"{\" }", -1},  // an escaped quote does not end the string
        {"/* { */ {", 1},
        {"// {", 1},          // a line comment is not a comment here
    };
    for (auto& c : cases) {
        static_cast<zeb::ListingPoint&>(ctx.doc.listing) = {};
        zeb::print_source_line(ctx.doc, c.line);
        EXPECT_EQ(ctx.doc.listing.brace_depth, c.depth) << c.line;
        EXPECT_EQ(ctx.doc.listing.list_in_comment, 0) << c.line;
        EXPECT_EQ(ctx.doc.listing.list_in_string, 0) << c.line;
    }
}

TEST_F(PrintLine, CarriesCommentsAndStringsToTheNextLine) {
    zeb::print_source_line(ctx.doc, "x /* open {");
    EXPECT_EQ(ctx.doc.listing.list_in_comment, 1);
    zeb::print_source_line(ctx.doc, "still } */ {");
    EXPECT_EQ(ctx.doc.listing.list_in_comment, 0);
    EXPECT_EQ(ctx.doc.listing.brace_depth, 1);
    zeb::print_source_line(ctx.doc, "s = \"abc\\");
    EXPECT_EQ(ctx.doc.listing.list_in_string, 1);
    zeb::print_source_line(ctx.doc, "def { \" }");
    EXPECT_EQ(ctx.doc.listing.list_in_string, 0);
    EXPECT_EQ(ctx.doc.listing.brace_depth, 0);
}

TEST_F(PrintLine, FunctionEndsOnlyWithExtraLinesAndNotBeforeASemicolon) {
    ctx.settings.options.extra_lines = 1;
    ctx.doc.listing.brace_depth = 1;
    EXPECT_EQ(zeb::print_source_line(ctx.doc, "};"), 0);
    ctx.doc.listing.brace_depth = 1;
    EXPECT_EQ(zeb::print_source_line(ctx.doc, "} ;"), 1);
    ctx.doc.listing.brace_depth = 2;
    EXPECT_EQ(zeb::print_source_line(ctx.doc, "}"), 0);
    ctx.settings.options.extra_lines = 0;
    ctx.doc.listing.brace_depth = 1;
    EXPECT_EQ(zeb::print_source_line(ctx.doc, "}"), 0);
}

TEST_F(PrintLine, FitsExactlyAndWrapsOneCharacterWider) {
    ctx.settings.options.page_width = 10;
    zeb::print_source_line(ctx.doc, "0123456789");
    zeb::print_source_line(ctx.doc, "0123456789A");
    EXPECT_EQ(written(), "0123456789\n0123456789\nC       A\n");
    EXPECT_EQ(ctx.doc.page.line_count, 1);  // only the continuation line is counted here
}

TEST_F(PrintLine, BreaksAtTheLastBlankAndDropsIt) {
    ctx.settings.options.page_width = 12;
    zeb::print_source_line(ctx.doc, "aaa bbb ccc ddd eee fff");
    // first piece "aaa bbb ccc " breaks at its last blank (11); then pieces
    // of width 4: "ddd " -> "ddd", "eee " -> "eee", rest "fff" fits.
    EXPECT_EQ(written(), "aaa bbb ccc\nC       ddd\nC       eee\nC       fff\n");
}

TEST_F(PrintLine, NumbersTheFirstLineOnly) {
    ctx.settings.options.page_width = 14;
    ctx.settings.options.number_lines = 1;
    ctx.doc.listing.line_number = 7;
    zeb::print_source_line(ctx.doc, "abcdefghij");
    zeb::print_source_line(ctx.doc, "x");
    EXPECT_EQ(written(), "[   7]  abcdef\nC       ghij\n[   8]  x\n");
    EXPECT_EQ(ctx.doc.listing.line_number, 9);
}

// Numbers count up from line to line across every change of width, and a
// number set anew (the next file starts at 1) is written as it is.
TEST_F(PrintLine, NumbersCountOnThroughEveryWidth) {
    ctx.settings.options.page_width = 132;
    ctx.settings.options.number_lines = 1;
    ctx.doc.page.page_limit = 1 << 30;
    std::string expected;
    auto expect = [&](int n) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "[%4d]  x\n", n);
        expected += buf;
    };
    for (int n = 1; n <= 10012; ++n) {
        zeb::print_source_line(ctx.doc, "x");
        expect(n);
    }
    ctx.doc.listing.line_number = 1;
    zeb::print_source_line(ctx.doc, "x");
    expect(1);
    ctx.doc.listing.line_number = 99999;
    for (int n = 99999; n <= 100001; ++n) {
        zeb::print_source_line(ctx.doc, "x");
        expect(n);
    }
    ctx.doc.listing.line_number = 9;  // a wrapped line takes its number the other way
    ctx.settings.options.page_width = 10;
    zeb::print_source_line(ctx.doc, "abcdefghij");
    expected += "[   9]  ab\nC       cd\nC       ef\nC       gh\nC       ij\n";
    zeb::print_source_line(ctx.doc, "y");
    expected += "[  10]  y\n";
    EXPECT_EQ(written(), expected);
}

TEST_F(PrintLine, ContinuationPageBreak) {
    ctx.settings.options.page_width = 9;
    ctx.doc.page.page_limit = 5;
    ctx.doc.page.line_count = 4;
    ctx.doc.page.page_number = 1;
    ctx.doc.page.page_title = "t.c";
    zeb::print_source_line(ctx.doc, "abcdefghijk");
    // "abcdefghi", then "C       j" makes 5 (not > 5), "C       k" makes 6: new page
    EXPECT_EQ(written(),
              "abcdefghi\nC       j\nC       k\n\f\nt.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: 2\n\n\n");
    EXPECT_EQ(ctx.doc.page.line_count, 3);
    EXPECT_EQ(ctx.doc.page.page_number, 2);
}

TEST_F(PrintLine, TooNarrowAPageEndsWith255) {
    ctx.settings.options.page_width = 5;
    ctx.settings.options.number_lines = 1;
    try {
        zeb::print_source_line(ctx.doc, "abcdefgh");
        FAIL();
    } catch (const zeb::RunExit& e) {
        EXPECT_EQ(e.status, 255);
    }
}

TEST_F(PrintLine, WidthEightWithTextLeftEndsWith255) {
    ctx.settings.options.page_width = 8;
    try {
        zeb::print_source_line(ctx.doc, "abcdefghij");
        FAIL();
    } catch (const zeb::RunExit& e) {
        EXPECT_EQ(e.status, 255);
    }
}

}  // namespace

namespace {

// The marks of a header's first line, whichever reader found it: an empty
// line above it with -n (counted), its text up to the first '(' struck
// over with -d.
TEST(HeaderLineMarks, ForNumberedAndDoubleStruckListings) {
    struct MarkCase {
        const char* what;
        std::string line;
        int number_lines;
        int strike_mode;
        std::string marks;
        int lines_added;
    };
    const MarkCase cases[] = {
        {"-n: an empty line, counted", "int main()", 1, 1, "\n", 1},
        {"-d: the line up to its '(' and a carriage return", "int main()", 0, 3, "int main\r", 0},
        {"-d keeps tabs as they stand in the line", "int\tmain(void)", 0, 3, "int\tmain\r", 0},
        {"-d stops at the first '('", "int main(argc,", 0, 3, "int main\r", 0},
        {"-d with a comment after the header", "int main()  /* entry */", 0, 3, "int main\r", 0},
        {"-d with nothing before the '('", "(x)", 0, 3, "\r", 0},
        {"-n and -d: the empty line first", "char\t*copy(s)", 1, 3, "\nchar\t*copy\r", 1},
        {"strike mode other than 3 writes nothing", "int main()", 0, 2, "", 0},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        OutputFixture f;
        f.ctx.settings.options.number_lines = c.number_lines;
        f.ctx.settings.options.strike_mode = c.strike_mode;
        f.ctx.doc.page.line_count = 10;
        zeb::mark_header_line(f.ctx.doc, c.line);
        EXPECT_EQ(f.written(), c.marks);
        EXPECT_EQ(f.ctx.doc.page.line_count, 10 + c.lines_added);
    }
}

}  // namespace
