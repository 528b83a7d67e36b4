#include <gtest/gtest.h>

#include "input/response_file.h"

namespace {

TEST(ResponseFileWord, FirstBlankSeparatedWordWithoutTheLineEnd) {
    struct Case {
        std::string piece, name;
    } cases[] = {
        {"main.c\n", "main.c"},
        {"main.c\r\n", "main.c"},
        {"  main.c  util.c\n", "main.c"},
        {"a\tb.c\n", "a\tb.c"},      // a tab is part of the name
        {"a\rb.c\n", "a\rb.c"},      // so is a carriage return that does not end the line
        {"\r\n", ""},
        {"   \n", ""},
        {"\n", ""},
        {"last.c", "last.c"},        // the last line may lack its newline
        {"x.c\r \n", "x.c\r"},       // the blank ends the name before the line end
    };
    for (const auto& c : cases) EXPECT_EQ(zeb::first_word(c.piece), c.name) << c.piece;
}

}  // namespace
