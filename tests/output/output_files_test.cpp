// What the outputs do with what stands at their names, end to end on the
// built binary, for each output switch: a symlink is followed to its
// target, a device or a FIFO is written in place and never replaced; an
// output that is a file the run reads ends the run before the listing; "-"
// is standard output for every switch.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/run_binary.h"

using namespace zebtest;

namespace {

const char source[] = "int main(void)\n{\n\treturn helper(1);\n}\n\nint helper(int x)\n{\n\treturn x;\n}\n";

// Tests append "=" and a file name to the switch, and compare the head with the same number of
// bytes at the start of the output. The rest of the output is not pinned here.
struct Switch {
    const char* name;  // the switch, without "=FILE"
    const char* head;  // how its output begins
};

const Switch switches[] = {
    {"--pdf", "%PDF-"},
    {"--json", "{\"zeb\":"},
    {"--dot", "digraph \"calls\""},
    {"--dot-modules", "digraph \"modules\""},
};

// Uses lstat, which describes the name itself. With stat the link would be followed, and a link
// replaced by a plain file could not be told from one still standing. A missing path gives false.
bool is_symlink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool is_fifo(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Reads a FIFO until its writer closes it (or 20 s pass), on a thread of
// its own, from before the run starts.
class FifoReader {
public:
    // Without O_NONBLOCK this open would wait for a writer, and the test starts the writer only
    // after the reader is made.
    explicit FifoReader(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK)), thread_([this] { read_all(); }) {}
    // The join comes before the close because the thread uses fd_ until it ends. If no writer ever
    // came, this waits out the deadline of read_all.
    ~FifoReader() {
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    // What it read, once the writer is done.
    std::string take() {
        // The join also makes got_ readable here without a lock, since the thread no longer
        // appends to it. A second call finds nothing to join and returns the same text.
        if (thread_.joinable()) thread_.join();
        return got_;
    }

private:
    void read_all() {
        if (fd_ < 0) return;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // On a FIFO, read returns 0 both before a writer has opened it and after the last one has
        // closed it. Once bytes have arrived, 0 means the end. A writer that sends nothing
        // therefore looks like no writer, and the loop runs to the deadline.
        bool writer_seen = false;
        while (std::chrono::steady_clock::now() < end) {
            struct pollfd p {fd_, POLLIN, 0};
            // The wait is cut to 50 ms so that the deadline is looked at again even when nothing
            // arrives. A timeout and a failed poll are both simply tried again.
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[65536];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                got_.append(buf, static_cast<size_t>(n));
                writer_seen = true;
            } else if (n == 0 && writer_seen) {
                return;  // the writer closed it
            } else if (n == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));  // no writer yet
            }
        }
    }
    // Members are initialised in this order. thread_ has to stay last: its function uses fd_ and
    // got_ as soon as it starts.
    int fd_;
    std::string got_;
    std::thread thread_;
};

RunResult run_in(const TempDir& dir, const std::vector<std::string>& args) {
    RunOptions o;
    o.cwd = dir.path();
    // (under the sanitizers: fontconfig's own leaks, which --pdf meets)
    o.env["LSAN_OPTIONS"] =
        "suppressions=" + source_dir() + "/tests/support/lsan.supp:print_suppressions=0";
    return run_zeb(args, o);
}

// Sorted because a directory iterator gives names in no fixed order. Names inside subdirectories
// are not included.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A run whose standard input is the file open on `fd`.
RunResult run_on_stdin(const TempDir& dir, const std::vector<std::string>& args, int fd) {
    // The captured output goes to a directory of its own, so that its files do not turn up when
    // the test lists `dir`.
    TempDir caught;
    std::vector<std::string> argv{"zeb"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_to_files(binary_path(), argv,
                        {"SOURCE_DATE_EPOCH=0", "TZ=UTC", "LC_ALL=C", "PATH=/usr/bin:/bin"},
                        dir.path(), caught.file("out"), caught.file("err"),
                        [](int from) { ::dup2(from, 0); }, fd);
}

// ---------------------------------------------------------------------------

TEST(OutputFiles, ASymlinkToADeviceLeadsTheOutputToTheDevice) {
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        TempDir dir;
        dir.write("a.c", source);
        ASSERT_EQ(::symlink("/dev/null", dir.file("out").c_str()), 0);
        RunResult r = run_in(dir, {std::string(s.name) + "=out", "a.c"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(is_symlink(dir.file("out"))) << "the symlink was replaced";
        // What /dev/null receives cannot be read back, so the evidence is the status, the link
        // still standing, and no further file left beside it.
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.c", "out"}));
    }
}

TEST(OutputFiles, AFifoIsWrittenInPlace) {
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        TempDir dir;
        dir.write("a.c", source);
        ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
        // The reader has to exist before the run: a plain open of a FIFO for writing waits until
        // someone has it open for reading.
        FifoReader reader(dir.file("pipe"));
        RunResult r = run_in(dir, {std::string(s.name) + "=pipe", "a.c"});
        const std::string got = reader.take();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(is_fifo(dir.file("pipe"))) << "the FIFO was replaced";
        // An empty or short result fails here without throwing, because substr from 0 takes what
        // there is. For --pdf the first 5 bytes are compared.
        EXPECT_EQ(got.substr(0, std::string(s.head).size()), s.head) << "its reader got no output";
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.c", "pipe"}));
    }
}

TEST(OutputFiles, ASymlinkToAFileWritesTheFileAndStays) {
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        TempDir dir;
        dir.write("a.c", source);
        ASSERT_EQ(::mkdir(dir.file("keep").c_str(), 0755), 0);
        dir.write("keep/target", "old\n");
        // 0640 differs from the 0644 a new file gets under the common umask of 022, so a target
        // made anew without its old mode would show. chmod itself is not subject to the umask.
        ASSERT_EQ(::chmod(dir.file("keep/target").c_str(), 0640), 0);
        // A relative link target is resolved from the directory of the link. The target lies in
        // another directory than the link, so both are listed below for leftovers.
        ASSERT_EQ(::symlink("keep/target", dir.file("out").c_str()), 0);
        RunResult r = run_in(dir, {std::string(s.name) + "=out", "a.c"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(is_symlink(dir.file("out"))) << "the symlink was replaced";
        const std::string got = read_file(dir.file("keep/target"));
        EXPECT_EQ(got.substr(0, std::string(s.head).size()), s.head);
        struct stat st;
        ASSERT_EQ(::stat(dir.file("keep/target").c_str(), &st), 0);
        // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file replaced lost its permissions";
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.c", "keep", "out"}));
        EXPECT_EQ(names_in(dir.file("keep")), std::vector<std::string>{"target"});
    }
}

// ---------------------------------------------------------------------------

TEST(OutputFiles, AnOutputThatIsAnInputEndsTheRunBeforeTheListing) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* output;  // as named in the message
    };
    // Each case reaches the output file as an input by another route. In the symlink case no input
    // is spelled "link", yet it leads to a.c, so comparing names would not be enough. The message
    // still gives the name as it was typed after the switch.
    const Case cases[] = {
        {"a file named", {"--json=a.c", "a.c"}, "a.c"},
        {"through a symlink", {"--pdf=link", "b.c", "a.c"}, "link"},
        {"named by a response file", {"--dot=b.c", "-@list"}, "b.c"},
        {"the response file itself", {"--dot-modules=list", "-@list"}, "list"},
        {"a header file", {"--json=head", "-hhead", "a.c"}, "head"},
        {"found by a wildcard", {"--dot=b.c", "-a*.c"}, "b.c"},
        {"found by a directory walk", {"--modern", "--json=src/c.c", "src"}, "src/c.c"},
        {"standard input", {"--dot=a.c", "-"}, "a.c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("a.c", source);
        dir.write("b.c", "int b(void)\n{\n}\n");
        dir.write("list", "a.c\nb.c\n");
        dir.write("head", "A header\n");
        ASSERT_EQ(::mkdir(dir.file("src").c_str(), 0755), 0);
        dir.write("src/c.c", "int c(void)\n{\n}\n");
        ASSERT_EQ(::symlink("a.c", dir.file("link").c_str()), 0);
        const std::vector<std::string> before = dir.list();
        RunResult r;
        // The run gets a.c opened as a file, not its bytes through a pipe. No argument names the
        // input, so the clash has to be found from the open descriptor.
        if (c.args.back() == "-") {
            // standard input is a.c itself
            const int fd = ::open(dir.file("a.c").c_str(), O_RDONLY);
            ASSERT_GE(fd, 0);
            r = run_on_stdin(dir, c.args, fd);
            ::close(fd);
        } else {
            r = run_in(dir, c.args);
        }
        EXPECT_EQ(r.status, 1);
        const std::string message = std::string("zeb: output file \"") + c.output + "\" is also an input\n";
        // Other text may come before the message, so just the end is compared. This check guards
        // the subtraction in the next line: with a shorter text it would wrap round, and substr
        // would throw.
        ASSERT_GE(r.err.size(), message.size()) << r.err;
        EXPECT_EQ(r.err.substr(r.err.size() - message.size()), message);
        EXPECT_EQ(r.err.find("Reading File"), std::string::npos) << "the listing began";
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(dir.list(), before);
        // The list of names would not show an input that was emptied or overwritten under its own
        // name, so the contents are compared as well.
        EXPECT_EQ(read_file(dir.file("a.c")), source);
        EXPECT_EQ(read_file(dir.file("b.c")), "int b(void)\n{\n}\n");
        EXPECT_EQ(read_file(dir.file("list")), "a.c\nb.c\n");
        EXPECT_EQ(read_file(dir.file("head")), "A header\n");
        EXPECT_EQ(read_file(dir.file("src/c.c")), "int c(void)\n{\n}\n");
    }
}

// An output that stands where no input is, or that is new, is no input.
TEST(OutputFiles, AnOutputBesideTheInputsIsWritten) {
    TempDir dir;
    dir.write("a.c", source);
    dir.write("old.json", "old\n");
    RunResult r = run_in(dir, {"--json=old.json", "--dot=new.dot", "a.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    // 7 and 15 are the lengths of the two expected beginnings. One output replaces an old file and
    // the other is new, both in one run.
    EXPECT_EQ(read_file(dir.file("old.json")).substr(0, 7), "{\"zeb\":");
    EXPECT_EQ(read_file(dir.file("new.dot")).substr(0, 15), "digraph \"calls\"");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.c", "new.dot", "old.json"}));
}

// ---------------------------------------------------------------------------

TEST(OutputFiles, DashIsStandardOutputForEverySwitch) {
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        TempDir dir;
        dir.write("a.c", source);
        RunResult r = run_in(dir, {std::string(s.name) + "=-", "a.c"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, std::string(s.head).size()), s.head) << "in place of the text";
        EXPECT_EQ(r.out.find("TABLE of CONTENTS"), std::string::npos) << "the text came too";
        EXPECT_EQ(dir.list(), std::vector<std::string>{"a.c"}) << "a file named - was made";
    }
    // two at once stay an error
    TempDir dir;
    dir.write("a.c", source);
    RunResult r = run_in(dir, {"--dot=-", "--dot-modules=-", "a.c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "zeb: only one of --json, --dot, --dot-modules and --pdf may write to '-'\n"
              "Try 'zeb --help' for more information.\n");
}

// --version names the program, not the path it was called by.
TEST(OutputFiles, VersionNamesTheProgram) {
    TempDir dir, caught;
    for (const char* called : {"zeb", "/usr/local/bin/zeb", "./other-name"}) {
        SCOPED_TRACE(called);
        // The binary run is the same each time. Just argv[0] changes, with and without a
        // directory, and the output must not follow it.
        RunResult r = run_to_files(binary_path(), {called, "--version"}, {"PATH=/usr/bin:/bin"},
                                   dir.path(), caught.file("out"), caught.file("err"));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "zeb 3.4.0\n");
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
