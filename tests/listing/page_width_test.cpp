// --modern keeps every line of the document within the page width (-w):
// headings, the table of contents, the maps and the listing, on the
// examples, on files made to be wide (long names, long paths, shared
// names, long headers) and, where the benchmarks' files are at hand, on
// the main set. A line's width is what a terminal shows: tabs to the next
// multiple of 8, a UTF-8 character one column, control characters none, a
// carriage return back to the start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

using zebtest::RunOptions;
using zebtest::RunResult;
using zebtest::TempDir;

size_t width_of(std::string_view line) {
    size_t column = 0, widest = 0;
    for (unsigned char c : line) {
        if (c == '\t') column = (column / 8 + 1) * 8;
        else if (c == '\r') column = 0;
        else if (c >= 32 && c != 127 && (c & 0xC0) != 0x80) ++column;
        widest = std::max(widest, column);
    }
    return widest;
}

// The widest line of the document, and the line itself.
std::pair<size_t, std::string> widest_line(const std::string& document) {
    std::pair<size_t, std::string> widest{0, ""};
    size_t start = 0;
    while (start < document.size()) {
        size_t end = document.find('\n', start);
        if (end == std::string::npos) end = document.size();
        const std::string_view line(document.data() + start, end - start);
        if (width_of(line) > widest.first) widest = {width_of(line), std::string(line)};
        start = end + 1;
    }
    return widest;
}

TEST(PageWidth, TheMeasureOfALine) {
    EXPECT_EQ(width_of(""), 0u);
    EXPECT_EQ(width_of("abc"), 3u);
    EXPECT_EQ(width_of("a\tb"), 9u);
    EXPECT_EQ(width_of("\fab"), 2u);
    EXPECT_EQ(width_of("caf\xC3\xA9"), 4u);
    EXPECT_EQ(width_of("int main\rint main(void)"), 14u);
}

// Files that are hard to keep narrow: long paths, long function names
// (a name never is cut: each here fits the narrowest page), functions of
// one name in many files, a header longer than any page, a file name too
// long for a heading.
void write_wide_tree(const TempDir& dir) {
    const std::string deep = "a_fairly_long_directory_name/another_long_directory_name";
    std::filesystem::create_directories(dir.file(deep));
    std::filesystem::create_directories(dir.file("b_directory/nested"));
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name), std::ios::binary) << text;
    };
    std::string many;
    for (int i = 0; i < 12; ++i)
        many += "static int called_from_everywhere_number_" + std::to_string(i) + "(void) { return " +
                std::to_string(i) + "; }\n";
    many += "int a_function_with_a_rather_long_name_for_its_job(const struct configuration *cfg,\n"
            "\tunsigned long long flags, const char *const *names, int (*callback)(void *, int))\n{\n";
    for (int i = 0; i < 12; ++i) many += "\tcalled_from_everywhere_number_" + std::to_string(i) + "();\n";
    many += "\treturn shared_helper(0);\n}\n";
    write(deep + "/a_source_file_whose_name_is_long_enough_to_crowd_a_heading.c", many);
    write("b_directory/nested/shared.c",
          "static int shared_helper(int x) { return x; }\n"
          "static inline const unsigned long long int *the_longest_prefix_before_its_name(void)\n"
          "{\n\treturn 0;\n}\n"
          "int main(void)\n{\n\treturn shared_helper(1) + a_function_with_a_rather_long_name_for_its_job(0, 0, 0, 0);\n}\n");
    write("b_directory/shared.c", "int shared_helper(int x)\n{\n\treturn x + 1;\n}\n");
    write("header.txt", "A header line much longer than any page is wide, with words in it: " +
                            std::string(120, 'x') + "\nsecond line\n");
}

void expect_within(const std::vector<std::string>& args, const std::string& cwd, size_t width) {
    RunOptions opts;
    opts.cwd = cwd;
    const RunResult r = zebtest::run_zeb(args, opts);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GT(r.out.size(), 1000u);
    const auto [widest, line] = widest_line(r.out);
    EXPECT_LE(widest, width) << line;
}

TEST(PageWidth, NoLineOfTheModernDocumentIsWiderThanThePage) {
    TempDir dir;
    write_wide_tree(dir);
    const std::string examples = zebtest::source_dir() + "/examples";
    for (int width : {132, 80}) {
        SCOPED_TRACE(width);
        const std::string w = "-w" + std::to_string(width);
        expect_within({"--modern", w, "-hheader.txt", "."}, dir.path(), width);
        expect_within({"--modern", w, "-n", "-hheader.txt", "."}, dir.path(), width);
        expect_within({"--modern", w, "-@files.lst"}, examples, width);
        expect_within({"--modern", w, "-n", "-x", "-@files.lst"}, examples, width);
    }
}

// The benchmarks' main set, when bench/corpus has made it.
TEST(PageWidth, TheMainSetStaysWithinThePage) {
    const char* cache = std::getenv("ZEB_BENCH_DIR");
    const char* home = std::getenv("HOME");
    const std::string bench = cache ? cache : std::string(home ? home : "") + "/.cache/zeb-bench";
    const std::string list = bench + "/lists/main.list";
    if (!std::filesystem::exists(list)) GTEST_SKIP() << "no main set (bench/corpus makes it)";
    for (int width : {132, 80}) {
        SCOPED_TRACE(width);
        expect_within({"--modern", "-w" + std::to_string(width), "-@" + list}, bench + "/work", width);
    }
}

}  // namespace
