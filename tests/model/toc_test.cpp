// What a header's text tells: where the function's name starts in it, its
// bare name, and whether it declares the function static.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/toc.h"

namespace {

// ---------------------------------------------------------------- names

TEST(TocNameStart, PositionOfTheName) {
    struct Case {
        std::string text;
        size_t expected;
    };
    const Case cases[] = {
        {"int main(argc, argv)", 4},
        {"static char *copy(s)", 13},
        {"main (x)", 0},
        {"f(x)", 0},
        {"char **pp(x)", 6},
        {"int **pp(x)", 5},
        {"**x(y)", 1},
        {"*copy_name(s)", 1},
        {"char *copy_name(s)", 6},
        {"struct node *make_node (int v)", 13},
        {"int  main  (x)", 5},
        {"a (x)", 0},
        {"x(", 0},
        {"int main(argc,", 4},
        {"int *(x)", 5},
        {"(x)", 3},  // no '(' after the first character: the end of the text
        {"()", 2},
        {"", 0},
        {"main", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zeb::name_start(c.text), c.expected);
    }
}

TEST(TocFunctionNameOf, BareNameOfTheHeader) {
    struct Case {
        std::string text;
        std::string name;
    };
    const Case cases[] = {
        {"int main(argc, argv)", "main"},
        {"static char *copy(s)", "copy"},
        {"main (x)", "main"},
        {"f(x)", "f"},
        {"char **pp(x)", "*pp"},
        {"(x)", ""},
        {"   (x)", ""},
        {"int *(x)", ""},
        {"int main(argc,", "main"},
        {"f(x", "f"},
        {"x(", "x"},
        {"*copy_name(s)", "copy_name"},
        {"struct node *make_node (int v)", "make_node"},
        {"int  main  (x)", "main"},
        {"a (x)", "a"},
        {"main(void)", "main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zeb::function_name_of(c.text), c.name);
    }
}

// The bare name by the rule as stated: the text from the name on, the first
// '(' to the first ')' after it overwritten with spaces, then the spaces at
// both ends removed; on random texts of the characters that matter.
TEST(TocFunctionNameOf, AgreesWithTheRuleOnRandomTexts) {
    unsigned seed = 11;
    const char alphabet[] = "ab (*)x";
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (int len = static_cast<int>(seed % 13); len > 0; --len) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet[(seed >> 16) % 7];
        }
        seed = seed * 1103515245u + 12345u;
        std::string name = text.substr(zeb::name_start(text));
        size_t open = name.find('(');
        if (open != std::string::npos) {
            size_t close = name.find(')', open);
            size_t end = close == std::string::npos ? name.size() : close + 1;
            for (size_t i = open; i < end; ++i) name[i] = ' ';
        }
        size_t first = name.find_first_not_of(' ');
        name = first == std::string::npos
                   ? std::string()
                   : name.substr(first, name.find_last_not_of(' ') - first + 1);
        ASSERT_EQ(zeb::function_name_of(text), name) << "[" << text << "]";
    }
}

TEST(DeclaresStatic, TheWordStaticBeforeTheName) {
    const struct {
        const char* text;
        bool is_static;
    } cases[] = {
        {"static int helper(int x)", true},
        {"static\tint helper(int x)", true},
        {"int static helper(void)", true},
        {"static char *copy(s)", true},
        {"char*static_name(void)", false},
        {"int main(void)", false},
        {"int statics(void)", false},
        {"int f(static_t x)", false},    // in the parameters: not the function
        {"unstatic int g(void)", false},
        {"static(x)", false},            // the name itself
    };
    for (const auto& c : cases) EXPECT_EQ(zeb::declares_static(c.text), c.is_static) << c.text;
}

}  // namespace
