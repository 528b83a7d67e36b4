#include "output/pdf_layout.h"

#include <gtest/gtest.h>

namespace zeb {
namespace {

TEST(PdfLayout, TheSwitchThenPapersizeThenTheFileThenA4) {
    struct Case {
        std::string option;
        const char* env;
        std::optional<std::string> file;
        std::string chosen;  // empty: refused
    };
    const Case cases[] = {
        {"", nullptr, std::nullopt, "a4"},
        {"letter", "a4", std::string("a4\n"), "letter"},
        {"A4", "letter", std::nullopt, "a4"},
        {"a3", nullptr, std::nullopt, ""},
        {"", "letter", std::string("a4\n"), "letter"},
        {"", "Letter", std::nullopt, "letter"},
        {"", "", std::string("# the default\nletter\n"), "letter"},
        {"", nullptr, std::string("  a4  \n"), "a4"},
        {"", "legal", std::nullopt, "a4"},  // a paper we have no size for
    };
    for (const Case& c : cases) {
        std::optional<Paper> p = choose_paper(c.option, c.env, c.file);
        if (c.chosen.empty()) {
            EXPECT_FALSE(p) << c.option;
        } else {
            ASSERT_TRUE(p) << c.option;
            EXPECT_EQ(p->name, c.chosen) << c.option << " " << (c.env ? c.env : "-");
        }
    }
}

TEST(PdfLayout, PapersAreLandscape) {
    EXPECT_NEAR(paper_named("a4")->width, 841.89, 0.01);
    EXPECT_NEAR(paper_named("a4")->height, 595.28, 0.01);
    EXPECT_EQ(paper_named("letter")->width, 792.0);
    EXPECT_EQ(paper_named("letter")->height, 612.0);
}

TEST(PdfLayout, TheFontIsTheLargestThatFitsTheWidestLineAndTheLongestPage) {
    const Paper a4 = *paper_named("a4");
    const double advance = 0.602;  // DejaVu Sans Mono, in font sizes
    // the default page: 132 columns, about 61 lines
    double size = fit_font_size(a4, 132, 61, advance);
    EXPECT_GT(size, 7.5);
    EXPECT_LT(size, 8.5);
    // it fits, and a tenth of a point more would not
    auto fits = [&](double s, int columns, int rows) {
        return columns * advance * s <= a4.width - 2 * page_margin + 1e-9 &&
               rows * line_spacing * s <= a4.height - 2 * page_margin + 1e-9;
    };
    EXPECT_TRUE(fits(size, 132, 61));
    EXPECT_FALSE(fits(size + 0.1, 132, 61));
    // a wide page is held by its width
    double wide = fit_font_size(a4, 250, 20, advance);
    EXPECT_TRUE(fits(wide, 250, 20));
    EXPECT_FALSE(fits(wide + 0.1, 250, 20));
    // a small page does not get letters larger than the largest size
    EXPECT_EQ(fit_font_size(a4, 10, 3, advance), largest_font_size);
}

}  // namespace
}  // namespace zeb
