#include "output/pdf_highlight.h"

#include <gtest/gtest.h>

#include "output/pdf_fonts.h"

namespace zeb {
namespace {

// The styles of a printed line, one letter a column: b bold, i italic, . plain.
std::string styles_of(ListingHighlighter& h, std::string_view row, bool numbered) {
    std::vector<Cell> cells;
    lay_out_line(row, cells);
    std::vector<unsigned> styles(cells.size(), plain);
    h.style_row(row, numbered, cells, styles);
    std::string s;
    for (size_t c = 0; c < cells.size(); ++c)
        s += cells[c].ch == U' ' ? ' ' : styles[c] == bold ? 'b' : styles[c] == italic ? 'i' : '.';
    return s;
}

TEST(PdfHighlight, KeywordsBoldCommentsAndStringsItalic) {
    ListingHighlighter h;
    EXPECT_EQ(styles_of(h, "int x = f(\"s\"); /* c */", false),
              "bbb . . ..iii.. ii i ii");
}

TEST(PdfHighlight, TheLineNumberAndTheContinuationMarkerAreNotC) {
    ListingHighlighter h;
    // "int" in the prefix would be bold if it were read as C
    EXPECT_EQ(styles_of(h, "[  12]  return 0;", true), ".  ...  bbbbbb ..");
    EXPECT_EQ(styles_of(h, "C       int", false), ".       bbb");
    EXPECT_EQ(c_text_start("[  12]  x", true), 8u);
    EXPECT_EQ(c_text_start("[  12]  x", false), 0u);
    EXPECT_EQ(c_text_start("int f\rint f(x)", false), 6u);
}

TEST(PdfHighlight, ACommentGoesOnOverTheLinesOfAFileAndNotIntoTheNext) {
    ListingHighlighter h;
    styles_of(h, "/* open", false);
    EXPECT_EQ(styles_of(h, "int still */ int", false), "iii iiiii ii bbb");
    styles_of(h, "/* open", false);
    h.begin_file();
    EXPECT_EQ(styles_of(h, "int", false), "bbb");
}

}  // namespace
}  // namespace zeb
