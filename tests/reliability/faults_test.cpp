// Faults from outside, end to end on the built binary: break signals in the
// middle of a listing, standard output closed early or on a full device, the
// spool's directory filling up or refusing files, an input that vanishes
// before its turn, a planted symlink named like a spool file, and eight runs
// at once in one directory. Each test checks the message, the status, that
// standard output holds no document passed off as whole, and that no spool
// file is left.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "reliability/child.h"
#include "support/run_binary.h"

namespace {

using zebrel::banner;
using zebrel::Child;
using zebrel::ChildOptions;
using zebrel::ChildResult;
using zebrel::ends_with;
using zebrel::eventually;
using zebrel::names_in;
using zebrel::spool_files_in;

const std::string control_break = "Control-Break hit.  Program aborting ...\n";

// A source of `functions` definitions; each calls the next and has `body`
// statement lines.
std::string make_source(const std::string& prefix, int functions, int body) {
    std::string s;
    for (int i = 0; i < functions; ++i) {
        s += "int " + prefix + std::to_string(i) + "(x)\n{\n";
        for (int j = 0; j < body; ++j)
            s += "\tx = x * 3 + " + std::to_string(j) + ";  /* step " + std::to_string(j) + " */\n";
        s += "\treturn " + prefix + std::to_string(i + 1) + "(x);\n}\n\n";
    }
    return s;
}

class IgnoreSigpipe {
public:
    IgnoreSigpipe() { old_ = std::signal(SIGPIPE, SIG_IGN); }
    ~IgnoreSigpipe() { std::signal(SIGPIPE, old_); }

private:
    void (*old_)(int);
};

// A file system mounted for the duration of a test (as root); unmounted and
// removed however the test ends.
class Mount {
public:
    Mount(const std::string& dir, const char* options, unsigned long flags) : dir_(dir) {
        ::mkdir(dir_.c_str(), 0755);
        if (::mount("tmpfs", dir_.c_str(), "tmpfs", flags, options) == 0) {
            mounted_ = true;
        } else {
            error_ = std::strerror(errno);
        }
    }
    ~Mount() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
        ::rmdir(dir_.c_str());
    }
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

private:
    std::string dir_;
    bool mounted_ = false;
    std::string error_;
};

// ---------------------------------------------------------------------------
// Break signals in the middle of a long listing.

class FaultBreakSignal : public ::testing::TestWithParam<int> {};

TEST_P(FaultBreakSignal, EndsTheRunWithItsStatusAndRemovesTheSpool) {
    const int sig = GetParam();
    IgnoreSigpipe ignore;
    zebtest::TempDir dir;
    ChildOptions o;
    o.args = {"-n"};  // the source comes on standard input
    o.cwd = dir.path();
    o.stdin_pipe = true;
    Child child(o);

    // An endless function body, fed as fast as the program takes it: the
    // input never ends before the signal, so the signal surely arrives while
    // the listing is being made.
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        std::string chunk;
        for (int i = 0; i < 200; ++i) chunk += "\tvalue = compute(value, 42);  /* keep going */\n";
        if (!child.feed("int main()\n{\n")) return;
        while (!stop && child.feed(chunk)) {
        }
    });
    // However the test ends: the child goes, so the feeder's write fails,
    // and the feeder is joined.
    struct Cleanup {
        Child& child;
        std::atomic<bool>& stop;
        std::thread& feeder;
        ~Cleanup() {
            stop = true;
            child.wait(0);
            if (feeder.joinable()) feeder.join();
        }
    } cleanup{child, stop, feeder};

    // Wait until the spool file has received a first block of the listing.
    bool listing = eventually([&] {
        for (const std::string& name : spool_files_in(dir.path())) {
            struct stat st;
            if (::stat(dir.file(name).c_str(), &st) == 0 && st.st_size > 0) return true;
        }
        return false;
    });
    ASSERT_TRUE(listing) << "the spool file never grew";
    ASSERT_EQ(::kill(child.pid(), sig), 0);
    ChildResult r = child.wait(20);
    stop = true;
    feeder.join();

    EXPECT_FALSE(r.timed_out) << "the run went on after the signal";
    EXPECT_TRUE(r.exited) << "killed by signal " << r.term_signal << " instead of ending itself";
    EXPECT_EQ(r.exit_status, 128 + sig);
    EXPECT_TRUE(ends_with(r.err, control_break)) << r.err.substr(r.err.size() > 200 ? r.err.size() - 200 : 0);
    EXPECT_EQ(r.out, "") << "standard output got part of a document";
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});
}

// A break while a PDF is being made: the PDF's file, written under a
// temporary name beside its own until it is whole, goes as the spool does.
TEST(FaultBreakSignal, RemovesAPdfNotYetInPlace) {
    IgnoreSigpipe ignore;
    zebtest::TempDir dir;
    ChildOptions o;
    o.args = {"--pdf=out.pdf"};  // the source comes on standard input
    o.cwd = dir.path();
    o.stdin_pipe = true;
    Child child(o);
    ASSERT_TRUE(child.feed("int main()\n{\n"));  // the input stays open: the run waits
    bool made = eventually([&] { return !names_in(dir.path(), "out.pdf.").empty(); });
    ASSERT_TRUE(made) << "no temporary PDF file was made";
    ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
    ChildResult r = child.wait(20);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 128 + SIGTERM);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});
}

// A break while the outputs wait for the listing: every output is written
// to a temporary file beside its name until the end, so nothing at the
// names has changed, and the temporary files go.
TEST(FaultBreakSignal, LeavesEveryOutputAsItWas) {
    IgnoreSigpipe ignore;
    zebtest::TempDir dir;
    dir.write("old.json", "old\n");
    ChildOptions o;
    o.args = {"--json=old.json", "--dot=new.dot", "--dot-modules=new.modules", "--pdf=new.pdf"};
    o.cwd = dir.path();
    o.stdin_pipe = true;
    Child child(o);
    ASSERT_TRUE(child.feed("int main()\n{\n"));  // the input stays open: the run waits
    bool made = eventually([&] { return !names_in(dir.path(), "new.pdf.").empty(); });
    ASSERT_TRUE(made) << "the outputs were never opened";
    EXPECT_EQ(zebtest::read_file(dir.file("old.json")), "old\n") << "emptied before the listing";
    ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
    ChildResult r = child.wait(20);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 128 + SIGTERM);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"old.json"});
    EXPECT_EQ(zebtest::read_file(dir.file("old.json")), "old\n");
}

INSTANTIATE_TEST_SUITE_P(Reliability, FaultBreakSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                             case SIGINT: return std::string("SIGINT");
                             case SIGTERM: return std::string("SIGTERM");
                             default: return std::string("SIGHUP");
                             }
                         });

// ---------------------------------------------------------------------------
// Standard output closed early, as by `| head -c 100`.

class FaultClosedOutput : public ::testing::TestWithParam<const char*> {};

TEST_P(FaultClosedOutput, IsAWriteError) {
    const std::string mode = GetParam();
    IgnoreSigpipe ignore;
    zebtest::TempDir dir;
    // 1000 functions: every section alone is larger than a pipe holds.
    dir.write("big.c", make_source("func", 1000, 3));
    ChildOptions o;
    if (!mode.empty()) o.args.push_back(mode);
    o.args.push_back("big.c");
    o.cwd = dir.path();
    Child child(o);
    std::string head = child.take_stdout_then_close(100);
    ChildResult r = child.wait();

    ASSERT_EQ(head.size(), 100u);
    const std::string first = mode == "-t-" ? "\nMODULE INTERACTION MAP" : "\nTABLE of CONTENTS";
    EXPECT_EQ(head.substr(0, first.size()), first);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(ends_with(r.err, "zeb: write error (1)\n")) << r.err;
    EXPECT_EQ(r.err.find("write error"), r.err.rfind("write error")) << "reported more than once";
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"big.c"});
}

INSTANTIATE_TEST_SUITE_P(Reliability, FaultClosedOutput, ::testing::Values("", "-t", "-t-"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string m = info.param;
                             return m.empty() ? std::string("AllSections")
                                              : m == "-t" ? std::string("TableOnly")
                                                          : std::string("NoTable");
                         });

// ---------------------------------------------------------------------------
// Standard output on a full device.

class FaultFullOutput : public ::testing::TestWithParam<const char*> {};

TEST_P(FaultFullOutput, IsAWriteError) {
    const std::string mode = GetParam();
    zebtest::TempDir dir;
    // Small enough that the whole document fits in any buffer: the error
    // must come from the check at the end.
    dir.write("a.c", "int main()\n{\n\treturn helper(1);\n}\n\nint helper(x)\n{\n\treturn x;\n}\n");
    ChildOptions o;
    if (!mode.empty()) o.args.push_back(mode);
    o.args.push_back("a.c");
    o.cwd = dir.path();
    o.stdout_path = "/dev/full";
    ChildResult r = zebrel::run_child(o);

    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(ends_with(r.err, "zeb: write error (1)\n")) << r.err;
    EXPECT_EQ(r.err.find("write error"), r.err.rfind("write error")) << "reported more than once";
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"a.c"});
}

INSTANTIATE_TEST_SUITE_P(Reliability, FaultFullOutput, ::testing::Values("", "-t", "-t-"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string m = info.param;
                             return m.empty() ? std::string("AllSections")
                                              : m == "-t" ? std::string("TableOnly")
                                                          : std::string("NoTable");
                         });

// ---------------------------------------------------------------------------
// The spool's directory fills up while the spool file is written.

class FaultSpoolDeviceFull : public ::testing::TestWithParam<const char*> {};

TEST_P(FaultSpoolDeviceFull, EndsTheRunAndLeavesNothing) {
    const std::string mode = GetParam();
    zebtest::TempDir inputs;
    // About 400 KB of listing for a 64 KiB file system.
    inputs.write("big.c", make_source("fill", 200, 40));
    zebtest::TempDir base;
    const std::string where = base.file("small");
    Mount small(where, "size=64k,mode=0755", 0);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (" << small.error()
                     << "); the full spool device is not tested";
    ChildOptions o;
    if (!mode.empty()) o.args.push_back(mode);
    o.args.push_back(inputs.file("big.c"));
    o.cwd = where;
    ChildResult r = zebrel::run_child(o);

    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(ends_with(r.err, "zeb: Can't write temp file!\n")) << r.err;
    EXPECT_EQ(r.out, "") << "a shorter listing was passed off as the document";
    EXPECT_EQ(names_in(where), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Reliability, FaultSpoolDeviceFull, ::testing::Values("", "-t"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).empty() ? std::string("AllSections")
                                                                    : std::string("TableOnly");
                         });

// An output on a file system that fills up: the file it replaces stays as
// it was, and no part of the new one is left.
TEST(FaultOutputDeviceFull, LeavesTheOldFileAsItWas) {
    zebtest::TempDir inputs;
    inputs.write("big.c", make_source("fill", 2000, 1));  // a JSON of some 400 KB
    zebtest::TempDir base;
    const std::string where = base.file("small");
    Mount small(where, "size=64k,mode=0755", 0);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (" << small.error()
                     << "); the full output device is not tested";
    const std::string old = where + "/out.json";
    {
        std::FILE* f = std::fopen(old.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("old\n", f);
        std::fclose(f);
    }
    ChildOptions o;
    o.args = {"--modern", "-t", "--json=" + old, "big.c"};
    o.cwd = inputs.path();
    ChildResult r = zebrel::run_child(o);

    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(ends_with(r.err, "zeb: Can't write JSON file \"" + old + "\": No space left on device\n"))
        << r.err;
    EXPECT_EQ(zebtest::read_file(old), "old\n");
    EXPECT_EQ(names_in(where), std::vector<std::string>{"out.json"});
    EXPECT_EQ(names_in(inputs.path()), std::vector<std::string>{"big.c"});
}

// ---------------------------------------------------------------------------
// The spool's folder vanishes while the listing is made: the spool is gone
// with it, which is said as such, never as a full disk.

class FaultVanishedSpoolFolder : public ::testing::TestWithParam<bool> {};

TEST_P(FaultVanishedSpoolFolder, IsTheSpoolThatCannotBeOpened) {
    const bool modern = GetParam();
    IgnoreSigpipe ignore;
    zebtest::TempDir base;
    // the spool's folder: TMPDIR with --modern, the current directory without
    const std::string folder = base.file("spool");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ChildOptions o;
    o.args = modern ? std::vector<std::string>{"--modern"} : std::vector<std::string>{"-"};
    o.cwd = modern ? base.path() : folder;
    if (modern) o.env = {"TMPDIR=" + folder};
    o.stdin_pipe = true;
    Child child(o);
    ASSERT_TRUE(child.feed("int main()\n{\n\treturn 0;\n"));  // the input stays open
    std::vector<std::string> spools;
    ASSERT_TRUE(eventually([&] { return !(spools = spool_files_in(folder)).empty(); }))
        << "no spool was made";
    ASSERT_EQ(::unlink((folder + "/" + spools[0]).c_str()), 0);
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    ASSERT_TRUE(child.feed("}\n"));
    child.close_stdin();
    ChildResult r = child.wait(20);

    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 1);
    // the default mode's text; --modern adds the system's reason
    const std::string want = modern ? "zeb: Can't open temp file!: No such file or directory\n"
                                    : "zeb: Can't open temp file!\n";
    EXPECT_TRUE(ends_with(r.err, want)) << r.err;
    EXPECT_EQ(r.err.find("Insufficient Disk Space"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(names_in(base.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Reliability, FaultVanishedSpoolFolder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Modern") : std::string("Default");
                         });

// ---------------------------------------------------------------------------
// A current directory where nothing can be written.

TEST(FaultUnwritableDirectory, CannotOpenTheSpool) {
    zebtest::TempDir inputs;
    inputs.write("a.c", "int main()\n{\n}\n");
    zebtest::TempDir base;
    const std::string where = base.file("locked");
    std::unique_ptr<Mount> ro;
    if (::geteuid() == 0) {
        // Permissions do not stop root: a read-only file system does.
        ro = std::make_unique<Mount>(where, "size=16k", MS_RDONLY);
        if (!ro->mounted())
            GTEST_SKIP() << "running as root and cannot mount a read-only tmpfs here ("
                         << ro->error() << "); the unwritable directory is not tested";
    } else {
        ASSERT_EQ(::mkdir(where.c_str(), 0555), 0);
    }
    ChildOptions o;
    o.args = {inputs.file("a.c")};
    o.cwd = where;
    ChildResult r = zebrel::run_child(o);
    if (!ro) ::chmod(where.c_str(), 0755);

    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 1);
    // The run ends before any input is read.
    EXPECT_EQ(r.err, banner() + "zeb: Can't open temp file!\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(names_in(where), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// A file named in a response file vanishes, or turns into a directory,
// between the reading of the arguments and its turn. The first file is a
// FIFO, so the test knows when the program has got to it.

// A run whose first file, first.c, is a FIFO, held there: the FIFO opens
// for writing only once the program has it open for reading, with the
// arguments, and the look-up of the files after it, behind it. release()
// writes a small file into it and waits for the end of the run.
class HeldAtFifo {
public:
    HeldAtFifo(const zebtest::TempDir& dir, std::vector<std::string> args)
        : child_(options(dir, std::move(args))) {
        child_.drain_stdout();
        eventually([&] {
            fifo_ = ::open(dir.file("first.c").c_str(), O_WRONLY | O_NONBLOCK);
            return fifo_ >= 0;
        });
    }
    bool held() const { return fifo_ >= 0; }
    ChildResult release() {
        ::fcntl(fifo_, F_SETFL, 0);
        const std::string first = "int one(x)\n{\n\ttwo(x);\n}\n";
        EXPECT_EQ(::write(fifo_, first.data(), first.size()), static_cast<ssize_t>(first.size()));
        ::close(fifo_);
        return child_.wait();
    }

private:
    static ChildOptions options(const zebtest::TempDir& dir, std::vector<std::string> args) {
        ChildOptions o;
        o.args = std::move(args);
        o.cwd = dir.path();
        return o;
    }
    Child child_;
    int fifo_ = -1;
};

class FaultVanishingInput : public ::testing::TestWithParam<bool> {};

TEST_P(FaultVanishingInput, IsReportedAndSkipped) {
    const bool into_directory = GetParam();
    zebtest::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("first.c").c_str(), 0644), 0);
    dir.write("second.c", "int gone(x)\n{\n\tone(x);\n}\n");
    dir.write("third.c", "int three(y)\n{\n}\n");
    dir.write("names", "first.c\nsecond.c\nthird.c\n");
    HeldAtFifo run(dir, {"-@names"});
    ASSERT_TRUE(run.held()) << "the program never opened first.c";
    if (into_directory) {
        ASSERT_EQ(::unlink(dir.file("second.c").c_str()), 0);
        ASSERT_EQ(::mkdir(dir.file("second.c").c_str(), 0755), 0);
    } else {
        ASSERT_EQ(::unlink(dir.file("second.c").c_str()), 0);
    }
    ChildResult r = run.release();

    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 1);  // second.c could not be listed
    EXPECT_EQ(r.err, banner() +
                         "\nReading File #  1 of   3: \" first.c \""
                         "\n\t\t\t\t\tTable Entries:    2  Cross Refs:    1"
                         "zeb: Can't open file \"second.c\"\n"
                         "\nReading File #  3 of   3: \" third.c \""
                         "\n\t\t\t\t\tTable Entries:    4  Cross Refs:    1"
                         "\n"
                         "\n\n\tSorting Table of Contents....."
                         "\n\n\tLinking Cross References.....\n\n");
    EXPECT_NE(r.out.find("Module: first.c"), std::string::npos);
    EXPECT_NE(r.out.find("Module: third.c"), std::string::npos);
    EXPECT_EQ(r.out.find("second.c"), std::string::npos);
    EXPECT_NE(r.out.find("\nint three(y)\n"), std::string::npos) << "third.c was not listed";
    EXPECT_TRUE(spool_files_in(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Reliability, FaultVanishingInput, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("TurnsIntoDirectory")
                                               : std::string("Removed");
                         });

// A file rewritten between the reading of the arguments and its turn is
// listed as it stands at its turn, whatever was read of it before.
TEST(FaultRewrittenInput, IsListedAsItStandsAtItsTurn) {
    zebtest::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("first.c").c_str(), 0644), 0);
    dir.write("second.c", "int old(x)\n{\n\tstale(x);\n}\n");
    dir.write("third.c", "int three(y)\n{\n}\n");
    HeldAtFifo run(dir, {"first.c", "second.c", "third.c"});
    ASSERT_TRUE(run.held()) << "the program never opened first.c";
    // time for the files after the FIFO to be read ahead, where they are
    ::usleep(50 * 1000);
    dir.write("second.c", "int renewed(x)\n{\n\tfresh(x);\n\tmore(x);\n}\n");
    ChildResult r = run.release();

    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_NE(r.err.find("\nReading File #  2 of   3: \" second.c \""
                         "\n\t\t\t\t\tTable Entries:    4  Cross Refs:    3"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("\nint renewed(x)\n{\n   fresh(x);\n   more(x);\n}\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("stale"), std::string::npos) << "the text read before its turn was listed";
}

// ---------------------------------------------------------------------------
// Symlinks planted under spool-like names never lead the run to a file of
// the user's.

TEST(FaultPlantedSymlink, LeavesItsTargetAlone) {
    zebtest::TempDir user;
    const std::string victim = user.file("precious.txt");
    const std::string absent = user.file("never-created.txt");
    user.write("precious.txt", "the user's own data\n");
    const std::string source = "int main()\n{\n\treturn work(2);\n}\n\nint work(n)\n{\n\treturn n;\n}\n";

    zebtest::TempDir clean;
    clean.write("a.c", source);
    ChildOptions ref_o;
    ref_o.args = {"a.c"};
    ref_o.cwd = clean.path();
    ChildResult ref = zebrel::run_child(ref_o);
    ASSERT_EQ(ref.exit_status, 0);

    zebtest::TempDir dir;
    dir.write("a.c", source);
    ASSERT_EQ(::symlink(victim.c_str(), dir.file("ZEB$.TMP").c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), dir.file("ZEB$XXXXXX.TMP").c_str()), 0);
    ASSERT_EQ(::symlink(absent.c_str(), dir.file("ZEB$AAAAAA.TMP").c_str()), 0);
    ChildOptions o;
    o.args = {"a.c"};
    o.cwd = dir.path();
    ChildResult r = zebrel::run_child(o);

    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, ref.out);
    EXPECT_EQ(zebtest::read_file(victim), "the user's own data\n");
    EXPECT_NE(::access(absent.c_str(), F_OK), 0) << "a dangling link's target was created";
    EXPECT_EQ(names_in(dir.path()),
              (std::vector<std::string>{"ZEB$.TMP", "ZEB$AAAAAA.TMP", "ZEB$XXXXXX.TMP", "a.c"}));
    char target[4096];
    ssize_t n = ::readlink(dir.file("ZEB$.TMP").c_str(), target, sizeof target);
    ASSERT_GT(n, 0) << "the planted link is no longer a link";
    EXPECT_EQ(std::string(target, static_cast<size_t>(n)), victim);
}

// ---------------------------------------------------------------------------
// Eight runs at once in one directory over the same inputs.

TEST(FaultConcurrentRuns, EightRunsGiveEightCompleteDocuments) {
    zebtest::TempDir dir;
    dir.write("alpha.c", make_source("alpha", 200, 400));
    dir.write("beta.c", make_source("beta", 200, 400));
    dir.write("gamma.c", make_source("gamma", 200, 400));
    const std::vector<std::string> inputs = {"alpha.c", "beta.c", "gamma.c"};
    zebtest::TempDir outputs;

    ChildOptions ref_o;
    ref_o.args = inputs;
    ref_o.cwd = dir.path();
    ref_o.stdout_path = outputs.file("reference");
    ChildResult ref = zebrel::run_child(ref_o);
    ASSERT_EQ(ref.exit_status, 0) << ref.err;
    const std::string doc = zebtest::read_file(outputs.file("reference"));
    // Complete: the three sections, the last line of every file, the final
    // page eject.
    ASSERT_NE(doc.find("TABLE of CONTENTS"), std::string::npos);
    ASSERT_NE(doc.find("PROCEDURE CROSS REFERENCE MAP"), std::string::npos);
    // (tabs come out as three blanks)
    for (const char* last : {"\n   return alpha200(x);\n}\n", "\n   return beta200(x);\n}\n",
                             "\n   return gamma200(x);\n}\n"})
        ASSERT_NE(doc.find(last), std::string::npos) << last;
    ASSERT_TRUE(ends_with(doc, "\f"));

    std::vector<std::unique_ptr<Child>> runs;
    for (int i = 0; i < 8; ++i) {
        ChildOptions o = ref_o;
        o.stdout_path = outputs.file("out" + std::to_string(i));
        runs.push_back(std::make_unique<Child>(o));
    }
    // Watch the directory while they run: the runs must really overlap.
    size_t most_spools = 0;
    for (int i = 0; i < 20000; ++i) {
        size_t n = spool_files_in(dir.path()).size();
        if (n > most_spools) most_spools = n;
        if (most_spools == 8 || (most_spools > 0 && n == 0)) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (int i = 0; i < 8; ++i) {
        ChildResult r = runs[static_cast<size_t>(i)]->wait();
        EXPECT_EQ(r.exit_status, 0) << "run " << i << ": " << r.err;
        EXPECT_EQ(r.err, ref.err) << "run " << i;
        std::string out = zebtest::read_file(outputs.file("out" + std::to_string(i)));
        EXPECT_EQ(out.size(), doc.size()) << "run " << i;
        EXPECT_TRUE(out == doc) << "run " << i << " wrote a different document";
    }
    RecordProperty("most_spool_files_at_once", static_cast<int>(most_spools));
    EXPECT_GE(most_spools, 2u) << "the runs did not overlap; the test proved nothing";
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"alpha.c", "beta.c", "gamma.c"}));
}

}  // namespace
