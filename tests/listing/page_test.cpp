/*
 * Checks the exact bytes the page steps write and the line and page counters they leave in
 * ctx.doc.page. The steps build on each other: a new page ejects, raises the page number and
 * prints a heading, and the heading sets the line count that later decides whether another page is
 * due. The space between functions is either blank lines or such a new page. The last tests read
 * header files from disk, whose text and newline count feed the heading. Most tables build a new
 * fixture for each case, so output and counters don't carry over.
 */
#include <gtest/gtest.h>

#include "listing/listing_fixture.h"
#include "listing/page.h"
#include "run/switches.h"
#include "model/messages.h"

using zebtest::OutputFixture;

namespace {

// The expected values fit length - length / 20 - 1 in whole numbers: 60 - 3 - 1 = 56 and 20 - 1 -
// 1 = 18. Lengths 19 and 20 share a limit because the quotient steps from 0 to 1 between them.
TEST(PageLimit, LeavesRoomAtTheFoot) {
    EXPECT_EQ(zeb::compute_page_limit(60), 56);
    EXPECT_EQ(zeb::compute_page_limit(66), 62);
    EXPECT_EQ(zeb::compute_page_limit(20), 18);
    EXPECT_EQ(zeb::compute_page_limit(19), 18);
    EXPECT_EQ(zeb::compute_page_limit(10), 9);
}

class Heading : public ::testing::Test, public OutputFixture {};

// The tab counts after the title fit (48 - 3 * length) / 8: main.c gives 30 / 8 = 3, thirteen
// characters give 1 and fourteen give 0. Unnumbered headings, page 0 or -1, add four tabs to that
// count, so main.c has seven. With the codes off, six tabs stand in place of title, time and
// number.
TEST_F(Heading, Forms) {
    struct Case {
        const char* title;
        int page, codes, sections;
        const char* want;
    } cases[] = {
        {"main.c", 3, 1, 0, "\nmain.c\t\t\tThu Jan 01 00:00:00 1970\tPage: 3\n\n\n"},
        {"a.c", 1, 1, 0, "\na.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: 1\n\n\n"},
        {"thirteen_c.ab", 1, 1, 0, "\nthirteen_c.ab\tThu Jan 01 00:00:00 1970\tPage: 1\n\n\n"},
        // where the count gives no tab, a numbered heading gets one
        {"fourteen_ch.c_", 1, 1, 0, "\nfourteen_ch.c_\tThu Jan 01 00:00:00 1970\tPage: 1\n\n\n"},
        {"Standard Input", 7, 1, 1,
         "\nStandard Input\tThu Jan 01 00:00:00 1970\tSection   5 - 7\n\n\n"},
        {"a_name_of_thirty_characters.c_", 2, 1, 0,
         "\na_name_of_thirty_characters.c_\tThu Jan 01 00:00:00 1970\tPage: 2\n\n\n"},
        // an unnumbered heading keeps only its four tabs
        {"fourteen_ch.c_", 0, 1, 0, "\nfourteen_ch.c_\t\t\t\tThu Jan 01 00:00:00 1970\n\n"},
        {"PROCEDURE CROSS REFERENCE MAP", -1, 1, 0,
         "\nPROCEDURE CROSS REFERENCE MAP\t\t\t\tThu Jan 01 00:00:00 1970\n\n"},
        {"fourteen_ch.c_", 1, 0, 0, "\n\t\t\t\t\t\t\n\n\n"},
        {"main.c", 2, 1, 1, "\nmain.c\t\t\tThu Jan 01 00:00:00 1970\tSection   5 - 2\n\n\n"},
        {"main.c", 0, 1, 0, "\nmain.c\t\t\t\t\t\t\tThu Jan 01 00:00:00 1970\n\n"},
        {"TABLE of CONTENTS", -1, 1, 0, "\nTABLE of CONTENTS\t\t\t\tThu Jan 01 00:00:00 1970\n\n"},
        {"main.c", 2, 0, 0, "\n\t\t\t\t\t\t\n\n\n"},
        {"main.c", -1, 0, 0, "\n\t\t\t\t\t\t\n\n"},
    };
    for (auto& c : cases) {
        OutputFixture f;
        f.ctx.doc.page.page_title = c.title;
        f.ctx.doc.page.page_number = c.page;
        f.ctx.settings.options.printer_codes = c.codes;
        f.ctx.settings.options.use_sections = c.sections;
        // Set for each case, but it shows only where the case turns use_sections on.
        f.ctx.doc.page.section_number = 5;
        zeb::print_heading(f.ctx.doc);
        EXPECT_EQ(f.written(), c.want) << c.title << " page " << c.page;
        // The count is 3 for every form, though a numbered heading writes four newlines and an
        // unnumbered one three.
        EXPECT_EQ(f.ctx.doc.page.line_count, 3);
    }
}

// The heading's own 3 lines and the 2 of header_line_count make 5. The count is set by hand here,
// as it is kept apart from the text.
TEST_F(Heading, HeaderTextIsCountedByItsNewlines) {
    ctx.doc.page.page_title = "a.c";
    ctx.settings.header_text = "Title\nSub\n";
    ctx.settings.header_line_count = 2;
    zeb::print_heading(ctx.doc);
    EXPECT_EQ(written(), "\na.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: 1\n\n\nTitle\nSub\n");
    EXPECT_EQ(ctx.doc.page.line_count, 5);
}

// The count decides whether the text is printed, not whether the text is empty.
TEST_F(Heading, HeaderTextWithoutNewlinesIsNeverPrinted) {
    ctx.doc.page.page_title = "a.c";
    ctx.settings.header_text = "no newline";
    ctx.settings.header_line_count = 0;
    zeb::print_heading(ctx.doc);
    EXPECT_EQ(written(), "\na.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: 1\n\n\n");
}

class BeginPage : public ::testing::Test, public OutputFixture {};

// A heading leaves the count at 3, so asking for a new page right after one must not eject an
// empty sheet.
TEST_F(BeginPage, DoesNothingWithOneToThreeLines) {
    for (int count : {1, 2, 3}) {
        OutputFixture f;
        f.ctx.doc.page.line_count = count;
        zeb::begin_page(f.ctx.doc);
        EXPECT_EQ(f.written(), "");
        EXPECT_EQ(f.ctx.doc.page.line_count, count);
    }
}

TEST_F(BeginPage, EjectsCountsAndHeadsAFullPage) {
    ctx.doc.page.page_title = "a.c";
    // Four is the lowest count at which a page is ejected.
    ctx.doc.page.line_count = 4;
    ctx.doc.page.page_number = 1;
    zeb::begin_page(ctx.doc);
    EXPECT_EQ(written(), "\f\na.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: 2\n\n\n");
    EXPECT_EQ(ctx.doc.page.page_number, 2);
}

TEST_F(BeginPage, UnnumberedPagesAreNotCountedAndCodesOffMeansNoEject) {
    ctx.doc.page.page_title = "x";
    ctx.doc.page.line_count = 10;
    ctx.doc.page.page_number = -1;
    ctx.settings.options.printer_codes = 0;
    zeb::begin_page(ctx.doc);
    EXPECT_EQ(written(), "\n\t\t\t\t\t\t\n\n");
    EXPECT_EQ(ctx.doc.page.page_number, -1);
}

// Page 0 prints as unnumbered, just as -1 does, but it counts on to 1 while -1 stays.
TEST_F(BeginPage, PageZeroBecomesOne) {
    ctx.doc.page.page_title = "x";
    ctx.doc.page.line_count = 10;
    ctx.doc.page.page_number = 0;
    zeb::begin_page(ctx.doc);
    EXPECT_EQ(ctx.doc.page.page_number, 1);
}

TEST(SeparateFunction, ThreeBranches) {
    {  // blank lines: 60 / 7 = 8
        OutputFixture f;
        // Three quarters of the 60-line page is 45, which is not yet more than that, so blank
        // lines are written and 45 + 8 = 53. The measure is the page length, not the fixture's
        // limit of 56, whose three quarters would be 42.
        f.ctx.doc.page.line_count = 45;
        zeb::separate_function(f.ctx.doc);
        EXPECT_EQ(f.written(), std::string(8, '\n'));
        EXPECT_EQ(f.ctx.doc.page.line_count, 53);
    }
    {  // more than three quarters full: a new page
        OutputFixture f;
        f.ctx.doc.page.page_title = "a.c";
        f.ctx.doc.page.line_count = 46;
        zeb::separate_function(f.ctx.doc);
        EXPECT_EQ(f.written(), "\f\na.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: 2\n\n\n");
    }
    {  // one function per page
        OutputFixture f;
        f.ctx.doc.page.page_title = "a.c";
        // Ten lines are far below three quarters of the page, so only the option can cause this
        // new page.
        f.ctx.doc.page.line_count = 10;
        f.ctx.settings.options.one_function_per_page = 1;
        zeb::separate_function(f.ctx.doc);
        EXPECT_EQ(f.ctx.doc.page.page_number, 2);
        EXPECT_EQ(f.ctx.doc.page.line_count, 3);
    }
    {  // below 7 lines a page no blank lines
        OutputFixture f;
        // 6 / 7 is 0 in whole numbers, and a count of 1 stays clear of the new-page branch.
        f.ctx.settings.options.page_length = 6;
        f.ctx.doc.page.line_count = 1;
        zeb::separate_function(f.ctx.doc);
        EXPECT_EQ(f.written(), "");
        EXPECT_EQ(f.ctx.doc.page.line_count, 1);
    }
}

class HeaderFile : public ::testing::Test {
protected:
    zebtest::InProcessRun run;
};

TEST_F(HeaderFile, ReadsAtMostTheLimitAndCountsItsNewlines) {
    std::string big;
    for (int i = 0; i < 60; ++i) big += "123456789\n";  // 600 characters, 60 newlines
    run.write_file("big.txt", big);
    // The length is passed because a string built from the literal alone would end at the zero
    // byte.
    run.write_file("nul.txt", std::string("A\nB\0C\n", 6));
    // The qualifier is needed: inside these tests plain HeaderFile means the fixture class. The
    // limit of 500 cuts the 600 characters after 50 lines of 10.
    zeb::HeaderFile h = zeb::read_header_file(run.ctx.messages, 500, "-hbig.txt");
    EXPECT_EQ(h.text, big.substr(0, 500));
    EXPECT_EQ(h.newlines, 50);
    // printed as a terminated string: the text ends at a zero byte, the
    // newlines after it still count
    h = zeb::read_header_file(run.ctx.messages, 500, "-Hnul.txt");
    EXPECT_EQ(h.text, "A\nB");
    EXPECT_EQ(h.newlines, 2);
}

TEST_F(HeaderFile, TheSwitchKeepsTheLastTextAndAddsTheNewlineCounts) {
    run.write_file("one.txt", "X\n");
    run.write_file("two.txt", "A\nB\n");
    zeb::handle_arguments(run.ctx, {"-hone.txt", "-Htwo.txt"});
    EXPECT_EQ(run.ctx.settings.header_text, "A\nB\n");
    // One newline from the first file and two from the second.
    EXPECT_EQ(run.ctx.settings.header_line_count, 3);
}

TEST_F(HeaderFile, MissingOrDirectoryEndsTheRun) {
    // The file name is what follows the two characters of the switch, so "-h" asks for an empty
    // name and "-h." for a directory.
    for (const char* word : {"-hnope.txt", "-h", "-h."}) {
        try {
            zeb::read_header_file(run.ctx.messages, 500, word);
            FAIL() << word;
        } catch (const zeb::RunExit& e) {
            EXPECT_EQ(e.status, 1);
        }
    }
    // The messages of all three attempts collect in the same run, in the order of the loop.
    EXPECT_EQ(run.err(),
              "Can't Open Header File nope.txt\nCan't Open Header File \nCan't Open Header File .\n");
}

}  // namespace
