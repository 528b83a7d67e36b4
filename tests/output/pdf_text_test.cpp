/*
 * Checks how printed bytes become characters and columns, and how a document is cut into pages.
 * Decoding comes first, then the laying out of a line into cells, where tabs, carriage returns and
 * overprinting are resolved, and last the page ranges worked out from marks. Expected values are
 * written out by hand, except that the count of printed columns is checked against the laid-out
 * cells themselves.
 */
#include "output/pdf_text.h"

#include <gtest/gtest.h>

namespace zeb {
namespace {

std::u32string decode_all(std::string_view s) {
    std::u32string out;
    // The loop has no step of its own: decode_character moves i past the bytes it used, so it must
    // take at least one byte a call or this never ends.
    for (size_t i = 0; i < s.size();) out += decode_character(s, i);
    return out;
}

TEST(PdfText, Utf8IsReadAsItsCharactersAndOtherBytesAsLatin1) {
    struct Case {
        std::string bytes;
        std::u32string chars;
    };
    // A refused sequence gives up only its first byte as Latin-1, and decoding resumes at the next
    // one. So f4 90 80 80 yields four characters, and the x after a lone c3 survives.
    const Case cases[] = {
        {"abc", U"abc"},
        {"Gr\xc3\xbc\xc3\x9f" "e", U"Grüße"},
        {"\xe2\x80\x94", U"—"},
        {"\xe6\x9d\xb1", U"東"},
        {"\xf0\x9f\x98\x80", U"\U0001F600"},
        {"caf\xe9", U"café"},                     // a Latin-1 byte
        {"\xc3", U"\u00c3"},                      // a sequence cut short at the end
        {"\xc3x", U"\u00c3x"},                    // a lead byte without its continuation
        {"\xc0\xaf", U"\u00c0\u00af"},            // an overlong form
        {"\xed\xa0\x80", U"\u00ed\u00a0\u0080"},  // a surrogate
        {"\xf4\x90\x80\x80", U"\u00f4\u0090\u0080\u0080"},  // past U+10FFFF
        {"\x80", U"\u0080"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.chars) << c.bytes;
}

TEST(PdfText, Utf8RoundTrips) {
    // The literals are split before the e because it is a hex digit and would be read as part of
    // the \x9f escape.
    EXPECT_EQ(to_utf8("Gr\xc3\xbc\xc3\x9f" "e \xe6\x9d\xb1"), "Gr\xc3\xbc\xc3\x9f" "e \xe6\x9d\xb1");
    EXPECT_EQ(to_utf8("caf\xe9"), "caf\xc3\xa9");
}

std::u32string text_of(const std::vector<Cell>& cells) {
    std::u32string s;
    for (const Cell& c : cells) s += c.ch;
    return s;
}

TEST(PdfText, LinesAreLaidOutAsATerminalShowsThem) {
    struct Case {
        std::string line;
        std::u32string shown;
    };
    // Tab stops are eight columns apart: after "a" a tab fills seven columns, but after eight
    // characters it fills eight more. In the last case x lands on column 2 and replaces the c.
    const Case cases[] = {
        {"a\tb", U"a       b"},
        {"12345678\tx", U"12345678        x"},
        {"\t\tx", U"                x"},
        {"\x0c" "page", U"page"},          // a form feed takes no column
        {"\xc3\xa9t\xc3\xa9", U"été"},     // one column a character
        {"int main\rint main(x)", U"int main(x)"},
        {"abc\r  x", U"abx"},              // a blank printed over a letter leaves it
    };
    // One vector serves all the lines, so cells left over from a longer line would fail the next
    // case.
    std::vector<Cell> cells;
    for (const Case& c : cases) {
        lay_out_line(c.line, cells);
        EXPECT_EQ(text_of(cells), c.shown) << c.line;
    }
}

TEST(PdfText, ThePrintedColumnsAreThoseOfTheLaidOutLine) {
    const char* lines[] = {"", "   ", "a\tb", "abc   ", "\t\t", "ab\rabcd", "abcdef\rx",
                           "\xc3\xa9t\xc3\xa9 \x0c", "caf\xe9" "\t", "  x  \r    ", "\x01\x02" "ab"};
    std::vector<Cell> cells;
    for (const char* line : lines) {
        lay_out_line(line, cells);
        size_t n = cells.size();
        while (n > 0 && cells[n - 1].ch == U' ') --n;
        // Trailing blanks don't count, but overprinted text does: "abcdef\rx" still has 6 columns,
        // and "  x  \r    " has 3.
        EXPECT_EQ(printed_columns(line), n) << line;
    }
}

TEST(PdfText, DoubleStruckColumnsAreMarkedAndKeepTheirBytes) {
    std::vector<Cell> cells;
    lay_out_line("ab\rab(c)", cells);
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_TRUE(cells[0].struck);
    EXPECT_TRUE(cells[1].struck);
    EXPECT_FALSE(cells[2].struck);
    // Bytes 0 and 1 hold the first "ab" and byte 2 the return, so the second a is byte 3 and the
    // closing parenthesis byte 7.
    EXPECT_EQ(cells[0].byte, 3u);  // the character printed last
    EXPECT_EQ(cells[4].byte, 7u);
}

TEST(PdfText, PagesRunFromMarkToMarkTheListingAfterTheFrontSections) {
    // the listing (spool) was written first, the front sections after it
    std::vector<PageMark> marks(4);
    marks[0].stream = DocStream::spool, marks[0].offset = 0, marks[0].body_offset = 5;
    marks[1].stream = DocStream::spool, marks[1].offset = 100, marks[1].body_offset = 105;
    marks[2].stream = DocStream::front, marks[2].offset = 0, marks[2].body_offset = 3;
    marks[3].stream = DocStream::front, marks[3].offset = 40, marks[3].body_offset = 43;
    // Spool offsets are shifted by 60, the length of the front sections: the mark at 100 begins
    // its page at 160, and the last page ends at 250.
    DocumentLayout layout{250, true, 60};
    std::vector<PageRange> pages = split_pages(marks, layout);
    ASSERT_EQ(pages.size(), 4u);
    const uint64_t begins[] = {0, 40, 60, 160}, ends[] = {40, 60, 160, 250};
    const size_t order[] = {2, 3, 0, 1};
    for (size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(pages[p].begin, begins[p]);
        EXPECT_EQ(pages[p].end, ends[p]);
        EXPECT_EQ(pages[p].mark, order[p]);
    }
    EXPECT_EQ(pages[2].body, 65u);

    // -t: the listing is not in the document
    layout = DocumentLayout{60, false, 0};
    pages = split_pages(marks, layout);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].end, 60u);
}

TEST(PdfText, APageOfBlanksAndPrinterCodesHoldsNoText) {
    EXPECT_FALSE(holds_text("\x0c\n\n  \t\r\x0c"));
    EXPECT_TRUE(holds_text("\x0c\nx"));
}

}  // namespace
}  // namespace zeb
