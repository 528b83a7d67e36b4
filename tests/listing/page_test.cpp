/*
 * Checks how a listing is cut into pages, mostly by setting fields of a context, calling one step
 * and comparing the written bytes with an exact string. The steps share line_count: a heading sets
 * it to 3 plus the header lines, begin_page reads it to see whether the page holds more than a
 * heading, and separate_function reads it to choose between blank lines and a new page. begin_page
 * raises page_number before it prints the heading, so a change from page 1 shows "Page: 2". The
 * fixture's profile makes a page eject a single form feed.
 */
#include <gtest/gtest.h>

#include "listing/listing_fixture.h"
#include "listing/page.h"
#include "run/exit.h"

using zebtest::OutputFixture;

namespace {

// The margin shrinks with the page: 4 lines at 60 and 66, 2 at 20, and 1 at 19 and 10.
TEST(PageLimit, LeavesRoomAtTheFoot) {
    EXPECT_EQ(zeb::compute_page_limit(60), 56);
    EXPECT_EQ(zeb::compute_page_limit(66), 62);
    EXPECT_EQ(zeb::compute_page_limit(20), 18);
    EXPECT_EQ(zeb::compute_page_limit(19), 18);
    EXPECT_EQ(zeb::compute_page_limit(10), 9);
}

class Heading : public ::testing::Test, public OutputFixture {};

// In a numbered heading the tabs after the title depend on its length: four for 3 characters,
// three for 6, one from 13 up. Page 0 or -1 drops the number, adds four tabs to that count and
// ends with one newline less. With printer_codes at 0, six tabs stand in for title, date and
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
        f.ctx.run.page_title = c.title;
        f.ctx.options.page_number = c.page;
        f.ctx.options.printer_codes = c.codes;
        f.ctx.options.use_sections = c.sections;
        f.ctx.options.section_number = 5;
        zeb::print_heading(f.ctx);
        EXPECT_EQ(f.written(), c.want) << c.title << " page " << c.page;
        // The count is 3 in each case, though a numbered heading writes four newlines and an
        // unnumbered one three.
        EXPECT_EQ(f.ctx.run.line_count, 3);
    }
}

// The 3 lines of the heading plus header_line_count of 2 give 5. The expected "Page: 1" relies on
// the default page_number, which is not set here.
TEST_F(Heading, HeaderTextIsCountedByItsNewlines) {
    ctx.run.page_title = "a.c";
    ctx.run.header_text = "Title\nSub\n";
    ctx.run.header_line_count = 2;
    zeb::print_heading(ctx);
    EXPECT_EQ(written(), "\na.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: 1\n\n\nTitle\nSub\n");
    EXPECT_EQ(ctx.run.line_count, 5);
}

// A header_line_count of 0 suppresses the text, even though header_text is not empty.
TEST_F(Heading, HeaderTextWithoutNewlinesIsNeverPrinted) {
    ctx.run.page_title = "a.c";
    ctx.run.header_text = "no newline";
    ctx.run.header_line_count = 0;
    zeb::print_heading(ctx);
    EXPECT_EQ(written(), "\na.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: 1\n\n\n");
}

class BeginPage : public ::testing::Test, public OutputFixture {};

// A fresh heading leaves the count at 3, so calling begin_page again right after one must not
// eject an empty page.
TEST_F(BeginPage, DoesNothingWithOneToThreeLines) {
    for (int count : {1, 2, 3}) {
        OutputFixture f;
        f.ctx.run.line_count = count;
        zeb::begin_page(f.ctx);
        EXPECT_EQ(f.written(), "");
        EXPECT_EQ(f.ctx.run.line_count, count);
    }
}

TEST_F(BeginPage, EjectsCountsAndHeadsAFullPage) {
    ctx.run.page_title = "a.c";
    ctx.run.line_count = 4;
    ctx.options.page_number = 1;
    zeb::begin_page(ctx);
    EXPECT_EQ(written(), "\f\na.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: 2\n\n\n");
    EXPECT_EQ(ctx.options.page_number, 2);
}

TEST_F(BeginPage, UnnumberedPagesAreNotCountedAndCodesOffMeansNoEject) {
    ctx.run.page_title = "x";
    ctx.run.line_count = 10;
    ctx.options.page_number = -1;
    ctx.options.printer_codes = 0;
    zeb::begin_page(ctx);
    EXPECT_EQ(written(), "\n\t\t\t\t\t\t\n\n");
    EXPECT_EQ(ctx.options.page_number, -1);
}

// Page 0 is still counted up here, unlike -1, although print_heading prints no number for 0.
TEST_F(BeginPage, PageZeroBecomesOne) {
    ctx.run.page_title = "x";
    ctx.run.line_count = 10;
    ctx.options.page_number = 0;
    zeb::begin_page(ctx);
    EXPECT_EQ(ctx.options.page_number, 1);
}

// The default page length of 60 puts the three-quarter mark at 45: a count of 45 still gets blank
// lines and 46 starts a new page. The gap is the page length divided by 7, so 60 gives 8 lines (45
// + 8 = 53) and 6 gives none.
TEST(SeparateFunction, ThreeBranches) {
    {  // blank lines: 60 / 7 = 8
        OutputFixture f;
        f.ctx.run.line_count = 45;
        zeb::separate_function(f.ctx);
        EXPECT_EQ(f.written(), std::string(8, '\n'));
        EXPECT_EQ(f.ctx.run.line_count, 53);
    }
    {  // more than three quarters full: a new page
        OutputFixture f;
        f.ctx.run.page_title = "a.c";
        f.ctx.run.line_count = 46;
        zeb::separate_function(f.ctx);
        EXPECT_EQ(f.written(), "\f\na.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: 2\n\n\n");
    }
    {  // one function per page
        OutputFixture f;
        f.ctx.run.page_title = "a.c";
        f.ctx.run.line_count = 10;
        f.ctx.options.one_function_per_page = 1;
        zeb::separate_function(f.ctx);
        EXPECT_EQ(f.ctx.options.page_number, 2);
        EXPECT_EQ(f.ctx.run.line_count, 3);
    }
    {  // below 7 lines a page no blank lines
        OutputFixture f;
        f.ctx.options.page_length = 6;
        f.ctx.run.line_count = 1;
        zeb::separate_function(f.ctx);
        EXPECT_EQ(f.written(), "");
        EXPECT_EQ(f.ctx.run.line_count, 1);
    }
}

class HeaderFile : public ::testing::Test {
protected:
    zebtest::InProcessRun run;
};

// The file name follows the two-character switch, in either case. The first 500 characters hold 50
// newlines; the second file replaces the text but adds its 2 newlines to the count, giving 52.
TEST_F(HeaderFile, ReadsAtMost500CharactersAndAddsNewlineCounts) {
    std::string big;
    for (int i = 0; i < 60; ++i) big += "123456789\n";  // 600 characters, 60 newlines
    run.write_file("big.txt", big);
    run.write_file("two.txt", "A\nB\n");
    zeb::read_header_file(run.ctx, "-hbig.txt");
    EXPECT_EQ(run.ctx.run.header_text, big.substr(0, 500));
    EXPECT_EQ(run.ctx.run.header_line_count, 50);
    zeb::read_header_file(run.ctx, "-Htwo.txt");
    EXPECT_EQ(run.ctx.run.header_text, "A\nB\n");
    EXPECT_EQ(run.ctx.run.header_line_count, 52);
}

// A missing file, an empty name and a directory each throw RunExit with status 1. The messages
// pile up in loop order, so they are compared once at the end.
TEST_F(HeaderFile, MissingOrDirectoryEndsTheRun) {
    for (const char* word : {"-hnope.txt", "-h", "-h."}) {
        try {
            zeb::read_header_file(run.ctx, word);
            FAIL() << word;
        } catch (const zeb::RunExit& e) {
            EXPECT_EQ(e.status, 1);
        }
    }
    EXPECT_EQ(run.err(),
              "Can't Open Header File nope.txt\nCan't Open Header File \nCan't Open Header File .\n");
}

}  // namespace
