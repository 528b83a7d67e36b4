// End-to-end tests of input gathering that need many files or file kinds a
// case directory cannot hold: 400 and 401 wildcard matches, 401 response-file
// names, symbolic links, and the name limit after a bulk reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <climits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "support/document_text.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;
using namespace zebtest;

namespace {


std::string name_of(int i) {
    char buf[16];
    snprintf(buf, sizeof buf, "f%03d.c", i);
    return buf;
}

size_t count_of(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
    return n;
}

// Standard error of a run over the empty files f000.c ... f(n-1).c, each
// found and listed: a progress line and a statistics line with the running
// number of table entries (one module entry per file).
std::string err_of_listed(int n) {
    std::string s;
    char buf[128];
    for (int i = 0; i < n; ++i) {
        snprintf(buf, sizeof buf, "\nReading File #%3d of %3d: \" %s \"", i + 1, n,
                 name_of(i).c_str());
        s += buf;
        snprintf(buf, sizeof buf, "\n\t\t\t\t\tTable Entries: %4d  Cross Refs:    0", i + 1);
        s += buf;
    }
    return s + "\n" + kSort + kLink;
}

// The listing of 400 empty files: the first file's eject and its one heading
// (a 6-character title gets 3 tabs); every later file only ejects, because a
// page holding only a heading is neither ejected nor headed again; then the
// final eject of the run.
const std::string kListing400 =
    "\f\nf000.c\t\t\t" + kTs + "\tPage: 1\n\n\n" + std::string(400, '\f');

void check_400_listed(const RunResult& r) {
    EXPECT_EQ(count_of(r.err, "\nReading File #"), 400u);
    EXPECT_EQ(r.err.find("f400.c"), std::string::npos);
    EXPECT_EQ(r.out.find("f400.c"), std::string::npos);
    // A 6-character name: (64 - 24) / 8 = 5 tabs in its module entry.
    // Every module entry stands in the table of contents and in both
    // procedure maps.
    EXPECT_EQ(count_of(r.out, "\n\tModule: "), 1200u);
    EXPECT_EQ(count_of(r.out, "\n\tModule: f399.c\t\t\t\t\t\n\n"), 3u);
    EXPECT_EQ(count_of(r.out, "Page: "), 1u);
    ASSERT_GE(r.out.size(), kListing400.size());
    EXPECT_TRUE(r.out.substr(r.out.size() - kListing400.size()) == kListing400)
        << "the listing at the end of the document differs";
    EXPECT_EQ(r.out.rfind(kTocHead + "\n\tModule: f000.c\t\t\t\t\t\n\n\n\tModule: f001.c", 0), 0u);
}

TEST(InputE2E, WildcardWith400Or401MatchesKeepsTheFirst400AndSaysSo) {
    for (int matches : {400, 401}) {
        TempDir t;
        for (int i = 0; i < matches; ++i) t.write(name_of(i), "");
        RunOptions o;
        o.cwd = t.path();
        RunResult r = run_zeb({"-a*.c"}, o);
        EXPECT_EQ(r.status, 0) << matches;
        EXPECT_EQ(r.err, kBanner + "Printing ONLY 1st 400 Files\n" + err_of_listed(400)) << matches;
        check_400_listed(r);
        EXPECT_EQ(t.list().size(), static_cast<size_t>(matches)) << "a spool file was left";
    }
}

TEST(InputE2E, NameAfterAFullWildcardIsTooMany) {
    TempDir t;
    for (int i = 0; i < 400; ++i) t.write(name_of(i), "");
    t.write("extra.h", "");
    RunOptions o;
    o.cwd = t.path();
    RunResult r = run_zeb({"-a*.c", "extra.h"}, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "Printing ONLY 1st 400 Files\n" + "zeb: too many files\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(t.list().size(), 401u);
}

TEST(InputE2E, ResponseFileWith401NamesKeepsTheFirst400Silently) {
    TempDir t;
    std::string list;
    for (int i = 0; i <= 400; ++i) {
        t.write(name_of(i), "");
        list += name_of(i) + "\n";
    }
    t.write("list.rsp", list);
    RunOptions o;
    o.cwd = t.path();
    RunResult r = run_zeb({"-@list.rsp"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, kBanner + err_of_listed(400));
    check_400_listed(r);
    EXPECT_EQ(t.list().size(), 402u) << "a spool file was left";
}

TEST(InputE2E, ResponseFileBlankLinesDoNotCountTowardTheLimit) {
    // 400 names with blank and blank-only lines between them: all 400 kept.
    TempDir t;
    std::string list;
    for (int i = 0; i < 400; ++i) {
        t.write(name_of(i), "");
        list += name_of(i) + "\n" + (i % 2 ? "\n" : "   \n");
    }
    t.write("list.rsp", list);
    RunOptions o;
    o.cwd = t.path();
    RunResult r = run_zeb({"-@list.rsp"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, kBanner + err_of_listed(400));
    check_400_listed(r);
}

TEST(InputE2E, NameAfterAFullResponseFileIsTooMany) {
    TempDir t;
    std::string list;
    for (int i = 0; i < 400; ++i) list += name_of(i) + "\n";  // none exists
    t.write("list.rsp", list);
    RunOptions o;
    o.cwd = t.path();
    RunResult r = run_zeb({"-@list.rsp", "-"}, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "zeb: too many files\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(t.list(), std::vector<std::string>{"list.rsp"});
}

// Two one-line files a.c ("a") and l.c, the second reached through a link.
TEST(InputE2E, WildcardTakesSymlinksToRegularFilesOnly) {
    TempDir t;
    t.write("a.c", "a\n");
    t.write("dir/inner.c", "i\n");
    ASSERT_EQ(symlink("a.c", t.file("l.c").c_str()), 0);         // to a regular file
    ASSERT_EQ(symlink("gone.c", t.file("m.c").c_str()), 0);      // dangling
    ASSERT_EQ(symlink("dir", t.file("n.c").c_str()), 0);         // to a directory
    ASSERT_EQ(mkdir(t.file("d.c").c_str(), 0755), 0);            // a directory
    RunOptions o;
    o.cwd = t.path();
    RunResult r = run_zeb({"-a*.c"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, kBanner + "\nReading File #  1 of   2: \" a.c \"" +
                         "\n\t\t\t\t\tTable Entries:    1  Cross Refs:    0" +
                         "\nReading File #  2 of   2: \" l.c \"" +
                         "\n\t\t\t\t\tTable Entries:    2  Cross Refs:    0" + "\n" + kSort + kLink);
    const std::string mod_a = "\n\tModule: a.c\t\t\t\t\t\t\n\n";
    const std::string mod_l = "\n\tModule: l.c\t\t\t\t\t\t\n\n";
    const std::string want =
        kTocHead + mod_a + mod_l + "\f" +                                        // contents
        kMimHead + kCol1 + kCol2 + kCol3 + mod_a + mod_l + "\f" + kPcrHead +    // maps
        kCol4 + mod_a + mod_l + "\f" +
        "\f\na.c\t\t\t\t" + kTs + "\tPage: 1\n\n\na\n" +                        // listing
        "\f\f\nl.c\t\t\t\t" + kTs + "\tPage: 2\n\n\na\n\f";
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(t.list(), (std::vector<std::string>{"a.c", "d.c", "dir", "l.c", "m.c", "n.c"}));
}

TEST(InputE2E, ResponseFileNamingASymlinkListsIt) {
    TempDir t;
    t.write("a.c", "a\n");
    ASSERT_EQ(symlink("a.c", t.file("l.c").c_str()), 0);
    t.write("list.rsp", "l.c\n");
    RunOptions o;
    o.cwd = t.path();
    RunResult r = run_zeb({"-@list.rsp"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, kBanner + "\nReading File #  1 of   1: \" l.c \"" +
                         "\n\t\t\t\t\tTable Entries:    1  Cross Refs:    0" + "\n" + kSort + kLink);
    EXPECT_NE(r.out.find("\f\f\nl.c\t\t\t\t" + kTs + "\tPage: 1\n\n\na\n\f"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The free-space check of the two readers on a real small file system: the
// run's current directory is a 64 KiB tmpfs, the named files lie beside it.

class SmallInputDisk : public ::testing::Test {
protected:
    TempDir t;
    std::string small;
    bool mounted = false;
    uint64_t free_bytes = 0;

    void SetUp() override {
        small = t.file("small");
        fs::create_directory(small);
        if (geteuid() != 0)
            GTEST_SKIP() << "not root: cannot mount a small tmpfs; the real free-space check of "
                            "-a and -@ is not tested";
        if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "mounting a 64 KiB tmpfs was refused (" << strerror(errno)
                         << "); the real free-space check of -a and -@ is not tested";
        mounted = true;
        free_bytes = measure_free();
    }
    void TearDown() override {
        if (mounted) umount2(small.c_str(), MNT_DETACH);
    }
    uint64_t measure_free() {
        struct statvfs vfs;
        if (statvfs(small.c_str(), &vfs) != 0) return 0;
        return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    }
    RunResult run(const std::vector<std::string>& args) {
        RunOptions o;
        o.cwd = small;
        return run_zeb(args, o);
    }
    std::vector<std::string> left_in_small() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(small))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string wildcard_message(uint64_t needed, uint64_t free_bytes) {
    return "Insufficient Disk Space!\nMinimum of " + std::to_string(needed) +
           " bytes needed.\n\nYou Have " + std::to_string(free_bytes) + " bytes free\n";
}
std::string response_message(uint64_t needed, uint64_t free_bytes) {
    return "Insufficient Disk Space!\nMinimum of " + std::to_string(needed) + " bytes needed." +
           std::string(22, ' ') + "\nYou Have " + std::to_string(free_bytes) + " bytes free\n";
}

TEST_F(SmallInputDisk, WildcardNeedingExactlyTheFreeSpaceEnds) {
    // Two files whose sizes add up to half the free space: twice the total
    // equals the free space, which counts as too little.
    ASSERT_GT(free_bytes, 40000u);
    const uint64_t first = 20000, second = free_bytes / 2 - first;
    t.write("one.c", std::string(first, 'a'));
    t.write("two.c", std::string(second, 'b'));
    t.write("other.h", std::string(first, 'c'));
    RunResult r = run({"-a../*.c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + wildcard_message(2 * (first + second), free_bytes));
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(left_in_small().empty());
}

TEST_F(SmallInputDisk, ResponseFileNeedingExactlyTheFreeSpaceEnds) {
    // A missing name adds nothing to the total.
    ASSERT_GT(free_bytes, 40000u);
    const uint64_t first = 20000, second = free_bytes / 2 - first;
    t.write("one.c", std::string(first, 'a'));
    t.write("two.c", std::string(second, 'b'));
    t.write("list.rsp", "../one.c\n../none.c\n../two.c\n");
    RunResult r = run({"-@../list.rsp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + response_message(2 * (first + second), free_bytes));
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(left_in_small().empty());
}

TEST_F(SmallInputDisk, EmptyResponseFileOnAFullDriveEnds) {
    // Fill the small file system: 0 bytes needed is not less than 0 free.
    {
        std::string filler = small + "/filler";
        FILE* f = fopen(filler.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::string block(4096, 'f');
        while (fwrite(block.data(), 1, block.size(), f) == block.size() && fflush(f) == 0) {
        }
        fclose(f);
    }
    if (measure_free() != 0) GTEST_SKIP() << "could not fill the small file system";
    t.write("empty.rsp", "");
    RunResult r = run({"-@../empty.rsp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + response_message(0, 0));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(left_in_small(), std::vector<std::string>{"filler"});
}

// ---------------------------------------------------------------------------
// Directory walks (--modern): what a walk cannot read is an input that
// failed, reported with the system's reason; what it skips is named with
// --verbose.

// Directories nested under `top` (which exists) until their path is longer
// than the system takes in one name; made and removed through descriptors,
// as no one name reaches the deepest. Returns the path of the first one
// whose name is too long.
class DeepDirectories {
public:
    explicit DeepDirectories(const std::string& top) {
        const std::string level(200, 'd');
        std::string path = top;
        int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
        while (fd >= 0 && path.size() <= PATH_MAX) {
            if (::mkdirat(fd, level.c_str(), 0755) != 0) break;
            fds_.push_back(fd);
            fd = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
            path += "/" + level;
            if (too_long_.empty() && path.size() >= PATH_MAX) too_long_ = path;
        }
        if (fd >= 0) ::close(fd);
    }
    ~DeepDirectories() {
        const std::string level(200, 'd');
        for (auto it = fds_.rbegin(); it != fds_.rend(); ++it) {
            ::unlinkat(*it, level.c_str(), AT_REMOVEDIR);
            ::close(*it);
        }
    }
    const std::string& too_long() const { return too_long_; }

private:
    std::vector<int> fds_;
    std::string too_long_;
};

TEST(InputE2E, ADirectoryWalkReportsWhatItCannotRead) {
    struct Case {
        const char* what;
        bool made;  // the case can be made here
        std::string unreadable;
        const char* reason;
    };
    TempDir tree;
    tree.write("a.c", "int a(void)\n{\n}\n");
    ASSERT_EQ(::mkdir(tree.file("shut").c_str(), 0755), 0);
    tree.write("shut/s.c", "int s(void)\n{\n}\n");
    ASSERT_EQ(::chmod(tree.file("shut").c_str(), 0), 0);
    ASSERT_EQ(::mkdir(tree.file("deep").c_str(), 0755), 0);
    DeepDirectories deep(tree.file("deep"));
    ASSERT_FALSE(deep.too_long().empty());
    // (permissions do not stop root)
    const Case cases[] = {
        {"a path too long", true, deep.too_long(), "File name too long"},
        {"a directory that cannot be opened", ::geteuid() != 0, tree.file("shut"),
         "Permission denied"},
    };
    RunOptions o;
    o.cwd = tree.path();
    RunResult r = run_zeb({"--modern", "-t", tree.path()}, o);
    ::chmod(tree.file("shut").c_str(), 0755);
    EXPECT_EQ(r.status, 1);  // after the whole document
    EXPECT_NE(r.out.find("Module: " + tree.file("a.c")), std::string::npos) << "the rest was listed";
    std::string want;
    for (const Case& c : cases)
        if (c.made) want += "zeb: Can't read directory \"" + c.unreadable + "\": " + c.reason + "\n";
    EXPECT_EQ(r.err, want);
    // (the sorted order of the messages: deep/... before shut)
}

TEST(InputE2E, VerboseNamesWhatADirectoryWalkSkips) {
    TempDir tree;
    tree.write("src/ok.c", "int ok(void)\n{\n}\n");
    ASSERT_EQ(::mkfifo(tree.file("src/fifo.c").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/null", tree.file("src/dev.c").c_str()), 0);
    ASSERT_EQ(::symlink("missing.c", tree.file("src/broken.c").c_str()), 0);
    ASSERT_EQ(::symlink("loop.c", tree.file("src/loop.c").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    struct sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const std::string sock_path = tree.file("src/sock.c");
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sock_path.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ::close(sock);

    RunOptions o;
    o.cwd = tree.path();
    RunResult quiet = run_zeb({"--modern", "-t", "src"}, o);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "") << "skipped entries are named only with --verbose";
    RunResult r = run_zeb({"--modern", "--verbose", "-t", "src"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, quiet.out);
    EXPECT_NE(r.out.find("Module: src/ok.c"), std::string::npos);
    EXPECT_NE(r.err.find("ZEB - A  C  Source Code Printing and Cross Reference Utility\n"
                         "Version 3.4  May 1990\n"
                         "zeb: skipped \"src/broken.c\": a broken symbolic link\n"
                         "zeb: skipped \"src/dev.c\": a device\n"
                         "zeb: skipped \"src/fifo.c\": a FIFO\n"
                         "zeb: skipped \"src/loop.c\": a loop of symbolic links\n"
                         "zeb: skipped \"src/sock.c\": a socket\n"
                         "Reading File #  1 of   1: \" src/ok.c \"\n"),
              std::string::npos)
        << r.err;
}

}  // namespace
