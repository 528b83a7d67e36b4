// Inputs that are not C at all, or C at the limits: binary data, zero bytes,
// one enormous line, nothing but braces or comment openers, more definitions
// than the table of contents holds, more calls than are recorded. Each run
// must end the way the listing rules say, quickly, in bounded memory, and
// leave no spool file.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reliability/child.h"
#include "support/run_binary.h"

namespace {

using zebrel::banner;
using zebrel::ChildOptions;
using zebrel::ChildResult;
using zebrel::count_char;
using zebrel::ends_with;
using zebrel::names_in;

// Generous: a plain build takes well under a second for any of these.
const double time_limit = zebrel::under_sanitizer() ? 60.0 : 10.0;
const long memory_limit_kib = 64 * 1024;

struct Outcome {
    ChildResult r;
    std::vector<std::string> left;  // the directory's names afterwards
};

Outcome run_on(const std::string& name, const std::string& content,
               const std::vector<std::string>& switches = {}) {
    zebtest::TempDir dir;
    dir.write(name, content);
    ChildOptions o;
    o.args = switches;
    o.args.push_back(name);
    o.cwd = dir.path();
    Outcome oc;
    oc.r = zebrel::run_child(o, time_limit);
    oc.left = names_in(dir.path());
    return oc;
}

// What every run here must do whatever its input: end by itself, soon, in
// bounded memory, with nothing but the input left in its directory.
void expect_sound(const Outcome& oc, const std::string& name) {
    EXPECT_FALSE(oc.r.timed_out) << "the run did not end";
    EXPECT_TRUE(oc.r.exited) << "killed by signal " << oc.r.term_signal;
    EXPECT_LT(oc.r.seconds, time_limit);
    if (!zebrel::under_sanitizer()) {
        EXPECT_LT(oc.r.max_rss_kib, memory_limit_kib)
            << "(the test process itself held " << oc.r.parent_rss_kib << " KiB at the fork)";
    }
    EXPECT_EQ(oc.left, std::vector<std::string>{name}) << "a spool file was left";
}

// The error stream of a run over one file that ends normally.
// piece, n times over.
std::string times(const std::string& piece, int n) {
    std::string s;
    s.reserve(piece.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) s += piece;
    return s;
}

std::string normal_err(const std::string& name, int entries, int refs) {
    char stats[64];
    std::snprintf(stats, sizeof stats, "\n\t\t\t\t\tTable Entries: %4d  Cross Refs: %4d", entries, refs);
    return banner() + "\nReading File #  1 of   1: \" " + name + " \"" + stats + "\n" +
           "\n\n\tSorting Table of Contents....." + "\n\n\tLinking Cross References.....\n\n";
}

// The heading of a numbered listing page of a file named like `name`, with
// the pinned clock; the title takes 6 - (3 * length + 7) / 8 tabs.
std::string listing_heading(const std::string& name, int page) {
    int tabs = 6 - (3 * static_cast<int>(name.size()) + 7) / 8;
    return "\n" + name + std::string(tabs > 0 ? static_cast<size_t>(tabs) : 0, '\t') +
           "Thu Jan 01 00:00:00 1970\tPage: " + std::to_string(page) + "\n\n\n";
}

std::string random_bytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

// The error stream of a normal run whose two counts are not known in
// advance: everything else about it is.
void expect_normal_err_any_counts(const std::string& err, const std::string& name) {
    const std::string head = banner() + "\nReading File #  1 of   1: \" " + name + " \"" +
                             "\n\t\t\t\t\tTable Entries: ";
    const std::string tail = "\n\n\n\tSorting Table of Contents....."
                             "\n\n\tLinking Cross References.....\n\n";
    ASSERT_EQ(err.substr(0, head.size()), head);
    ASSERT_TRUE(ends_with(err, tail)) << err;
    // "%4d  Cross Refs: %4d" between the two
    std::string middle = err.substr(head.size(), err.size() - head.size() - tail.size());
    ASSERT_GE(middle.size(), 4u + 14u + 4u) << middle;
    EXPECT_EQ(middle.substr(4, 14), "  Cross Refs: ") << middle;
}

TEST(BadInput, RandomBytes) {
    for (const std::vector<std::string>& sw :
         {std::vector<std::string>{}, std::vector<std::string>{"-n", "-x", "-d", "-w20", "-l10"}}) {
        Outcome oc = run_on("noise.bin", random_bytes(256 * 1024, 8), sw);
        expect_sound(oc, "noise.bin");
        EXPECT_EQ(oc.r.exit_status, 0);
        expect_normal_err_any_counts(oc.r.err, "noise.bin");
        // A line ends at its first zero byte: none reaches the document.
        EXPECT_EQ(oc.r.out.find('\0'), std::string::npos);
        EXPECT_TRUE(ends_with(oc.r.out, "\f"));
    }
}

TEST(BadInput, ZeroBytes) {
    // 100,000 zero bytes and no newline: read as 393 pieces of at most 255
    // characters, each ending at once at its first zero byte, so 393 empty
    // lines; 53 lines fit under a heading on a 60-line page (page limit 56),
    // so 7 full pages and 22 lines on the eighth, then the final eject.
    Outcome oc = run_on("nul.c", std::string(100000, '\0'));
    expect_sound(oc, "nul.c");
    EXPECT_EQ(oc.r.exit_status, 0);
    EXPECT_EQ(oc.r.err, normal_err("nul.c", 1, 0));
    std::string listing;
    for (int page = 1; page <= 8; ++page)
        listing += "\f" + listing_heading("nul.c", page) + std::string(page < 8 ? 53 : 22, '\n');
    listing += "\f";
    EXPECT_TRUE(ends_with(oc.r.out, "\f" + listing)) << "the listing is not 393 empty lines";
    EXPECT_EQ(oc.r.out.find('\0'), std::string::npos);
}

TEST(BadInput, TenMegabyteLine) {
    // One line of 10 MiB, without a newline: every 'x' is listed exactly once
    // (pieces of 255 characters, wrapped at blanks, which alone are dropped).
    std::string line;
    line.reserve(10u << 20);
    for (int i = 0; i < (1 << 20); ++i) line += "xxxxxxxxx ";
    Outcome oc = run_on("long.c", line);
    expect_sound(oc, "long.c");
    EXPECT_EQ(oc.r.exit_status, 0);
    EXPECT_EQ(oc.r.err, normal_err("long.c", 1, 0));
    EXPECT_EQ(count_char(oc.r.out, 'x'), 9u << 20);
}

TEST(BadInput, OnlyOpeningBraces) {
    Outcome oc = run_on("open.c", std::string(1000000, '{'));
    expect_sound(oc, "open.c");
    EXPECT_EQ(oc.r.exit_status, 0);
    EXPECT_EQ(oc.r.err, normal_err("open.c", 1, 0));
    EXPECT_EQ(count_char(oc.r.out, '{'), 1000000u);
}

TEST(BadInput, OnlyClosingBraces) {
    Outcome oc = run_on("close.c", std::string(1000000, '}'));
    expect_sound(oc, "close.c");
    EXPECT_EQ(oc.r.exit_status, 0);
    EXPECT_EQ(oc.r.err, normal_err("close.c", 1, 0));
    EXPECT_EQ(count_char(oc.r.out, '}'), 1000000u);
}

TEST(BadInput, OnlyCommentOpeners) {
    Outcome oc = run_on("comment.c", times("/*", 500000));
    expect_sound(oc, "comment.c");
    EXPECT_EQ(oc.r.exit_status, 0);
    EXPECT_EQ(oc.r.err, normal_err("comment.c", 1, 0));
    EXPECT_EQ(count_char(oc.r.out, '/'), 500000u);
    EXPECT_EQ(count_char(oc.r.out, '*'), 500000u);
}

TEST(BadInput, OnlyCommentOpenersOnLines) {
    // The same as lines: a comment that never closes, over 100,000 lines,
    // holds no definition and no call.
    Outcome oc = run_on("lines.c", times("/* f(x)\n", 100000));
    expect_sound(oc, "lines.c");
    EXPECT_EQ(oc.r.exit_status, 0);
    EXPECT_EQ(oc.r.err, normal_err("lines.c", 1, 0));
}

TEST(BadInput, HundredThousandDefinitionsAtFileLevel) {
    // "f(x)" alone at file level is a definition. The module entry and 1023
    // of them fill the table of 1024; the next one is the 1025th entry.
    Outcome oc = run_on("defs.c", times("f(x)\n", 100000));
    expect_sound(oc, "defs.c");
    EXPECT_EQ(oc.r.exit_status, 1);
    EXPECT_EQ(oc.r.err, banner() + "\nReading File #  1 of   1: \" defs.c \"" +
                            "zeb: too many table of contents entries\n");
    EXPECT_EQ(oc.r.out, "") << "a document was written for a run that failed";
}

TEST(BadInput, MoreCallsThanAreRecorded) {
    // 7000 calls in main's body: 6143 are recorded, the rest are dropped
    // without a word, and all 7000 lines are still listed.
    std::string s = "g(y)\n{\n}\nmain()\n{\n" + times("\tg(1);\n", 7000) + "}\n";
    Outcome oc = run_on("calls.c", s);
    expect_sound(oc, "calls.c");
    EXPECT_EQ(oc.r.exit_status, 0);
    EXPECT_EQ(oc.r.err, normal_err("calls.c", 3, 6143));
    size_t listed = 0;
    for (size_t p = oc.r.out.find("\n   g(1);\n"); p != std::string::npos;
         p = oc.r.out.find("\n   g(1);\n", p + 1))
        ++listed;
    EXPECT_EQ(listed, 7000u);
}

}  // namespace
