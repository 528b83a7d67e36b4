// Runs every case under tests/e2e/cases: a directory with the arguments, the
// input files, optional standard input and the expected standard output,
// standard error and exit status, all compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/run_binary.h"

namespace fs = std::filesystem;
using namespace zebtest;

namespace {

// Collects the test parameters; a missing root gives an empty list, and plain files there are
// skipped.
std::vector<std::string> case_names() {
    std::vector<std::string> names;
    fs::path root = fs::path(source_dir()) / "tests/e2e/cases";
    if (!fs::exists(root)) return names;
    for (const auto& e : fs::directory_iterator(root))
        if (e.is_directory()) names.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so sorting keeps the test order stable.
    std::sort(names.begin(), names.end());
    return names;
}

// Each line is one argument, so an empty line passes an empty argument and blanks need no quoting.
std::vector<std::string> read_args(const fs::path& file) {
    std::vector<std::string> args;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) args.push_back(line);
    return args;
}

// Shows where two documents first differ, with the bytes escaped.
std::string first_difference(const std::string& want, const std::string& got) {
    size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
    auto show = [&](const std::string& s) {
        std::string r;
        // The window reaches 40 bytes either side: a difference at byte 100 shows bytes 60 to 139.
        size_t from = i < 40 ? 0 : i - 40;
        for (size_t k = from; k < s.size() && k < i + 40; ++k) {
            // Unsigned, so bytes from 128 up reach the hex branch as positive values.
            unsigned char c = static_cast<unsigned char>(s[k]);
            if (c == '\n') r += "\\n";
            else if (c == '\t') r += "\\t";
            else if (c == '\f') r += "\\f";
            else if (c == '\r') r += "\\r";
            else if (c < 32 || c >= 127) {
                char b[8];
                snprintf(b, sizeof b, "\\x%02x", c);
                r += b;
            } else r += static_cast<char>(c);
        }
        return r;
    };
    return "first difference at byte " + std::to_string(i) + " (expected " +
           std::to_string(want.size()) + " bytes, got " + std::to_string(got.size()) +
           ")\n  expected: ..." + show(want) + "...\n  got:      ..." + show(got) + "...";
}

// Paths are relative to dir and sorted, so two snapshots compare directly.
std::vector<std::string> tree(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

class Case : public ::testing::TestWithParam<std::string> {};

TEST_P(Case, MatchesExpectedDocument) {
    fs::path dir = fs::path(source_dir()) / "tests/e2e/cases" / GetParam();
    TempDir tmp;
    // The run works on a copy, which leaves the case's own files untouched.
    if (fs::exists(dir / "files"))
        fs::copy(dir / "files", tmp.path(), fs::copy_options::recursive);
    // Must follow the copy, or the inputs themselves would count as leftovers.
    std::vector<std::string> before = tree(tmp.path());

    RunOptions opts;
    opts.cwd = tmp.path();
    // An empty stdin file still counts as given input, unlike an absent one.
    if (fs::exists(dir / "stdin")) {
        opts.stdin_data = read_file((dir / "stdin").string());
        opts.stdin_is_null = false;
    }
    RunResult r = run_zeb(read_args(dir / "args"), opts);

    std::string want_out = read_file((dir / "expected.stdout").string());
    std::string want_err = read_file((dir / "expected.stderr").string());
    // stoi ignores a trailing newline but throws, failing the test, when no number is there.
    int want_status = std::stoi(read_file((dir / "expected.status").string()));
    EXPECT_EQ(r.status, want_status);
    // Comparing inside EXPECT_TRUE prints the short difference instead of both whole documents.
    EXPECT_TRUE(r.out == want_out) << "standard output: " << first_difference(want_out, r.out);
    EXPECT_TRUE(r.err == want_err) << "standard error: " << first_difference(want_err, r.err);
    EXPECT_EQ(tree(tmp.path()), before) << "the run left files behind";
}

// Test names may hold only letters, digits and underscores; two directories that differ just in
// punctuation would collide.
INSTANTIATE_TEST_SUITE_P(E2E, Case, ::testing::ValuesIn(case_names()),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });
// Without this, an empty case list would make GoogleTest report a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Case);

}  // namespace
