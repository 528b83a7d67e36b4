// Runs every case under tests/output/cases: a directory with the arguments
// (one a line), the input files, optional standard input, the expected
// status and standard error, optionally the expected standard output, and
// under expected/ every file the run must write, all compared byte for byte; the
// files named in `unpinned` (one a line) must be written too, their bytes
// not compared. Nothing else may be left in the directory. Without expected.stdout, standard output is the text
// document, which the cases of tests/e2e pin.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/run_binary.h"

namespace fs = std::filesystem;
using namespace zebtest;

namespace {

fs::path cases_root() { return fs::path(source_dir()) / "tests/output/cases"; }

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    if (!fs::exists(cases_root())) return names;
    for (const auto& e : fs::directory_iterator(cases_root()))
        if (e.is_directory()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> read_lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> tree(const fs::path& dir) {
    std::vector<std::string> names;
    if (!fs::exists(dir)) return names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

class OutputCase : public ::testing::TestWithParam<std::string> {};

TEST_P(OutputCase, WritesTheExpectedFiles) {
    fs::path dir = cases_root() / GetParam();
    TempDir tmp;
    if (fs::exists(dir / "files")) fs::copy(dir / "files", tmp.path(), fs::copy_options::recursive);
    std::vector<std::string> want_tree = tree(tmp.path());
    for (const std::string& name : tree(dir / "expected")) want_tree.push_back(name);
    if (fs::exists(dir / "unpinned"))
        for (const std::string& name : read_lines(dir / "unpinned")) want_tree.push_back(name);
    std::sort(want_tree.begin(), want_tree.end());
    // an expected file may be one the case begins with
    want_tree.erase(std::unique(want_tree.begin(), want_tree.end()), want_tree.end());

    RunOptions opts;
    opts.cwd = tmp.path();
    if (fs::exists(dir / "stdin")) {
        opts.stdin_data = read_file((dir / "stdin").string());
        opts.stdin_is_null = false;
    }
    RunResult r = run_zeb(read_lines(dir / "args"), opts);

    EXPECT_EQ(r.status, std::stoi(read_file((dir / "expected.status").string())));
    EXPECT_EQ(r.err, read_file((dir / "expected.stderr").string())) << "standard error";
    if (fs::exists(dir / "expected.stdout")) {
        EXPECT_EQ(r.out, read_file((dir / "expected.stdout").string())) << "standard output";
    }
    EXPECT_EQ(tree(tmp.path()), want_tree) << "the files after the run";
    for (const std::string& name : tree(dir / "expected")) {
        if (!fs::exists(tmp.file(name))) continue;  // reported above
        EXPECT_EQ(read_file(tmp.file(name)), read_file((dir / "expected" / name).string()))
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputCase, ::testing::ValuesIn(case_names()),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OutputCase);

}  // namespace
