// --modern on a project past every limit of the default mode: 450 files,
// 1800 table-of-contents entries, 6750 call references, a header text of more
// than 500 bytes; and directories reached through symlinks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;
using namespace zebtest;

namespace {

constexpr int files = 450;

std::string file_name(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "f%03d", i % files);
    return b;
}

// fNNN.c defines fNNN_a, fNNN_b and fNNN_c; each calls the three functions
// of the next file and the first two of the one after: 15 calls a file.
void write_project(const TempDir& dir) {
    for (int i = 0; i < files; ++i) {
        std::string next = file_name(i + 1), after = file_name(i + 2), text;
        for (char k : {'a', 'b', 'c'}) {
            text += file_name(i) + "_" + k + "()\n{\n";
            for (const char* c : {"_a", "_b", "_c"}) text += "   " + next + c + "();\n";
            for (const char* c : {"_a", "_b"}) text += "   " + after + c + "();\n";
            text += "}\n\n";
        }
        dir.write(file_name(i) + ".c", text);
    }
}

struct Way {
    const char* label;
    std::vector<std::string> (*words)(const TempDir& dir);
};

std::vector<std::string> each_name(const TempDir&) {
    std::vector<std::string> w;
    for (int i = 0; i < files; ++i) w.push_back(file_name(i) + ".c");
    return w;
}

std::vector<std::string> response_file(const TempDir& dir) {
    std::string list;
    for (int i = 0; i < files; ++i) list += file_name(i) + ".c\n";
    dir.write("list.rsp", list);
    return {"-@list.rsp"};
}

std::vector<std::string> wildcard(const TempDir&) { return {"-af*.c"}; }

class ProjectLimits : public ::testing::TestWithParam<Way> {};

TEST_P(ProjectLimits, EveryFileDefinitionAndCallIsKeptAndCounted) {
    TempDir dir;
    write_project(dir);
    std::vector<std::string> args = {"--modern", "--verbose", "-t"};
    for (const std::string& w : GetParam().words(dir)) args.push_back(w);
    RunOptions opts;
    opts.cwd = dir.path();
    RunResult r = run_zeb(args, opts);
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 500);
    // 450 module entries and 1350 definitions; 15 calls in each file
    EXPECT_NE(r.err.find("Reading File #450 of 450: \" f449.c \"\n"
                         "\t\t\t\t\tTable Entries: 1800  Cross Refs: 6750\n"),
              std::string::npos);
    EXPECT_EQ(r.err.find("Printing ONLY"), std::string::npos);
    // the entry's page at the right margin of 132 columns, after dots
    EXPECT_NE(r.out.find("                    f449_c() " + std::string(99, '.') + " 450\n"),
              std::string::npos);
    // the last file's calls, past the 6143rd, are linked: file 449 uses 0 and 1
    EXPECT_NE(r.out.find("          f449.c              f000.c              f001.c\n"), std::string::npos);
    // columns of 20, five to a line beside the row's own label
    EXPECT_NE(r.out.find("          f449_c (450)        f000_a (1)          f000_b (1)          "
                         "f000_c (1)          f001_a (2)          f001_b (2)\n"),
              std::string::npos);
    // and the other way: f000_a is used by the three functions of f449.c and
    // the first three of f448.c, in the order of the calls
    EXPECT_NE(r.out.find("          f000_a (1)          f448_a (449)        f448_b (449)        "
                         "f448_c (449)        f449_a (450)        f449_b (450)\n"
                         "                              f449_c (450)\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ProjectLimits,
                         ::testing::Values(Way{"names", each_name}, Way{"response", response_file},
                                           Way{"wildcard", wildcard}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ProjectLimitsDefault, TheSameProjectStopsAtTheFileLimit) {
    TempDir dir;
    write_project(dir);
    std::vector<std::string> args = {"-t"};
    for (const std::string& w : each_name(dir)) args.push_back(w);
    RunOptions opts;
    opts.cwd = dir.path();
    RunResult r = run_zeb(args, opts);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("zeb: too many files\n"), std::string::npos);
    EXPECT_EQ(r.out, "");
}

TEST(ProjectHeader, HeaderTextOfAnyLengthIsPrintedWhole) {
    TempDir dir;
    std::string header;
    for (int i = 0; i < 12; ++i) header += "header line " + std::to_string(i) + " " +
                                           std::string(40, 'h') + "\n";
    ASSERT_GT(header.size(), 500u);
    dir.write("header.txt", header);
    dir.write("a.c", "main()\n{\n}\n");
    RunOptions opts;
    opts.cwd = dir.path();
    RunResult r = run_zeb({"--modern", "-hheader.txt", "a.c"}, opts);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("a.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: 1\n\n\n" + header +
                         "main()\n{\n}\n"),
              std::string::npos);
}

TEST(ProjectDirectories, SymlinkedDirectoriesAreNotEnteredUnlessNamed) {
    TempDir dir;
    fs::create_directories(dir.file("src/real"));
    dir.write("src/real/a.c", "alpha()\n{\n}\n");
    fs::create_directory_symlink("real", dir.file("src/link"));
    fs::create_symlink("real/a.c", dir.file("src/file_link.c"));
    RunOptions opts;
    opts.cwd = dir.path();
    RunResult r = run_zeb({"--modern", "-t", "src"}, opts);
    ASSERT_EQ(r.status, 0) << r.err;
    // a symlink to a file is read as the file; the symlinked directory is not walked
    size_t first = r.out.find("\tModule: src/file_link.c");
    size_t second = r.out.find("\tModule: src/real/a.c");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(r.out.find("src/link/"), std::string::npos);

    r = run_zeb({"--modern", "-t", "src/link"}, opts);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\tModule: src/link/a.c"), std::string::npos);
}

TEST(ProjectDirectories, DefaultModeReportsADirectoryAsAFileItCannotOpen) {
    TempDir dir;
    fs::create_directories(dir.file("src"));
    dir.write("src/a.c", "alpha()\n{\n}\n");
    RunOptions opts;
    opts.cwd = dir.path();
    RunResult r = run_zeb({"-t", "src"}, opts);
    EXPECT_EQ(r.status, 1);  // an input that cannot be listed
    EXPECT_NE(r.err.find("zeb: Can't open file \"src\"\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Module:"), std::string::npos);
}

}  // namespace
