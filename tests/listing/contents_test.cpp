// The printed table of contents: the module headings with their tabs, the
// sort within each file, the columns of the entries and the page breaks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "listing/contents.h"
#include "listing/profiles.h"
#include "support/toc_run.h"

namespace {

using zebtest::TocRun;
// Both the expected headings and the run take the time text from one constant, so a change to it
// can't make them disagree.
const char* const stamp = zebtest::toc_stamp;

std::string sp(size_t n) { return std::string(n, ' '); }
std::string dots(size_t n) { return std::string(n, '.'); }

// The heading of an unnumbered page of the table with printer codes on and
// the plain profile: the title is 17 characters, so no tabs follow it.
const std::string toc_heading = std::string("\nTABLE of CONTENTS\t\t\t\t") + stamp + "\n\n";
// The same text add_module_entry builds for a title of A.C, with six tabs. Its three newlines are
// the three lines that the page-break cases below count for a module heading.
const std::string module_a = "\n\tModule: A.C\t\t\t\t\t\t\n\n";
const std::string module_b = "\n\tModule: B.C\t\t\t\t\t\t\n\n";

// The w figures are 6 plus three for each character of the title: MAIN.C gives 6 + 18 = 24. The
// expected tab counts fit (64 - w) / 8 in whole numbers, so 24 gives 5, 54 gives 1 and 57 gives
// none. The rows of 16 and 17 characters sit on either side of the point where the last tab goes.
TEST(TocAddModuleEntry, TextWithItsTabs) {
    struct Case {
        const char* title;
        std::string text;
    };
    const Case cases[] = {
        {"MAIN.C", "\n\tModule: MAIN.C\t\t\t\t\t\n\n"},                  // w 24: 5 tabs
        {"A.C", "\n\tModule: A.C\t\t\t\t\t\t\n\n"},                      // w 15: 6 tabs
        {"", "\n\tModule: \t\t\t\t\t\t\t\n\n"},                           // w 6: 7 tabs
        {"Standard Input", "\n\tModule: Standard Input\t\t\n\n"},        // w 48: 2 tabs
        {"abcdefghijklmnop", "\n\tModule: abcdefghijklmnop\t\n\n"},      // w 54: 1 tab
        {"abcdefghijklmnopq", "\n\tModule: abcdefghijklmnopq\n\n"},      // w 57: none
        {"abcdefghijklmnopqrst", "\n\tModule: abcdefghijklmnopqrst\n\n"},  // w 66: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TocRun r;
        r.ctx.doc.page.page_title = c.title;
        zeb::add_module_entry(r.ctx.doc);
        ASSERT_EQ(r.ctx.model.toc.toc_count(), 1);
        EXPECT_EQ(r.ctx.model.toc.entries[0].text, c.text);
        // Page 0 and function id 0 are what the sort and print tests below also give their heading
        // rows.
        EXPECT_EQ(r.ctx.model.toc.entries[0].page, 0);
        EXPECT_EQ(r.ctx.model.toc.entries[0].function_id, 0);
    }
}

// The stored text holds the profile's strings around the title even with printer_codes at 0. The
// five tabs are those MAIN.C gets with the plain profile, so these strings don't count towards the
// width.
TEST(TocAddModuleEntry, StoresThePrinterStringsWithoutPrinterCodes) {
    TocRun r;
    r.ctx.doc.page.profile = &zeb::profiles[0];
    r.ctx.settings.options.printer_codes = 0;
    r.ctx.doc.page.page_title = "MAIN.C";
    zeb::add_module_entry(r.ctx.doc);
    ASSERT_EQ(r.ctx.model.toc.toc_count(), 1);
    // A hex escape takes in every hex digit that follows it. M ends this one, but a title
    // beginning with A to F would need the literal split after the escape.
    EXPECT_EQ(r.ctx.model.toc.entries[0].text, "\n\tModule: \x0eMAIN.C\x12\t\t\t\t\t\n\n");
}

// ---------------------------------------------------------------- sort

struct Row {
    // The page and id take part in the comparison, so entries of equal text that changed places
    // are still told apart.
    std::string text;
    int page;
    int id;
    bool operator==(const Row& o) const {
        return text == o.text && page == o.page && id == o.id;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row.
// Without it a failed comparison would show the rows as raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{\"" << r.text << "\", " << r.page << ", " << r.id << "}";
}

TEST(TocSort, OrderWithinEachFile) {
    const Row ma{module_a, 0, 0}, mb{module_b, 0, 0};
    struct Case {
        const char* what;
        std::vector<Row> in;
        std::vector<Row> out;
    };
    // The rows pin down the key: the name without its return type, in lower case, then the
    // parameter text. Lower case matters for _abc, since '_' (0x5F) lies after 'A' (0x41) but
    // before 'a' (0x61). f(a) precedes f(a, c) because ')' (0x29) is less than ',' (0x2C). As a
    // signed char 0xE9 would be negative and come before 'z'.
    const Case cases[] = {
        {"by name within each file, headings in place",
         {ma, {"int zeta(x)", 1, 1}, {"char *alpha(y)", 2, 2}, {"beta()", 3, 3}, mb,
          {"gamma()", 4, 4}, {"Alpha(z)", 5, 5}},
         {ma, {"char *alpha(y)", 2, 2}, {"beta()", 3, 3}, {"int zeta(x)", 1, 1}, mb,
          {"Alpha(z)", 5, 5}, {"gamma()", 4, 4}}},
        {"the return type is not part of the key",
         {ma, {"aaa bbb(x)", 1, 1}, {"zzz aaa(x)", 2, 2}},
         {ma, {"zzz aaa(x)", 2, 2}, {"aaa bbb(x)", 1, 1}}},
        {"letters compare as lower case",
         {ma, {"Abc()", 1, 1}, {"_abc()", 2, 2}},
         {ma, {"_abc()", 2, 2}, {"Abc()", 1, 1}}},
        {"equal keys keep their order",
         {ma, {"f(x)", 1, 1}, {"F(x)", 2, 2}, {"int f(x)", 3, 1}},
         {ma, {"f(x)", 1, 1}, {"F(x)", 2, 2}, {"int f(x)", 3, 1}}},
        {"same name ordered by the parameter text",
         {ma, {"f(b)", 1, 1}, {"f(a, c)", 2, 1}, {"f(a)", 3, 1}},
         {ma, {"f(a)", 3, 1}, {"f(a, c)", 2, 1}, {"f(b)", 1, 1}}},
        {"bytes compare unsigned",
         {ma, {"a(\xe9)", 1, 1}, {"a(z)", 2, 2}},
         {ma, {"a(z)", 2, 2}, {"a(\xe9)", 1, 1}}},
        {"a shorter name comes first", {ma, {"ab()", 1, 1}, {"a()", 2, 2}},
         {ma, {"a()", 2, 2}, {"ab()", 1, 1}}},
        {"an empty name sorts first", {ma, {"b()", 1, 1}, {"(x)", 2, 2}},
         {ma, {"(x)", 2, 2}, {"b()", 1, 1}}},
        {"no entry crosses a heading", {ma, {"zz()", 1, 1}, mb, {"aa()", 2, 2}},
         {ma, {"zz()", 1, 1}, mb, {"aa()", 2, 2}}},
        {"reversed run",
         {ma, {"e()", 1, 1}, {"d()", 2, 2}, {"c()", 3, 3}, {"b()", 4, 4}, {"a()", 5, 5}},
         {ma, {"a()", 5, 5}, {"b()", 4, 4}, {"c()", 3, 3}, {"d()", 2, 2}, {"e()", 1, 1}}},
        {"files without definitions", {ma, mb, {"b()", 1, 1}, {"a()", 2, 2}, ma},
         {ma, mb, {"a()", 2, 2}, {"b()", 1, 1}, ma}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TocRun r;
        for (const Row& row : c.in) r.entry(row.text, row.page, row.id);
        // Sorting must leave the current function and its id as they were; both are given values
        // here that a reset or an overwrite would change.
        r.ctx.findings.current_function = "kept";
        r.ctx.findings.current_function_id = 9;
        zeb::sort_toc(r.ctx.doc);
        std::vector<Row> got;
        for (const zeb::TocEntry& e : r.ctx.model.toc.entries) got.push_back({e.text, e.page, e.function_id});
        EXPECT_EQ(got, c.out);
        // The progress note is written once for the whole table, however many headings it holds.
        EXPECT_EQ(r.err(), "\n\n\tSorting Table of Contents.....");
        EXPECT_EQ(*r.ctx.findings.current_function, "kept");
        EXPECT_EQ(r.ctx.findings.current_function_id, 9);
    }
}

// Forty entries are more than the short runs that common std::sort implementations finish by
// insertion, where equal keys can keep their order by chance. An unstable sort is therefore far
// more likely to show here than in the small cases above.
TEST(TocSort, EqualKeysKeepTheirOrderInALongRun) {
    TocRun r;
    r.entry(module_a, 0, 0);
    // 40 entries, keys alternating between "b(x)" and "a(x)" in several
    // spellings that fold to the same key
    const char* b_texts[] = {"int b(x)", "B(x)", "b(x)", "char *B(x)"};
    // A return type, a storage class, a capital and a star directly before the name must all drop
    // out of the key, leaving a(x).
    const char* a_texts[] = {"A(x)", "static a(x)", "a(x)", "*A(x)"};
    std::vector<Row> a_rows, b_rows;
    for (int i = 0; i < 40; ++i) {
        // Even i takes a b spelling and odd i an a spelling, while i / 2 steps through the four.
        // For i = 5 that is a_texts[2], "a(x)", on page 6. The page differs in each entry and so
        // records the order of insertion.
        std::string text = i % 2 == 0 ? b_texts[(i / 2) % 4] : a_texts[(i / 2) % 4];
        r.entry(text, i + 1, i % 2 + 1);
        (i % 2 == 0 ? b_rows : a_rows).push_back({text, i + 1, i % 2 + 1});
    }
    zeb::sort_toc(r.ctx.doc);
    std::vector<Row> expected = {{module_a, 0, 0}};
    expected.insert(expected.end(), a_rows.begin(), a_rows.end());
    expected.insert(expected.end(), b_rows.begin(), b_rows.end());
    std::vector<Row> got;
    for (const zeb::TocEntry& e : r.ctx.model.toc.entries) got.push_back({e.text, e.page, e.function_id});
    EXPECT_EQ(got, expected);
}

// ---------------------------------------------------------------- print

TEST(TocPrint, ColumnsOfTheEntries) {
    TocRun r;
    r.ctx.settings.options.sort_by_name = 0;
    // With 20 blanks before it, a text of 48 characters ends in column 68 and the blank after it
    // takes column 69, so no dot is left. One character less leaves room for exactly one dot.
    const std::string t48 = std::string(45, 'n') + "(x)";
    const std::string t47 = std::string(44, 'n') + "(x)";
    ASSERT_EQ(t48.size(), 48u);
    r.entry(module_a, 0, 0);
    r.entry("int main(argc, argv)", 1, 1);
    r.entry(t48, 5, 2);
    r.entry(t47, 6, 3);
    r.entry("static unsigned long int far_name(x)", 12, 4);  // name at offset 25
    r.entry("abcdefghijklmnopqrs f(x)", 123, 5);             // name at offset 20
    r.entry("abcdefghijklmnopqr f(x)", 7, 5);                // name at offset 19
    r.entry("main(void)", 8, 6);
    zeb::print_toc(r.ctx.doc);

    const std::string main_line = sp(16) + "int main(argc, argv) " + dots(32) + " 1\n";
    const std::string expected =
        toc_heading + module_a + main_line +
        sp(20) + t48 + " " + " 5\n" +
        sp(20) + t47 + " " + "." + " 6\n" +
        "static unsigned long int far_name(x) " + dots(32) + " 12\n" +
        "abcdefghijklmnopqrs f(x) " + dots(44) + " 123\n" +
        " abcdefghijklmnopqr f(x) " + dots(44) + " 7\n" +
        sp(20) + "main(void) " + dots(38) + " 8\n" +
        "\f";
    EXPECT_EQ(r.out(), expected);

    // columns: the name in 21, the last dot in 69, the page number in 71
    EXPECT_EQ(main_line.substr(20, 4), "main");
    EXPECT_EQ(main_line[68], '.');
    EXPECT_EQ(main_line[69], ' ');
    EXPECT_EQ(main_line[70], '1');
    EXPECT_EQ(r.err(), "");  // not sorted: no progress note

    // The title and the page number -1 are still set after the call, so later printing from the
    // same document starts with them unless it sets its own.
    EXPECT_EQ(r.ctx.doc.page.page_title, "TABLE of CONTENTS");
    EXPECT_EQ(r.ctx.doc.page.page_number, -1);
    EXPECT_EQ(r.ctx.doc.page.out, &r.ctx.doc.standard_output());
}

// sort_by_name is left as TocRun sets it, and the table is sorted; the tests that need the order
// of insertion turn the option off.
TEST(TocPrint, SortedBeforePrinting) {
    TocRun r;
    r.entry(module_a, 0, 0);
    r.entry("int zeta(x)", 3, 1);
    r.entry("alpha()", 1, 2);
    zeb::print_toc(r.ctx.doc);
    EXPECT_EQ(r.out(), toc_heading + module_a + sp(20) + "alpha() " + dots(41) + " 1\n" +
                           sp(16) + "int zeta(x) " + dots(41) + " 3\n" + "\f");
    EXPECT_EQ(r.err(), "\n\n\tSorting Table of Contents.....");
    // the table stays in the sorted order
    EXPECT_EQ(r.ctx.model.toc.entries[1].text, "alpha()");
}

TEST(TocPrint, PageBreaks) {
    TocRun r;
    r.ctx.settings.options.sort_by_name = 0;
    r.ctx.doc.page.page_limit = 8;
    r.entry(module_a, 0, 0);
    for (int i = 1; i <= 7; ++i) r.entry("f" + std::to_string(i) + "()", i, i);
    r.entry(module_b, 0, 0);
    r.entry("f8()", 9, 8);
    zeb::print_toc(r.ctx.doc);

    // Right for one-digit i only: "f1()" is 4 characters, and 20 + 4 + 1 + 44 ends the dots in
    // column 69. A longer name would need fewer dots.
    auto line = [](int i, int page) {
        return sp(20) + "f" + std::to_string(i) + "() " + dots(44) + " " + std::to_string(page) +
               "\n";
    };
    // heading 3, module 6 (its three lines), entries 7 8; the third makes
    // 9 > 8: new page; the third is printed at 3 and counts no line; 4 5 6 7
    // follow, and the second module (7 + 5 > 8) starts a new page
    const std::string expected = toc_heading + module_a + line(1, 1) + line(2, 2) + "\f" +
                                 toc_heading + line(3, 3) + line(4, 4) + line(5, 5) + line(6, 6) +
                                 line(7, 7) + "\f" + toc_heading + module_b + line(8, 9) + "\f";
    EXPECT_EQ(r.out(), expected);
}

TEST(TocPrint, PageTestBeforeAModuleHeading) {
    auto line = [](const char* text, int page) {
        // The 4 is the length of "f1()", so the text passed in must have that length. Blanks, text
        // and dots make 68 columns, and the blank between text and dots brings the last dot to
        // column 69.
        return sp(20) + text + " " + dots(68 - 20 - 4) + " " + std::to_string(page) + "\n";
    };
    struct Case {
        // The test asks for 5 lines although a module heading takes 3. With a limit of 11, 7 + 3
        // would still fit, but 7 + 5 = 12 doesn't, so a heading is not left at the foot of a page
        // with hardly any room for entries.
        int page_limit;
        std::string expected;
    };
    // before the second heading 7 lines are counted (heading 3, module 3,
    // f1): 7 + 5 > 11, not > 12
    const Case cases[] = {
        {11, toc_heading + module_a + line("f1()", 1) + "\f" + toc_heading + module_b +
                 line("f2()", 2) + "\f"},
        {12, toc_heading + module_a + line("f1()", 1) + module_b + line("f2()", 2) + "\f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page_limit);
        TocRun r;
        r.ctx.settings.options.sort_by_name = 0;
        r.ctx.doc.page.page_limit = c.page_limit;
        r.entry(module_a, 0, 0);
        r.entry("f1()", 1, 1);
        r.entry(module_b, 0, 0);
        r.entry("f2()", 2, 2);
        zeb::print_toc(r.ctx.doc);
        EXPECT_EQ(r.out(), c.expected);
    }
}

TEST(TocPrint, WithoutPrinterCodes) {
    TocRun r;
    r.ctx.settings.options.sort_by_name = 0;
    r.ctx.settings.options.printer_codes = 0;
    r.ctx.doc.page.page_limit = 5;
    r.entry(module_a, 0, 0);  // 3 + 5 > 5: begin_page, which does nothing at 3
    r.entry("f()", 1, 1);     // 6 > 5: a new page, without an eject
    zeb::print_toc(r.ctx.doc);
    // With the codes off neither title nor time is written, and no form feed follows the last
    // entry either.
    const std::string heading = "\n\t\t\t\t\t\t\n\n";
    EXPECT_EQ(r.out(), heading + module_a + heading + sp(20) + "f() " + dots(45) + " 1\n");
}

// The reset string comes once, ahead of the first heading, and the profile's strings enclose the
// table's title. The module row is printed just as it was stored, with no strings added at this
// point.
TEST(TocPrint, PrinterStringsOfTheProfile) {
    TocRun r;
    r.ctx.settings.options.sort_by_name = 0;
    r.ctx.doc.page.profile = &zeb::profiles[0];
    r.entry(module_a, 0, 0);
    r.entry("f()", 2, 1);
    zeb::print_toc(r.ctx.doc);
    EXPECT_EQ(r.out(), std::string("\x1b@") + "\n\x0eTABLE of CONTENTS\x12\t\t\t\t" + stamp +
                           "\n\n" + module_a + sp(20) + "f() " + dots(45) + " 2\n" + "\x0c");
}

// The empty table is caught before anything is written: neither the reset string nor, with sorting
// left on, the progress note appears.
TEST(TocPrint, EmptyTableWritesNothing) {
    TocRun r;
    r.ctx.doc.page.profile = &zeb::profiles[0];  // not even its reset string
    zeb::print_toc(r.ctx.doc);
    EXPECT_EQ(r.out(), "");
    EXPECT_EQ(r.err(), "");
}

}  // namespace

namespace {

}  // namespace
