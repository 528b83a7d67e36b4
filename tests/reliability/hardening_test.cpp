// Attacks from outside on the built binary, each with the tool that makes
// it: a file-size limit (ulimit -f), failing reads of a source file and of
// the spool (strace fault injection), an address-space limit (ulimit -v) and
// malformed SOURCE_DATE_EPOCH values. Each test checks the message, the
// status and that no spool file is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/run_binary.h"

using namespace zebtest;

namespace {

struct ShellResult {
    int status = -1;  // exit status of the script, -1 when it did not exit
    std::string out, err;
};

// Runs a bash script in dir with the binary's path in $ZEB and the clock
// pinned; standard output and error are caught outside dir, so that dir
// holds only what the run leaves.
ShellResult run_script(const std::string& script, const std::string& dir) {
    TempDir caught;
    std::ofstream(caught.file("script")) << script;
    const std::string cmd = "cd '" + dir + "' && ZEB='" + binary_path() +
                            "' SOURCE_DATE_EPOCH=0 TZ=UTC LC_ALL=C bash '" +
                            caught.file("script") + "' </dev/null >'" + caught.file("out") +
                            "' 2>'" + caught.file("err") + "'";
    int st = std::system(cmd.c_str());
    ShellResult r;
    if (st != -1 && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    r.out = read_file(caught.file("out"));
    r.err = read_file(caught.file("err"));
    return r;
}

bool have(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string numbered_lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "x = step(" + std::to_string(i) + ");  /* line */\n";
    return s;
}

// n lines too long for the page: each is printed as two, which --modern's
// spool holds whole (the lines a file has ready as they print it only
// points at).
std::string long_lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "x = step(" + std::to_string(i) + "); /*" + std::string(140, '-') + "*/\n";
    return s;
}

// n definitions: a short listing, but a long table of contents and maps.
std::string many_functions(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "int f" + std::to_string(i) + "(x)\n{\n}\n";
    return s;
}

// Under a limit of memory the loader could not map the program or set up
// its first thread (status 127): the program never ran. (Unused under the
// sanitizers, whose runs skip the limits.)
[[maybe_unused]] bool the_loader_gave_up(const std::string& err) {
    return err.find("error while loading shared libraries") != std::string::npos ||
           err.find("cannot allocate TLS data structures for initial thread") != std::string::npos;
}

const std::string kBanner =
    "\n\nZEB - A  C  Source Code Printing and Cross Reference Utility\nVersion 3.4  May 1990\n\n";

// ---------------------------------------------------------------------------
// A file-size limit: the writes fail and are reported as such.

TEST(Hardening, FileSizeLimitOnTheSpoolIsAFailedWrite) {
    TempDir t;
    t.write("big.c", numbered_lines(8000));  // about 300 KB of listing
    ShellResult r = run_script("ulimit -f 64\nexec \"$ZEB\" big.c > /dev/null\n", t.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ends_with(r.err, binary_path() + ": Can't write temp file!\n")) << r.err;
    EXPECT_EQ(t.list(), std::vector<std::string>{"big.c"}) << "the spool file was left";
}

// --modern writes the first megabytes of its spool itself and the rest on a
// thread of its own: a write that fails on either is the run's, reported
// once, and the spool is removed.
TEST(Hardening, FileSizeLimitOnAModernSpoolIsAFailedWrite) {
    struct Case {
        const char* where;
        int lines;
        const char* limit;  // in blocks of 1 KiB
    };
    const Case cases[] = {
        {"written in place", 1000, "64"},
        {"written by its thread", 60000, "8192"},  // about 10 MB of listing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TempDir t;
        t.write("big.c", long_lines(c.lines));
        t.write("b.c", "int f(void)\n{\n}\n");
        ShellResult r = run_script(std::string("ulimit -f ") + c.limit +
                                       "\nTMPDIR=. exec \"$ZEB\" --modern big.c b.c > /dev/null\n",
                                   t.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, binary_path() + ": Can't write temp file!\n");
        EXPECT_EQ(t.list(), (std::vector<std::string>{"b.c", "big.c"})) << "the spool file was left";
    }
}

// The spool of a --modern run of many files points at the lines a file
// read ahead had ready, and its copy reads the file again: a file changed
// between its listing and the copy is found out (it is not the version
// listed), and the run ends with a message and status 1 rather than mix
// two versions. Standard
// output is a FIFO, read only in part until the file has changed: once its
// first bytes come, every file has been read; and with the table of
// contents and the maps far larger than the pipe holds, the copy cannot
// have begun.
TEST(Hardening, AFileChangedBeforeTheListingIsCopiedEndsTheRun) {
    TempDir t;
    t.write("a.c", many_functions(3000));  // a table and maps of some 300 KB
    t.write("b.c", numbered_lines(2000));
    std::vector<std::string> names{"a.c", "b.c"};
    for (int i = 0; i < 1100; ++i) {  // (a run of many files)
        names.push_back("f" + std::to_string(1000 + i) + ".c");
        t.write(names.back(), "int f" + std::to_string(i) + "(void)\n{\n}\n");
    }
    ShellResult r = run_script("mkfifo out\n"
                               "\"$ZEB\" --modern *.c > out & zeb=$!\n"
                               "exec 3< out\n"
                               "head -c 1000 <&3 > /dev/null\n"
                               "echo 'int changed(void) { }' >> b.c\n"
                               "cat <&3 > rest\n"
                               "wait $zeb\n"
                               "echo \"status $?\"\n"
                               "rm out\n",
                               t.path());
    EXPECT_EQ(r.out, "status 1\n");
    EXPECT_EQ(r.err, binary_path() + ": \"b.c\" changed while it was listed\n");
    names.push_back("rest");
    EXPECT_EQ(t.list(), names) << "the spool file was left";
}

TEST(Hardening, FileSizeLimitOnTheDocumentIsAWriteError) {
    TempDir t;
    TempDir out;
    t.write("many.c", many_functions(1000));  // a listing of about 20 KB, a document of 200
    ShellResult r = run_script("ulimit -f 64\nexec \"$ZEB\" many.c > '" + out.file("doc") +
                                   "'\n",
                               t.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ends_with(r.err, binary_path() + ": write error (1)\n")) << r.err;
    EXPECT_EQ(t.list(), std::vector<std::string>{"many.c"}) << "the spool file was left";
}

// The PDF's first megabyte is written by the thread that draws it, the rest
// by a thread of the writer's own: a limit met anywhere, even in its last
// bytes, is a failed write of the PDF, and no part of it is left.
TEST(Hardening, FileSizeLimitOnAPdfIsAFailedWriteWhereverItFalls) {
    std::string calls;  // a PDF of megabytes, most of it links
    for (int i = 0; i < 3000; ++i)
        calls += "int f" + std::to_string(i) + "(int x)\n{\n    return f" +
                 std::to_string(i * 7 % 3000) + "(x) + " + std::to_string(i) + ";\n}\n";
    TempDir whole;
    whole.write("calls.c", calls);
    ShellResult made = run_script(
        "\"$ZEB\" --modern --pdf=o.pdf calls.c && exec \"$ZEB\" --modern calls.c > doc\n",
        whole.path());
    ASSERT_EQ(made.status, 0) << made.err;
    const size_t kib = read_file(whole.file("o.pdf")).size() / 1024;
    const size_t text_kib = read_file(whole.file("doc")).size() / 1024 + 1;
    ASSERT_GT(kib, 3072u) << "the PDF is to pass its first megabyte well";
    ASSERT_LT(text_kib, 1000u) << "the text (a file of the run too) is to fit below the limits";
    struct Case {
        const char* where;
        size_t limit;  // in blocks of 1 KiB
    };
    const Case cases[] = {
        {"in its first megabyte", (text_kib + 1024) / 2},
        {"in its middle", kib / 2},
        {"in its last bytes", kib - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TempDir t;
        t.write("calls.c", calls);
        ShellResult r = run_script("ulimit -f " + std::to_string(c.limit) +
                                       "\nTMPDIR=. exec \"$ZEB\" --modern --pdf=o.pdf calls.c > /dev/null\n",
                                   t.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(ends_with(r.err, binary_path() + ": Can't write PDF file \"o.pdf\": File too large\n"))
            << r.err;
        EXPECT_EQ(t.list(), std::vector<std::string>{"calls.c"}) << "a part of the PDF was left";
    }
}

// ---------------------------------------------------------------------------
// Reads that fail, injected by strace.

TEST(Hardening, ReadErrorOnASourceEndsItsListingAndTheRunFails) {
    if (!have("strace")) GTEST_SKIP() << "strace is missing: read errors cannot be injected";
    TempDir t;
    const int lines = 4000;  // about 150 KB: the third read of 32767 bytes fails
    t.write("big.c", numbered_lines(lines));
    t.write("b.c", "int f(x)\n{\n}\n");
    ShellResult r = run_script(
        "exec strace -o /dev/null -e inject=read:error=EIO:when=3 -P big.c \"$ZEB\" -n big.c "
        "b.c\n",
        t.path());
    EXPECT_EQ(r.status, 1);
    const std::string want_err =
        kBanner + "\nReading File #  1 of   2: \" big.c \"" + binary_path() +
        ": read error on file \"big.c\"\n" +
        "\n\t\t\t\t\tTable Entries:    1  Cross Refs:    0" +
        "\nReading File #  2 of   2: \" b.c \"" +
        "\n\t\t\t\t\tTable Entries:    3  Cross Refs:    0\n" +
        "\n\n\tSorting Table of Contents....." + "\n\n\tLinking Cross References.....\n\n";
    // strace's own note on the path comes first
    EXPECT_TRUE(ends_with(r.err, want_err)) << r.err;
    // big.c is listed up to where the read failed: two buffers of 32767 bytes
    const std::string text = numbered_lines(lines);
    const size_t read_whole = 2 * 32767;
    const std::string last_whole_line = text.substr(0, text.rfind('\n', read_whole - 1));
    const std::string last = last_whole_line.substr(last_whole_line.rfind('\n') + 1);
    EXPECT_NE(r.out.find("]  " + last + "\n"), std::string::npos) << "listed up to the failure";
    EXPECT_EQ(r.out.find("step(" + std::to_string(lines) + ")"), std::string::npos)
        << "nothing after the failure";
    EXPECT_NE(r.out.find("\nb.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: "), std::string::npos)
        << "the next file is listed";
    EXPECT_EQ(t.list(), (std::vector<std::string>{"b.c", "big.c"})) << "the spool file was left";
}

TEST(Hardening, ReadErrorOnTheSpoolEndsTheCopy) {
    if (!have("strace")) GTEST_SKIP() << "strace is missing: read errors cannot be injected";
    TempDir t;
    t.write("a.c", "int f(x)\n{\n\tg(x);\n}\n");
    // The kernel copy is made to fail, so the copy reads the spool; the
    // read to fail is the first one after that, counted in a first run.
    ShellResult count = run_script(
        "strace -o trace -e trace=read,sendfile -e inject=sendfile:error=EIO \"$ZEB\" a.c "
        ">/dev/null 2>&1\n"
        "awk '/^sendfile/ { print n + 1; exit } /^read/ { n++ }' trace\n"
        "rm trace\n",
        t.path());
    ASSERT_EQ(count.status, 0);
    const int nth = std::atoi(count.out.c_str());
    ASSERT_GT(nth, 0) << "no kernel copy seen: " << count.out << count.err;
    ShellResult r = run_script("exec strace -o /dev/null -e trace=read,sendfile "
                               "-e inject=sendfile:error=EIO -e inject=read:error=EIO:when=" +
                                   std::to_string(nth) + " \"$ZEB\" a.c\n",
                               t.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ends_with(r.err, "\n\tLinking Cross References.....\n\n" + binary_path() +
                                     ": Can't read temp file!\n"))
        << r.err;
    EXPECT_NE(r.out.find("PROCEDURE CROSS REFERENCE MAP"), std::string::npos);
    EXPECT_EQ(r.out.find("\tPage: 1"), std::string::npos) << "no byte of the listing";
    EXPECT_EQ(t.list(), std::vector<std::string>{"a.c"}) << "the spool file was left";
}

// ---------------------------------------------------------------------------
// Out of address space, from the first allocation on.

TEST(Hardening, EveryAddressSpaceLimitEndsWithTheMemoryMessageOrTheDocument) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need far more address space than the limits tried";
#else
    TempDir t;
    t.write("a.c", "int f(x)\n{\n\tg(x);\n}\n");
    ShellResult whole = run_script("exec \"$ZEB\" a.c\n", t.path());
    ASSERT_EQ(whole.status, 0);
    int memory_messages = 0, documents = 0;
    for (int kib = 1500; kib <= 8000; kib += 100) {
        SCOPED_TRACE("ulimit -v " + std::to_string(kib));
        ShellResult r = run_script("ulimit -v " + std::to_string(kib) + "\nexec \"$ZEB\" a.c\n",
                                   t.path());
        if (r.status == 127) {
            EXPECT_TRUE(the_loader_gave_up(r.err)) << r.err;
        } else if (r.status == 1) {
            EXPECT_TRUE(ends_with(r.err, "\nMemory Allocation Error\n")) << r.err;
            ++memory_messages;
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, whole.out);
            ++documents;
        }
        EXPECT_EQ(t.list(), std::vector<std::string>{"a.c"}) << "the spool file was left";
    }
    EXPECT_GT(memory_messages, 0) << "no limit was tight enough to be tried";
    EXPECT_GT(documents, 0) << "no limit was loose enough for a run";
#endif
}

// The same with a PDF (and other outputs), whose writer loads Cairo: every
// limit ends with the PDF or with the memory message, never by a signal or
// another message, and leaves no spool and no temporary output.
TEST(Hardening, EveryAddressSpaceLimitWithAPdfEndsWithTheMemoryMessageOrThePdf) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need far more address space than the limits tried";
#else
    struct Case {
        const char* what;
        const char* args;
        int files;  // f0.c ... of that many
        int from, to, step;  // the limits, in KiB
    };
    const Case cases[] = {
        {"one file", "--pdf=o.pdf f*.c", 1, 4096, 40960, 512},
        {"300 files, --modern, with JSON", "--modern --pdf=o.pdf --json=o.json f*.c", 300, 16384,
         49152, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        std::vector<std::string> inputs;
        for (int f = 0; f < c.files; ++f) {
            const std::string n = std::to_string(f);
            t.write("f" + n + ".c", "int f" + n + "(int x)\n{\n\treturn g" + n + "(x) + f" +
                                        std::to_string(f + 1) + "(x);\n}\n");
            inputs.push_back("f" + n + ".c");
        }
        std::sort(inputs.begin(), inputs.end());
        int memory_messages = 0, documents = 0;
        for (int kib = c.from; kib <= c.to; kib += c.step) {
            SCOPED_TRACE("ulimit -v " + std::to_string(kib));
            ShellResult r = run_script("ulimit -v " + std::to_string(kib) + "\nexec \"$ZEB\" " +
                                           c.args + "\n",
                                       t.path());
            std::vector<std::string> left = t.list();
            left.erase(std::remove_if(left.begin(), left.end(),
                                      [](const std::string& n) { return n.ends_with(".c"); }),
                       left.end());
            if (r.status == 127) {
                EXPECT_TRUE(the_loader_gave_up(r.err)) << r.err;
                EXPECT_EQ(left, std::vector<std::string>{});
            } else if (r.status == 1) {
                EXPECT_TRUE(ends_with(r.err, "\nMemory Allocation Error\n")) << r.err;
                EXPECT_EQ(left, std::vector<std::string>{}) << "a spool or an output was left";
                ++memory_messages;
            } else {
                ASSERT_EQ(r.status, 0) << r.err;
                EXPECT_EQ(read_file(t.file("o.pdf")).substr(0, 5), "%PDF-");
                EXPECT_EQ(left.size(), std::string(c.args).find("--json") != std::string::npos ? 2u : 1u);
                ++documents;
            }
        }
        EXPECT_GT(memory_messages, 0) << "no limit was tight enough to be tried";
        EXPECT_GT(documents, 0) << "no limit was loose enough for a run";
    }
#endif
}

// Threads take address space of their own: under a limit of it a run makes
// none, and ends as the same run on one processor does, whatever the limit.
TEST(Hardening, UnderAnAddressSpaceLimitARunIsThatOfOneProcessor) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need far more address space than the limits tried";
#else
    if (!have("taskset")) GTEST_SKIP() << "taskset is missing: no run on one processor";
    TempDir t;
    std::string names;
    for (int f = 0; f < 12; ++f) {
        const std::string name = "f" + std::to_string(f) + ".c";
        t.write(name, many_functions(200 + 40 * f));
        names += " " + name;
    }
    for (const char* modern : {"", "--modern "}) {
        for (int kib = 8000; kib <= 40000; kib += 4000) {
            SCOPED_TRACE(std::string(modern) + "ulimit -v " + std::to_string(kib));
            const std::string limit = "ulimit -v " + std::to_string(kib) + "\n";
            ShellResult r = run_script(limit + "exec \"$ZEB\" " + modern + names + "\n", t.path());
            ShellResult one =
                run_script(limit + "exec taskset -c 0 \"$ZEB\" " + modern + names + "\n", t.path());
            EXPECT_EQ(r.status, one.status);
            EXPECT_EQ(r.err, one.err);
            EXPECT_TRUE(r.out == one.out) << "the documents differ";
        }
    }
#endif
}

// ---------------------------------------------------------------------------
// SOURCE_DATE_EPOCH: a malformed value is refused before anything is done.

TEST(Hardening, MalformedSourceDateEpochIsRefused) {
    for (const char* value : {"67768036191676799", "253402300800", "-1", "+1", " 1", "1 ",
                              "12abc", "0x10", "1.5", "99999999999999999999999"}) {
        SCOPED_TRACE(value);
        TempDir t;
        t.write("a.c", "int f(x)\n{\n}\n");
        RunOptions o;
        o.cwd = t.path();
        o.env["SOURCE_DATE_EPOCH"] = value;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"a.c"}, std::vector<std::string>{}}) {
            RunResult r = run_zeb(args, o);  // before the usage screen too
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "zeb: SOURCE_DATE_EPOCH is not a valid time\n");
            EXPECT_EQ(r.out, "");
        }
        // the checks of the command line come first
        RunResult help = run_zeb({"--version"}, o);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out, "zeb 3.4.0\n");
        RunResult bad = run_zeb({"--bogus"}, o);
        EXPECT_EQ(bad.status, 1);
        EXPECT_EQ(bad.err.find("SOURCE_DATE_EPOCH"), std::string::npos);
        EXPECT_EQ(t.list(), std::vector<std::string>{"a.c"});
    }
}

TEST(Hardening, SourceDateEpochUpToTheEndOf9999) {
    struct Case {
        const char* value;
        const char* time;
    } cases[] = {
        {"253402300799", "Fri Dec 31 23:59:59 9999"},
        {"0", "Thu Jan 01 00:00:00 1970"},
        {"00000000951782400", "Tue Feb 29 00:00:00 2000"},
    };
    for (const Case& c : cases) {
        TempDir t;
        t.write("a.c", "x;\n");
        RunOptions o;
        o.cwd = t.path();
        o.env["SOURCE_DATE_EPOCH"] = c.value;
        RunResult r = run_zeb({"a.c"}, o);
        EXPECT_EQ(r.status, 0) << c.value;
        EXPECT_NE(r.out.find(std::string("\na.c\t\t\t\t") + c.time + "\tPage: 1\n"),
                  std::string::npos)
            << c.value;
    }
    // empty counts as unset: the time now, no complaint
    TempDir t;
    t.write("a.c", "x;\n");
    RunOptions o;
    o.cwd = t.path();
    o.env["SOURCE_DATE_EPOCH"] = "";
    RunResult r = run_zeb({"a.c"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.find("SOURCE_DATE_EPOCH"), std::string::npos);
}

}  // namespace
