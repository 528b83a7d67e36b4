// End-to-end tests of the run control: the file-name limit, the spool file's
// life (clean-up on every way out, unique exclusive names, concurrent runs,
// an unwritable directory), write errors on standard output, the break
// signals and the free-space question answered on a pseudo-terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/document_text.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;
using namespace zebtest;

namespace {

const std::string kModA = "\n\tModule: a.c\t\t\t\t\t\t\n\n";  // (64 - 15) / 8 = 6 tabs

// Standard error of a run over the single file a.c, up to the end.
const std::string kErrA = kBanner + "\nReading File #  1 of   1: \" a.c \"" +
                          "\n\t\t\t\t\tTable Entries:    1  Cross Refs:    0" + "\n" + kSort + kLink;
const std::string kTocA = kTocHead + kModA + "\f";
const std::string kMapsA =
    kMimHead + kCol1 + kCol2 + kCol3 + kModA + "\f" + kPcrHead + kCol4 + kModA + "\f";

// Heading of listing page `page` of a.c: the 3-character title gets 4 tabs.
std::string heading_a(int page) {
    return "\na.c\t\t\t\t" + kTs + "\tPage: " + std::to_string(page) + "\n\n\n";
}

// The listing of a.c holding 53 * pages lines "x": a page holds 53 lines
// below its 3 heading lines (page limit 56 for the default length 60).
std::string listing_of_x_pages(int pages) {
    std::string s = "\f";
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) s += "\f";
        s += heading_a(p);
        for (int i = 0; i < 53; ++i) s += "x\n";
    }
    return s + "\f";
}

std::string lines_of_x(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "x\n";
    return s;
}

const std::regex kSpoolName(R"(ZEB\$.{6}\.TMP)");

std::vector<std::string> spool_files(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (n.rfind("ZEB$", 0) == 0) found.push_back(n);
    }
    return found;
}

size_t count_of(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
    return n;
}

// A child zeb whose descriptors the test sets up itself.
struct Child {
    pid_t pid = -1;
};

struct SpawnSetup {
    std::string cwd;
    int in_fd = -1;         // -1: /dev/null
    int out_fd = -1;        // required
    int err_fd = -1;        // required
    bool new_session = false;
    int ctty_fd = -1;       // made the controlling terminal (needs new_session)
};

Child spawn(const std::vector<std::string>& args, const SpawnSetup& s) {
    std::vector<std::string> argv_s = {"zeb"};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_s = {"SOURCE_DATE_EPOCH=0", "TZ=UTC", "LC_ALL=C",
                                      "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string bin = binary_path();
    Child c;
    c.pid = fork();
    if (c.pid < 0) throw std::runtime_error("fork");
    if (c.pid == 0) {
        if (s.new_session) setsid();
        if (s.ctty_fd >= 0) ioctl(s.ctty_fd, TIOCSCTTY, 0);
        if (!s.cwd.empty() && chdir(s.cwd.c_str()) != 0) _exit(126);
        int in = s.in_fd >= 0 ? s.in_fd : open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(s.out_fd, 1);
        dup2(s.err_fd, 2);
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        signal(SIGPIPE, SIG_DFL);
        execve(bin.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return c;
}

// Reads from fd into acc until acc contains needle or the time is up.
bool read_until(int fd, std::string& acc, const std::string& needle, int timeout_ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    char buf[4096];
    while (acc.find(needle) == std::string::npos) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        end - std::chrono::steady_clock::now())
                                        .count());
        if (left <= 0) return false;
        struct pollfd p = {fd, POLLIN, 0};
        int r = poll(&p, 1, left);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return acc.find(needle) != std::string::npos;
        acc.append(buf, static_cast<size_t>(n));
    }
    return true;
}

void read_all(int fd, std::string& acc) {
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        acc.append(buf, static_cast<size_t>(n));
    }
}

// Waits for the child; kills it (by its pid) after the timeout. Returns the
// exit status, or 128 + the signal.
int wait_child(const Child& c, int timeout_ms = 20000, bool* by_signal = nullptr) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int st = 0;
    for (;;) {
        pid_t r = waitpid(c.pid, &st, WNOHANG);
        if (r == c.pid) break;
        if (r < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() > end) {
            kill(c.pid, SIGKILL);
            waitpid(c.pid, &st, 0);
            ADD_FAILURE() << "zeb did not end in time and was killed";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (by_signal) *by_signal = WIFSIGNALED(st);
    if (WIFEXITED(st)) return WEXITSTATUS(st);
    if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
    return -1;
}

std::vector<std::string> numbered_names(const std::string& prefix, int n) {
    std::vector<std::string> v;
    char buf[32];
    for (int i = 0; i < n; ++i) {
        snprintf(buf, sizeof buf, "%s%03d.c", prefix.c_str(), i);
        v.push_back(buf);
    }
    return v;
}

// ---------------------------------------------------------------------------
// The 400-name limit of the command line.

TEST(DriverE2E, FourHundredNamesAreAccepted) {
    TempDir t;
    std::vector<std::string> names = numbered_names("m", 400);  // none of them exists
    RunOptions o;
    o.cwd = t.path();
    RunResult r = run_zeb(names, o);
    std::string want_err = kBanner;
    for (const auto& n : names) want_err += "zeb: Can't open file \"" + n + "\"\n";
    // No table of contents entries: no sorting note, no table at all.
    want_err += "\n" + kLink;
    EXPECT_EQ(r.status, 1);  // none of them could be listed
    EXPECT_EQ(r.err, want_err);
    // Nothing listed: empty maps only, and the copy adds nothing (empty spool,
    // no final eject, empty reset string).
    EXPECT_EQ(r.out, kMimHead + kCol1 + kCol2 + kCol3 + kCol4 + "\f");
    EXPECT_TRUE(t.list().empty());
}

TEST(DriverE2E, FourHundredAndFirstNameEndsTheRun) {
    TempDir t;
    t.write("a.c", "x\n");
    std::vector<std::string> names = numbered_names("m", 400);
    names.push_back("a.c");
    RunOptions o;
    o.cwd = t.path();
    RunResult r = run_zeb(names, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "zeb: too many files\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(t.list(), std::vector<std::string>{"a.c"});
}

TEST(DriverE2E, FourHundredAndFirstDashEndsTheRun) {
    TempDir t;
    std::vector<std::string> names = numbered_names("m", 400);
    names.push_back("-");
    RunOptions o;
    o.cwd = t.path();
    o.stdin_data = "x\n";
    o.stdin_is_null = false;
    RunResult r = run_zeb(names, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "zeb: too many files\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(t.list().empty());
}

TEST(DriverE2E, DashAsFourHundredthEntryIsAccepted) {
    // "-" counts like a name: 399 names and one "-" fit.
    TempDir t;
    std::vector<std::string> names = numbered_names("m", 399);
    names.push_back("-");
    RunOptions o;
    o.cwd = t.path();
    o.stdin_data = "x\n";
    o.stdin_is_null = false;
    RunResult r = run_zeb(names, o);
    EXPECT_EQ(r.status, 1);  // the 399 names do not exist
    EXPECT_NE(r.err.find("zeb: Can't open file \"m398.c\"\nAccepting Input from STDIN, ^D to END\n"),
              std::string::npos);
    EXPECT_EQ(r.err.find("too many files"), std::string::npos);
    // standard input is the 400th module and is listed
    EXPECT_NE(r.out.find("\n\tModule: Standard Input\t\t\n\n"), std::string::npos);
    // a 14-character title gets one tab before the time, where the count gives none
    EXPECT_NE(r.out.find("\nStandard Input\t" + kTs + "\tPage: 1\n\n\nx\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The spool file is gone after every way a run ends.

TEST(DriverE2E, NoSpoolLeftAfterNormalRunOrErrorExits) {
    TempDir t;
    t.write("a.c", "x\n");
    t.write("long.c", "abcdefgh\n");
    t.write("list.rsp", "a.c\n");
    const std::vector<std::string> inputs = {"a.c", "list.rsp", "long.c"};
    RunOptions o;
    o.cwd = t.path();

    struct Run {
        std::vector<std::string> args;
        int status;
        std::string err_tail;
    };
    const std::vector<Run> runs = {
        {{"a.c"}, 0, kLink},
        {{"-t", "a.c"}, 0, kLink},
        {{"-t-", "a.c"}, 0, kLink},
        {{"-@list.rsp"}, 0, kLink},
        {{}, 1, "entire file can be up to 500 bytes."},
        {{"-z", "a.c"}, 1, "entire file can be up to 500 bytes."},
        {{"-hnone.txt", "a.c"}, 1, "Can't Open Header File none.txt\n"},
        {{"-a*.none"}, 1, "No Files Found\n"},
        {{"-@none.rsp"}, 1, "Can't Open Response File none.rsp\n"},
        // After the spool file exists: a page width too small for the number
        // prefix of a line that must be wrapped.
        {{"-n", "-w5", "long.c"}, 255, "zeb: page width 5 is too small to wrap a line\n"},
    };
    for (const auto& run : runs) {
        std::string shown;
        for (const auto& a : run.args) shown += a + " ";
        SCOPED_TRACE("zeb " + shown);
        RunResult r = run_zeb(run.args, o);
        EXPECT_EQ(r.status, run.status);
        ASSERT_GE(r.err.size(), run.err_tail.size());
        EXPECT_EQ(r.err.substr(r.err.size() - run.err_tail.size()), run.err_tail);
        EXPECT_EQ(t.list(), inputs) << "a spool file was left";
    }
}

TEST(DriverE2E, TooNarrowWidthReportsAndRemovesSpool) {
    TempDir t;
    t.write("long.c", "abcdefgh\n");
    RunOptions o;
    o.cwd = t.path();
    RunResult r = run_zeb({"-n", "-w5", "long.c"}, o);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, kBanner + "\nReading File #  1 of   1: \" long.c \"" +
                         "zeb: page width 5 is too small to wrap a line\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(t.list(), std::vector<std::string>{"long.c"});
}

// ---------------------------------------------------------------------------
// Write errors on standard output.

// Runs zeb with standard output a pipe whose reading end is already closed.
RunResult run_into_closed_pipe(const std::vector<std::string>& args, const std::string& cwd) {
    int out_p[2], err_p[2];
    if (pipe(out_p) != 0 || pipe(err_p) != 0) throw std::runtime_error("pipe");
    close(out_p[0]);
    SpawnSetup s;
    s.cwd = cwd;
    s.out_fd = out_p[1];
    s.err_fd = err_p[1];
    Child c = spawn(args, s);
    close(out_p[1]);
    close(err_p[1]);
    RunResult r;
    read_all(err_p[0], r.err);
    close(err_p[0]);
    r.status = wait_child(c);
    return r;
}

TEST(DriverE2E, ClosedStandardOutputIsAWriteError) {
    TempDir t;
    t.write("a.c", "x\n");
    RunResult r = run_into_closed_pipe({"a.c"}, t.path());
    EXPECT_EQ(r.status, 1) << "SIGPIPE must be ignored and the failed write reported";
    EXPECT_EQ(r.err, kErrA + "zeb: write error (1)\n");
    EXPECT_EQ(t.list(), std::vector<std::string>{"a.c"});
}

TEST(DriverE2E, ClosedStandardOutputIsAWriteErrorWithTocOnly) {
    TempDir t;
    t.write("a.c", "x\n");
    RunResult r = run_into_closed_pipe({"-t", "a.c"}, t.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kErrA + "zeb: write error (1)\n");
    EXPECT_EQ(t.list(), std::vector<std::string>{"a.c"});
}

TEST(DriverE2E, ClosedStandardOutputIsAWriteErrorWithoutToc) {
    TempDir t;
    t.write("a.c", "x\n");
    RunResult r = run_into_closed_pipe({"-t-", "a.c"}, t.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "\nReading File #  1 of   1: \" a.c \"" +
                         "\n\t\t\t\t\tTable Entries:    1  Cross Refs:    0" + "\n" + kLink +
                         "zeb: write error (1)\n");
    EXPECT_EQ(t.list(), std::vector<std::string>{"a.c"});
}

TEST(DriverE2E, ReaderThatStopsAfterOneByteGivesWriteError) {
    // Like "zeb a.c | head -c1": the document (about 150 KB) is far larger
    // than a pipe holds, so zeb is still writing when the reader goes away.
    TempDir t;
    t.write("a.c", lines_of_x(53 * 1000));
    int out_p[2], err_p[2];
    ASSERT_EQ(pipe(out_p), 0);
    ASSERT_EQ(pipe(err_p), 0);
    SpawnSetup s;
    s.cwd = t.path();
    s.out_fd = out_p[1];
    s.err_fd = err_p[1];
    Child c = spawn({"a.c"}, s);
    close(out_p[1]);
    close(err_p[1]);
    char one;
    ASSERT_EQ(read(out_p[0], &one, 1), 1);
    EXPECT_EQ(one, '\n');  // the table of contents' first heading starts with a newline
    close(out_p[0]);
    std::string err;
    read_all(err_p[0], err);
    close(err_p[0]);
    EXPECT_EQ(wait_child(c), 1);
    const std::string tail = "zeb: write error (1)\n";
    ASSERT_GE(err.size(), tail.size());
    EXPECT_EQ(err.substr(err.size() - tail.size()), tail);
    EXPECT_EQ(count_of(err, tail), 1u);
    EXPECT_EQ(err.rfind(kBanner + "\nReading File #  1 of   1: \" a.c \"", 0), 0u);
    EXPECT_EQ(t.list(), std::vector<std::string>{"a.c"});
}

// ---------------------------------------------------------------------------
// Two runs at once in one directory.

TEST(DriverE2E, ConcurrentRunsInOneDirectoryBothComplete) {
    TempDir t;
    const int pages = 2000;
    t.write("a.c", lines_of_x(53 * pages));
    const std::string want = kTocA + kMapsA + listing_of_x_pages(pages);
    RunOptions o;
    o.cwd = t.path();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RunResult r1, r2;
        std::atomic<int> ready{0};
        auto go = [&](RunResult& r) {
            ++ready;
            while (ready.load() < 2) {
            }
            r = run_zeb({"a.c"}, o);
        };
        std::thread th1(go, std::ref(r1));
        std::thread th2(go, std::ref(r2));
        th1.join();
        th2.join();
        EXPECT_EQ(r1.status, 0);
        EXPECT_EQ(r2.status, 0);
        EXPECT_EQ(r1.err, kErrA);
        EXPECT_EQ(r2.err, kErrA);
        EXPECT_TRUE(r1.out == want) << "first run's document differs (" << r1.out.size()
                                    << " bytes, expected " << want.size() << ")";
        EXPECT_TRUE(r2.out == want) << "second run's document differs (" << r2.out.size()
                                    << " bytes, expected " << want.size() << ")";
        EXPECT_EQ(t.list(), std::vector<std::string>{"a.c"});
    }
}

TEST(DriverE2E, OverlappingRunsInOneDirectoryBothComplete) {
    // Both runs list a.c and then wait on standard input, so both are in the
    // middle of their listing pass at the same moment; then both go on.
    TempDir t, outs;
    t.write("a.c", "x\n");
    int in1[2], in2[2], err1[2], err2[2];
    ASSERT_EQ(pipe(in1), 0);
    ASSERT_EQ(pipe(in2), 0);
    ASSERT_EQ(pipe(err1), 0);
    ASSERT_EQ(pipe(err2), 0);
    int out1 = open(outs.file("1").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int out2 = open(outs.file("2").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    SpawnSetup s;
    s.cwd = t.path();
    s.in_fd = in1[0];
    s.out_fd = out1;
    s.err_fd = err1[1];
    Child a = spawn({"a.c", "-"}, s);
    s.in_fd = in2[0];
    s.out_fd = out2;
    s.err_fd = err2[1];
    Child b = spawn({"a.c", "-"}, s);
    close(in1[0]);
    close(in2[0]);
    close(out1);
    close(out2);
    close(err1[1]);
    close(err2[1]);
    const std::string announce = "Accepting Input from STDIN, ^D to END\n";
    std::string e1, e2;
    EXPECT_TRUE(read_until(err1[0], e1, announce, 10000));
    EXPECT_TRUE(read_until(err2[0], e2, announce, 10000));
    EXPECT_EQ(spool_files(t.path()).size(), 2u) << "each run holds a spool file of its own";
    ASSERT_EQ(write(in1[1], "y\n", 2), 2);
    ASSERT_EQ(write(in2[1], "y\n", 2), 2);
    close(in1[1]);
    close(in2[1]);
    read_all(err1[0], e1);
    read_all(err2[0], e2);
    close(err1[0]);
    close(err2[0]);
    EXPECT_EQ(wait_child(a), 0);
    EXPECT_EQ(wait_child(b), 0);
    const std::string mod_si = "\n\tModule: Standard Input\t\t\n\n";  // (64 - 48) / 8 = 2 tabs
    const std::string want_err = kBanner + "\nReading File #  1 of   2: \" a.c \"" +
                                 "\n\t\t\t\t\tTable Entries:    1  Cross Refs:    0" + announce +
                                 "\n" + kSort + kLink;
    const std::string want_out =
        kTocHead + kModA + mod_si + "\f" + kMimHead + kCol1 + kCol2 + kCol3 + kModA + mod_si +
        "\f" + kPcrHead + kCol4 + kModA + mod_si + "\f" + "\f" + heading_a(1) + "x\n" +
        "\f\f\nStandard Input\t" + kTs + "\tPage: 2\n\n\n" + "y\n\f";
    EXPECT_EQ(e1, want_err);
    EXPECT_EQ(e2, want_err);
    EXPECT_EQ(read_file(outs.file("1")), want_out);
    EXPECT_EQ(read_file(outs.file("2")), want_out);
    EXPECT_EQ(t.list(), std::vector<std::string>{"a.c"});
}

// ---------------------------------------------------------------------------
// A directory where nothing can be created.

struct Unmount {
    std::string dir;
    ~Unmount() {
        if (!dir.empty()) umount2(dir.c_str(), MNT_DETACH);
    }
};

TEST(DriverE2E, UnwritableDirectoryCannotHoldTheSpool) {
    TempDir t;
    t.write("w/a.c", "x\n");
    std::string w = t.file("w");
    Unmount guard;
    if (geteuid() == 0) {
        // Permissions do not stop root: make the directory a read-only mount.
        if (mount(w.c_str(), w.c_str(), nullptr, MS_BIND, nullptr) != 0)
            GTEST_SKIP() << "cannot bind-mount a directory here (" << strerror(errno)
                         << "); the unwritable-directory case is not tested";
        guard.dir = w;
        if (mount(nullptr, w.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            GTEST_SKIP() << "cannot remount a directory read-only here (" << strerror(errno)
                         << "); the unwritable-directory case is not tested";
    } else {
        ASSERT_EQ(chmod(w.c_str(), 0555), 0);
    }
    RunOptions o;
    o.cwd = w;
    RunResult r = run_zeb({"a.c"}, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "zeb: Can't open temp file!\n");
    EXPECT_EQ(r.out, "");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(w)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"a.c"});
    if (geteuid() != 0) chmod(w.c_str(), 0755);
}

// ---------------------------------------------------------------------------
// A planted "ZEB$.TMP" never receives the listing.

TEST(DriverE2E, PlantedSymlinkNamedLikeTheSpoolIsNotFollowed) {
    TempDir t, elsewhere;
    t.write("a.c", "x\n");
    elsewhere.write("mine.txt", "precious\n");
    ASSERT_EQ(symlink(elsewhere.file("mine.txt").c_str(), t.file("ZEB$.TMP").c_str()), 0);
    RunOptions o;
    o.cwd = t.path();
    RunResult r = run_zeb({"a.c"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, kErrA);
    EXPECT_EQ(r.out, kTocA + kMapsA + "\f" + heading_a(1) + "x\n\f");
    EXPECT_EQ(read_file(elsewhere.file("mine.txt")), "precious\n");
    EXPECT_EQ(fs::read_symlink(t.file("ZEB$.TMP")).string(), elsewhere.file("mine.txt"));
    EXPECT_EQ(t.list(), (std::vector<std::string>{"ZEB$.TMP", "a.c"}));
}

TEST(DriverE2E, ExistingFileNamedLikeTheSpoolIsLeftAlone) {
    TempDir t;
    t.write("a.c", "x\n");
    t.write("ZEB$.TMP", "mine\n");
    ASSERT_EQ(chmod(t.file("ZEB$.TMP").c_str(), 0444), 0);
    RunOptions o;
    o.cwd = t.path();
    RunResult r = run_zeb({"a.c"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, kErrA);
    EXPECT_EQ(r.out, kTocA + kMapsA + "\f" + heading_a(1) + "x\n\f");
    EXPECT_EQ(read_file(t.file("ZEB$.TMP")), "mine\n");
    EXPECT_EQ(t.list(), (std::vector<std::string>{"ZEB$.TMP", "a.c"}));
}

// ---------------------------------------------------------------------------
// Break signals while the run waits for standard input.

// How a run that waits for standard input ends when it gets the signal.
struct SignalEnd {
    int status = -1;
    bool by_signal = false;
    std::string err, out;
    bool spool_left = true;
};

SignalEnd signal_run_waiting_for_input(int sig) {
    SignalEnd res;
    TempDir t;
    int in_p[2], out_p[2], err_p[2];
    if (pipe(in_p) != 0 || pipe(out_p) != 0 || pipe(err_p) != 0) throw std::runtime_error("pipe");
    SpawnSetup s;
    s.cwd = t.path();
    s.in_fd = in_p[0];
    s.out_fd = out_p[1];
    s.err_fd = err_p[1];
    Child c = spawn({"-n"}, s);
    close(in_p[0]);
    close(out_p[1]);
    close(err_p[1]);
    // Part of a line, and the input kept open: zeb waits in the listing pass.
    EXPECT_EQ(write(in_p[1], "int x;\n", 7), 7);
    const std::string announce = "Accepting Input from STDIN, ^D to END\n";
    bool waiting = read_until(err_p[0], res.err, announce, 10000);
    EXPECT_TRUE(waiting) << "standard error so far: " << res.err;
    std::vector<std::string> spools;
    for (int i = 0; i < 200 && spools.empty(); ++i) {
        spools = spool_files(t.path());
        if (spools.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(spools.size(), 1u) << "the spool file exists while the run is on";
    if (spools.size() == 1) {
        EXPECT_TRUE(std::regex_match(spools[0], kSpoolName)) << spools[0];
        struct stat st;
        EXPECT_EQ(lstat(t.file(spools[0]).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(c.pid, sig);
    // A signal the run ignores changes nothing: the input ends and the run
    // goes on to its end.
    close(in_p[1]);
    read_all(err_p[0], res.err);
    read_all(out_p[0], res.out);
    close(err_p[0]);
    close(out_p[0]);
    res.status = wait_child(c, 20000, &res.by_signal);
    res.spool_left = !t.list().empty();
    return res;
}

void check_signal_ends_run(int sig) {
    SignalEnd r = signal_run_waiting_for_input(sig);
    EXPECT_EQ(r.status, 128 + sig);
    EXPECT_FALSE(r.by_signal) << "a break ends the run with an exit status";
    EXPECT_EQ(r.err, kBanner + "Accepting Input from STDIN, ^D to END\n" +
                         "Control-Break hit.  Program aborting ...\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(r.spool_left) << "the spool file was left";
}

TEST(DriverE2E, InterruptRemovesSpool) { check_signal_ends_run(SIGINT); }
TEST(DriverE2E, TerminateRemovesSpool) { check_signal_ends_run(SIGTERM); }
TEST(DriverE2E, HangupRemovesSpool) { check_signal_ends_run(SIGHUP); }
TEST(DriverE2E, QuitIsABreakToo) { check_signal_ends_run(SIGQUIT); }

// No core files from the children started in its scope (SIGXCPU and
// SIGQUIT dump core by default), so that nothing but the spool could be left.
class NoCoreFiles {
public:
    NoCoreFiles() {
        getrlimit(RLIMIT_CORE, &old_);
        struct rlimit none = {0, old_.rlim_max};
        setrlimit(RLIMIT_CORE, &none);
    }
    ~NoCoreFiles() { setrlimit(RLIMIT_CORE, &old_); }

private:
    struct rlimit old_;
};

TEST(DriverE2E, SignalsThatEndTheProcessRemoveTheSpoolAndEndItBySignal) {
    NoCoreFiles no_cores;
    for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU}) {
        SCOPED_TRACE(strsignal(sig));
        SignalEnd r = signal_run_waiting_for_input(sig);
        EXPECT_TRUE(r.by_signal) << "the parent sees the signal";
        EXPECT_EQ(r.status, 128 + sig);
        EXPECT_EQ(r.err, kBanner + "Accepting Input from STDIN, ^D to END\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(r.spool_left) << "the spool file was left";
    }
}

// Sets a signal to be ignored for the children started in its scope.
class IgnoredInChildren {
public:
    explicit IgnoredInChildren(int sig) : sig_(sig) { old_ = signal(sig, SIG_IGN); }
    ~IgnoredInChildren() { signal(sig_, old_); }

private:
    int sig_;
    void (*old_)(int);
};

TEST(DriverE2E, SignalsIgnoredAtTheStartStayIgnored) {
    // as under nohup, or in a background job of a script
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1}) {
        SCOPED_TRACE(strsignal(sig));
        IgnoredInChildren ignored(sig);
        SignalEnd r = signal_run_waiting_for_input(sig);
        EXPECT_FALSE(r.by_signal);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err.find("Control-Break"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("[   1]  int x;\n"), std::string::npos) << "the whole document";
        EXPECT_FALSE(r.spool_left);
    }
}

TEST(DriverE2E, SpoolNamesDifferBetweenRuns) {
    // Two runs waiting at once on standard input each hold a spool file of
    // their own.
    TempDir t;
    int in1[2], in2[2];
    ASSERT_EQ(pipe(in1), 0);
    ASSERT_EQ(pipe(in2), 0);
    int nul_out = open("/dev/null", O_WRONLY);
    int nul_err = open("/dev/null", O_WRONLY);
    SpawnSetup s;
    s.cwd = t.path();
    s.out_fd = nul_out;
    s.err_fd = nul_err;
    s.in_fd = in1[0];
    Child a = spawn({"-"}, s);
    s.in_fd = in2[0];
    Child b = spawn({"-"}, s);
    close(in1[0]);
    close(in2[0]);
    std::vector<std::string> spools;
    for (int i = 0; i < 500 && spools.size() < 2; ++i) {
        spools = spool_files(t.path());
        if (spools.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(spools.size(), 2u);
    EXPECT_NE(spools[0], spools[1]);
    for (const auto& n : spools) EXPECT_TRUE(std::regex_match(n, kSpoolName)) << n;
    close(in1[1]);
    close(in2[1]);
    EXPECT_EQ(wait_child(a), 0);
    EXPECT_EQ(wait_child(b), 0);
    close(nul_out);
    close(nul_err);
    EXPECT_TRUE(t.list().empty());
}

// ---------------------------------------------------------------------------
// The free-space question, for real: a small file system that cannot hold the
// listing twice, answered on a pseudo-terminal.

const std::string kBlanks19(19, ' ');

std::string question(uint64_t size, uint64_t free_bytes) {
    return "Insufficient Disk Space!\n" + kBlanks19 + "\nMinimum of " + std::to_string(size) +
           " bytes needed." + kBlanks19 + "\n" + std::to_string(free_bytes) +
           " bytes are available\n" + kBlanks19 + "\nDo You wish to continue? (Y/N)";
}

// Title "../big.c": 8 characters, 6 - (24 + 7) / 8 = 3 tabs in the heading,
// (64 - 30) / 8 = 4 tabs in the module entry.
const std::string kModBig = "\n\tModule: ../big.c\t\t\t\t\n\n";
std::string listing_of_big(int pages) {
    std::string s = "\f";
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) s += "\f";
        s += "\n../big.c\t\t\t" + kTs + "\tPage: " + std::to_string(p) + "\n\n\n";
        for (int i = 0; i < 53; ++i) s += "x\n";
    }
    return s + "\f";
}
std::string document_of_big(const std::string& listing) {
    return kTocHead + kModBig + "\f" + kMimHead + kCol1 + kCol2 + kCol3 + kModBig + "\f" +
           kPcrHead + kCol4 + kModBig + "\f" + listing;
}
const std::string kErrBig = kBanner + "\nReading File #  1 of   1: \" ../big.c \"" +
                            "\n\t\t\t\t\tTable Entries:    1  Cross Refs:    0" + "\n";

class SmallDisk : public ::testing::Test {
protected:
    static constexpr int kPages = 290;  // a listing of about 45 KB in 64 KiB
    TempDir t;
    std::string small;
    Unmount guard;

    void SetUp() override {
        t.write("big.c", lines_of_x(53 * kPages));
        small = t.file("small");
        fs::create_directory(small);
        if (geteuid() != 0)
            GTEST_SKIP() << "not root: cannot mount a small tmpfs; the real free-space question "
                            "is not tested";
        if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "mounting a 64 KiB tmpfs was refused (" << strerror(errno)
                         << "); the real free-space question is not tested";
        guard.dir = small;
    }
    void TearDown() override {
        if (!guard.dir.empty()) {
            umount2(small.c_str(), MNT_DETACH);
            guard.dir.clear();
        }
    }

    struct Outcome {
        int status = -1;
        std::string err, out, echoed;
        uint64_t spool_size = 0, free_bytes = 0;
        bool asked = false;
        bool by_signal = false;
        // the terminal's ICANON while the question waits, and after the run
        bool canonical_while_asking = true, canonical_after = false;
    };

    // keys: typed one by one after the question; with_tty false: no
    // controlling terminal at all; close_tty: the terminal goes away instead.
    // sig: sent instead of the keys, while the question waits.
    Outcome run(const std::string& keys, bool with_tty, bool close_tty = false, int sig = 0) {
        Outcome res;
        int err_p[2];
        if (pipe(err_p) != 0) throw std::runtime_error("pipe");
        std::string out_path = t.file("out.txt");
        int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int master = -1, slave = -1;
        if (with_tty) {
            master = posix_openpt(O_RDWR | O_NOCTTY);
            if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
                throw std::runtime_error("pty");
            slave = open(ptsname(master), O_RDWR | O_NOCTTY);
            if (slave < 0) throw std::runtime_error("pty slave");
        }
        SpawnSetup s;
        s.cwd = small;
        s.out_fd = out_fd;
        s.err_fd = err_p[1];
        s.new_session = true;
        s.ctty_fd = slave;
        Child c = spawn({"../big.c"}, s);
        close(err_p[1]);
        close(out_fd);
        // kept to look at the terminal's modes when a signal is sent
        if (slave >= 0 && sig == 0) {
            close(slave);
            slave = -1;
        }
        res.asked = read_until(err_p[0], res.err, "(Y/N)", 15000);
        if (res.asked) {
            std::vector<std::string> spools = spool_files(small);
            if (spools.size() == 1) {
                struct stat st;
                if (stat((small + "/" + spools[0]).c_str(), &st) == 0)
                    res.spool_size = static_cast<uint64_t>(st.st_size);
            }
            struct statvfs vfs;
            if (statvfs(small.c_str(), &vfs) == 0)
                res.free_bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (sig != 0) {
                struct termios tio;
                if (slave >= 0 && tcgetattr(slave, &tio) == 0)
                    res.canonical_while_asking = (tio.c_lflag & ICANON) != 0;
                kill(c.pid, sig);
            } else if (master >= 0) {
                for (char k : keys) {
                    if (write(master, &k, 1) != 1) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                if (close_tty) {
                    close(master);
                    master = -1;
                }
            }
        }
        read_all(err_p[0], res.err);
        close(err_p[0]);
        res.status = wait_child(c, 20000, &res.by_signal);
        if (slave >= 0) {
            struct termios tio;
            if (tcgetattr(slave, &tio) == 0) res.canonical_after = (tio.c_lflag & ICANON) != 0;
            close(slave);
        }
        if (master >= 0) {
            int fl = fcntl(master, F_GETFL);
            fcntl(master, F_SETFL, fl | O_NONBLOCK);
            char buf[256];
            ssize_t n;
            while ((n = read(master, buf, sizeof buf)) > 0) res.echoed.append(buf, n);
            close(master);
        }
        res.out = read_file(out_path);
        fs::remove(out_path);
        return res;
    }

    void expect_no_spool() {
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(small))
            left.push_back(e.path().filename().string());
        EXPECT_TRUE(left.empty()) << "left in the small file system: " << left.size() << " files";
    }
};

TEST_F(SmallDisk, AnswerYesGoesOn) {
    const std::string listing = listing_of_big(kPages);
    Outcome r = run("Y", true);
    ASSERT_TRUE(r.asked) << "no question; standard error: " << r.err;
    EXPECT_EQ(r.spool_size, listing.size());
    EXPECT_EQ(r.err, kErrBig + question(listing.size(), r.free_bytes) + "\n\n" + kSort + kLink);
    EXPECT_EQ(r.status, 0);
    const std::string want = document_of_big(listing);
    EXPECT_TRUE(r.out == want) << "document of " << r.out.size() << " bytes, expected "
                               << want.size();
    EXPECT_NE(r.echoed.find('Y'), std::string::npos) << "the key is echoed on the terminal";
    expect_no_spool();
}

TEST_F(SmallDisk, LowerCaseYesAfterAnIgnoredKeyGoesOn) {
    const std::string listing = listing_of_big(kPages);
    Outcome r = run("qy", true);
    ASSERT_TRUE(r.asked) << "no question; standard error: " << r.err;
    EXPECT_EQ(r.err, kErrBig + question(listing.size(), r.free_bytes) + "\n\n" + kSort + kLink);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == document_of_big(listing)) << "document of " << r.out.size() << " bytes";
    EXPECT_NE(r.echoed.find('q'), std::string::npos) << "an ignored key is echoed too";
    expect_no_spool();
}

TEST_F(SmallDisk, AnswerNoInEitherCaseEndsWithNothingWritten) {
    const std::string listing = listing_of_big(kPages);
    for (const char* key : {"N", "n"}) {
        Outcome r = run(key, true);
        ASSERT_TRUE(r.asked) << key << ": no question; standard error: " << r.err;
        EXPECT_EQ(r.err, kErrBig + question(listing.size(), r.free_bytes)) << key;
        EXPECT_EQ(r.status, 0) << key;
        EXPECT_EQ(r.out, "") << key;
        expect_no_spool();
    }
}

TEST_F(SmallDisk, NoTerminalMeansNoKey) {
    // Without a terminal the run ends at once, so the free figure cannot be
    // read while the spool exists: take it from the message and check that
    // it is what is left beside the spool.
    struct statvfs vfs;
    ASSERT_EQ(statvfs(small.c_str(), &vfs), 0);
    const uint64_t empty_free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    const std::string listing = listing_of_big(kPages);
    Outcome r = run("", false);
    ASSERT_TRUE(r.asked) << "no question; standard error: " << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex(R"(\n(\d+) bytes are available\n)")));
    const uint64_t shown_free = std::stoull(m[1].str());
    EXPECT_LE(shown_free + listing.size(), empty_free);
    EXPECT_EQ(r.err, kErrBig + question(listing.size(), shown_free) + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    expect_no_spool();
}

TEST_F(SmallDisk, TerminalGoneBeforeAnyKeyEndsTheRun) {
    // Closing the terminal hangs it up: the run either takes the hangup like
    // a break (message, status 128 + 1) or reads no key ("\n", status 1) -
    // or reads no key and then gets the hangup while it ends.
    // Either way nothing is written and the spool is removed.
    const std::string listing = listing_of_big(kPages);
    Outcome r = run("", true, true);
    ASSERT_TRUE(r.asked) << "no question; standard error: " << r.err;
    const std::string asked = kErrBig + question(listing.size(), r.free_bytes);
    const std::string broke = "Control-Break hit.  Program aborting ...\n";
    if (r.status == 128 + SIGHUP)
        EXPECT_TRUE(r.err == asked + broke || r.err == asked + "\n" + broke) << r.err;
    else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, asked + "\n");
    }
    EXPECT_EQ(r.out, "");
    expect_no_spool();
}

TEST_F(SmallDisk, EverySignalThatEndsTheRunAtTheQuestionRestoresTheTerminal) {
    const std::string listing = listing_of_big(kPages);
    const std::string broke = "Control-Break hit.  Program aborting ...\n";
    NoCoreFiles no_cores;
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, SIGXCPU}) {
        SCOPED_TRACE(strsignal(sig));
        Outcome r = run("", true, false, sig);
        ASSERT_TRUE(r.asked) << "no question; standard error: " << r.err;
        EXPECT_FALSE(r.canonical_while_asking) << "the question reads single keys";
        EXPECT_TRUE(r.canonical_after) << "the terminal was left without ICANON";
        const std::string asked = kErrBig + question(listing.size(), r.free_bytes);
        const bool is_break = sig == SIGINT || sig == SIGQUIT || sig == SIGTERM || sig == SIGHUP;
        EXPECT_EQ(r.err, is_break ? asked + broke : asked);
        EXPECT_EQ(r.by_signal, !is_break);
        EXPECT_EQ(r.status, 128 + sig);
        EXPECT_EQ(r.out, "");
        expect_no_spool();
    }
}

TEST_F(SmallDisk, QuestionIsAskedWithTocOnlyToo) {
    // With -t the listing is never copied, but the spool is still checked;
    // without a terminal the question gets no key.
    const std::string listing = listing_of_big(kPages);
    int err_p[2];
    ASSERT_EQ(pipe(err_p), 0);
    std::string out_path = t.file("out2.txt");
    int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    SpawnSetup s;
    s.cwd = small;
    s.out_fd = out_fd;
    s.err_fd = err_p[1];
    s.new_session = true;
    Child c = spawn({"-t", "../big.c"}, s);
    close(err_p[1]);
    close(out_fd);
    std::string err;
    read_all(err_p[0], err);
    close(err_p[0]);
    EXPECT_EQ(wait_child(c), 1);
    const std::string head = kErrBig + "Insufficient Disk Space!\n" + kBlanks19 + "\nMinimum of " +
                             std::to_string(listing.size()) + " bytes needed.";
    EXPECT_EQ(err.rfind(head, 0), 0u) << err;
    const std::string tail = "Do You wish to continue? (Y/N)\n";
    ASSERT_GE(err.size(), tail.size());
    EXPECT_EQ(err.substr(err.size() - tail.size()), tail);
    EXPECT_EQ(read_file(out_path), "");
    expect_no_spool();
}

}  // namespace
