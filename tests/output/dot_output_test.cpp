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


}  // namespace
