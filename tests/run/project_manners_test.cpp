// --modern as a Unix tool: where its chatter goes (a file, a terminal), where
// its spool file goes, and a run as an unprivileged user in a read-only tree.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;
using namespace zebtest;

namespace {

using Outcome = RunResult;

// The pinned environment of run_binary.h, less TMPDIR unless given.
std::vector<std::string> pinned_env(const std::vector<std::string>& extra) {
    // A null from getenv must not reach the string concatenation, so an unset PATH becomes an
    // empty one.
    std::vector<std::string> env = {"SOURCE_DATE_EPOCH=0", "TZ=UTC", "LC_ALL=C",
                                    std::string("PATH=") + (getenv("PATH") ? getenv("PATH") : "")};
    // Extras go last, after the four pinned entries; run_on_terminal hands the result to execve as
    // the child's whole environment.
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Runs the program at path with argv in cwd, its standard streams to files
// in scratch.
Outcome run_to_files(const std::string& path, std::vector<std::string> argv, const std::string& cwd,
                     std::vector<std::string> env, const TempDir& scratch) {
    // The qualified name reaches the helper of run_binary.h, which takes env before cwd, the
    // reverse of the order here. The output files have fixed names in scratch, so a second run
    // with the same scratch uses the same two paths.
    return zebtest::run_to_files(path, argv, env, cwd, scratch.file("stdout"),
                                 scratch.file("stderr"));
}

// Runs zeb with standard error on a terminal (a pseudo-terminal), standard
// output to a file; returns what the terminal showed.
Outcome run_on_terminal(std::vector<std::string> words, const std::string& cwd,
                        const TempDir& scratch) {
    std::string out_path = scratch.file("stdout");
    std::vector<std::string> argv = {"zeb"};
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<std::string> env = pinned_env({"TERM=dumb"});
    // Both arrays are made before the fork, so the child has them ready for execve.
    std::vector<char*> a = c_strings(argv), e = c_strings(env);
    int master = -1;
    // The child starts with the terminal as its streams 0, 1 and 2, and the parent holds the other
    // end in master. The three nulls leave the terminal's name unreported and its settings and
    // size at their defaults.
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        // The child leaves by _exit so that it never runs the test program's exit handlers or
        // flushes buffers copied by the fork. Status 126 means the directory could not be entered,
        // 127 that the program could not be started.
        if (chdir(cwd.c_str()) != 0) _exit(126);
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);  // standard error stays on the terminal
        execve(binary_path().c_str(), a.data(), e.data());
        _exit(127);
    }
    Outcome r;
    char buf[4096];
    // The terminal is drained before the child is waited for: its buffer is limited, and a child
    // blocked on a full one would never exit.
    for (;;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) {
            r.err.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EIO once the child has gone and the terminal is closed
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    close(master);
    // A child killed by a signal gets 128 plus the signal's number, as in a shell: SIGABRT, 6,
    // gives 134.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    // Read only after waitpid, when the child has finished writing.
    r.out = read_file(out_path);
    return r;
}

// zeb with argv[0] "zeb", its standard streams to files.
Outcome run_zeb_to_files(std::vector<std::string> words, const std::string& cwd,
                         std::vector<std::string> env, const TempDir& scratch) {
    words.insert(words.begin(), "zeb");
    return run_to_files(binary_path(), words, cwd, std::move(env), scratch);
}

// A small tree: main.c calls helper() in lib/helper.c.
void write_tree(const TempDir& dir) {
    // One call makes both src and src/lib.
    fs::create_directories(dir.file("src/lib"));
    dir.write("src/main.c", "main()\n{\n   helper();\n}\n");
    dir.write("src/lib/helper.c", "helper()\n{\n}\n");
}

// Looks at the entries of dir itself, not at those of its subdirectories. rfind with position 0
// can match only at the start, so this is a prefix test on the name.
bool has_spool_files(const std::string& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("ZEB$", 0) == 0) return true;
    return false;
}

TEST(ProjectManners, StandardErrorToAFileHoldsEveryMessageAndNothingElse) {
    TempDir dir, scratch;
    write_tree(dir);
    // The missing file stands between two good ones, so the exact comparison below also shows that
    // neither of those adds a banner or progress line.
    Outcome r = run_zeb_to_files({"--modern", "src/main.c", "missing.c", "src/lib/helper.c"},
                             dir.path(), pinned_env({}), scratch);
    EXPECT_EQ(r.status, 1);  // missing.c could not be listed
    // (the message of the default mode, with the system's reason)
    EXPECT_EQ(r.err, "zeb: Can't open file \"missing.c\": No such file or directory\n");
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.out.find("Module: src/main.c"), r.out.find("Module:"));  // the document is there
}

TEST(ProjectManners, DefaultModeToAFileKeepsItsBannerAndProgress) {
    TempDir dir, scratch;
    write_tree(dir);
    Outcome r = run_zeb_to_files({"src/main.c", "missing.c"}, dir.path(), pinned_env({}),
                             scratch);
    EXPECT_EQ(r.status, 1);  // missing.c could not be listed
    // The missing file counts in the "of   2" but gets no progress line of its own. The two table
    // entries are the module src/main.c and the definition of main; the one cross reference is the
    // call of helper.
    EXPECT_EQ(r.err,
              "\n\nZEB - A  C  Source Code Printing and Cross Reference Utility\n"
              "Version 3.4  May 1990\n\n"
              "\nReading File #  1 of   2: \" src/main.c \""
              "\n\t\t\t\t\tTable Entries:    2  Cross Refs:    1"
              "zeb: Can't open file \"missing.c\"\n"
              "\n\n\n\tSorting Table of Contents....."
              "\n\n\tLinking Cross References.....\n\n");
}

TEST(ProjectManners, OnATerminalProgressShowsWithoutClearingTheScreen) {
    TempDir dir, scratch;
    write_tree(dir);
    Outcome r = run_on_terminal({"--modern", "-t", "src"}, dir.path(), scratch);
    // The counters run on from file to file: src/lib/helper.c gives a module and a definition, 2
    // entries and no call; src/main.c adds two more entries and the call of helper, making 4 and
    // 1.
    EXPECT_EQ(r.status, 0);
    // the terminal turns each "\n" into "\r\n"
    EXPECT_EQ(r.err,
              "ZEB - A  C  Source Code Printing and Cross Reference Utility\r\n"
              "Version 3.4  May 1990\r\n"
              "Reading File #  1 of   2: \" src/lib/helper.c \"\r\n"
              "\t\t\t\t\tTable Entries:    2  Cross Refs:    0\r\n"
              "Reading File #  2 of   2: \" src/main.c \"\r\n"
              "\t\t\t\t\tTable Entries:    4  Cross Refs:    1\r\n"
              "\tSorting Table of Contents.....\r\n"
              "\tLinking Cross References.....\r\n");
}

TEST(ProjectManners, OnATerminalTheUsageScreenClearsNothing) {
    TempDir dir, scratch;
    Outcome r = run_on_terminal({"--modern", "-z"}, dir.path(), scratch);
    EXPECT_EQ(r.status, 1);
    // Terminal control sequences begin with the escape character, so its absence rules out a
    // screen clear anywhere in the output.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    // the banner (on a terminal), then the usage screen
    EXPECT_EQ(r.err.rfind("ZEB - A  C  Source Code Printing and Cross Reference Utility\r\n"
                          "Version 3.4  May 1990\r\n\r\nUsage: zeb SWITCHES filename [...]\r\n",
                          0),
              0u)
        << r.err;
}

TEST(ProjectManners, DefaultModeOnATerminalClearsTheScreen) {
    TempDir dir, scratch;
    write_tree(dir);
    Outcome r = run_on_terminal({"-t", "src/main.c"}, dir.path(), scratch);
    EXPECT_EQ(r.status, 0);
    // ESC [2J is the ANSI sequence that erases the display; rfind at position 0 requires it to be
    // the very first thing sent.
    EXPECT_EQ(r.err.rfind("\x1b[2J", 0), 0u) << r.err;
}

TEST(ProjectSpool, GoesToTmpdirAndNowhereElse) {
    TempDir dir, tmp, scratch;
    write_tree(dir);
    // The directory absent is never created, so the spool file cannot be opened there. Failing
    // with no output shows that there is no fallback to the current directory, which exists and
    // holds the tree.
    Outcome r = run_zeb_to_files({"--modern", "src"}, dir.path(),
                             pinned_env({"TMPDIR=" + tmp.path() + "/absent"}), scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zeb: Can't open temp file!: No such file or directory\n");
    EXPECT_EQ(r.out, "");

    // The same run with a TMPDIR that exists succeeds, and afterwards no spool file is left in
    // either directory.
    r = run_zeb_to_files({"--modern", "src"}, dir.path(), pinned_env({"TMPDIR=" + tmp.path()}),
                     scratch);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(has_spool_files(tmp.path()));
    EXPECT_FALSE(has_spool_files(dir.path()));
}

TEST(ProjectSpool, DefaultModeKeepsItInTheCurrentDirectory) {
    TempDir dir, tmp, scratch;
    write_tree(dir);
    // TMPDIR names a directory that does not exist, which stops a --modern run; success here shows
    // that the default mode does not depend on it.
    Outcome r = run_zeb_to_files({"-t", "src/main.c"}, dir.path(),
                             pinned_env({"TMPDIR=" + tmp.path() + "/absent"}), scratch);
    EXPECT_EQ(r.status, 0);
}

// How root can run a command as nobody here, or empty.
std::vector<std::string> as_nobody() {
    // Changing to another user takes root. An empty result makes the caller try su or skip the
    // test.
    if (geteuid() != 0) return {};
    // The supplementary groups are cleared so that none of root's remain, and the final "--" ends
    // setpriv's own options: what the caller appends is the command to run.
    if (access("/usr/bin/setpriv", X_OK) == 0)
        return {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    return {};
}

TEST(ProjectSpool, ReadOnlyTreeAsNobodyWithTmpdirUnsetPrints) {
    std::vector<std::string> prefix = as_nobody();
    bool with_su = false;
    if (prefix.empty() && geteuid() == 0 && access("/usr/bin/su", X_OK) == 0) with_su = true;
    if (prefix.empty() && !with_su)
        GTEST_SKIP() << "SKIPPED: cannot drop root to nobody here (not root, or neither setpriv "
                        "nor su)";
    TempDir dir, scratch;
    write_tree(dir);
    // Replaces the mode with 0755, so that nobody can enter and read the directory whatever mode
    // it was created with.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    fs::permissions(scratch.path(), fs::perms::all);
    // read-only for everyone, the top included
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write |
                                      fs::perms::others_write,
                        fs::perm_options::remove);
    // The recursive iterator yields what lies below the top directory but not the top itself, so
    // that loses its write bit here, going from 0755 to 0555.
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
    // Declared after dir, so it is destroyed first: the top directory is writable by its owner
    // again before dir's own destructor runs, however the test is left.
    struct Restore {
        std::string path;
        ~Restore() { fs::permissions(path, fs::perms::owner_write, fs::perm_options::add); }
    } restore{dir.path()};

    auto run_as_nobody = [&](std::vector<std::string> words) {
        std::vector<std::string> argv;
        if (with_su) {
            // su takes the command as one shell line, so each word is put in single quotes, giving
            // for example '--modern' '-t' 'src' after the program's path. A word passed in must
            // not itself contain a single quote.
            std::string line = binary_path();
            for (const std::string& w : words) line += " '" + w + "'";
            argv = {"/usr/bin/su", "-s", "/bin/sh", "nobody", "-c", line};
        } else {
            argv = prefix;
            argv.push_back(binary_path());
            argv.insert(argv.end(), words.begin(), words.end());
        }
        return run_to_files(argv[0], argv, dir.path(), pinned_env({}), scratch);
    };
    // Nobody cannot write to the current directory, so success with an empty standard error shows
    // that the spool file found a place outside the tree without TMPDIR.
    Outcome r = run_as_nobody({"--modern", "-t", "src"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Module: src/lib/helper.c"), std::string::npos);
    EXPECT_NE(r.out.find("Module: src/main.c"), std::string::npos);
    EXPECT_FALSE(has_spool_files(dir.path()));

    // the default mode's spool in the current directory cannot be made there
    r = run_as_nobody({"-t", "src/main.c"});
    EXPECT_EQ(r.status, 1);
    // Searched for rather than compared whole, since the default mode also writes its banner to
    // standard error.
    EXPECT_NE(r.err.find("Can't open temp file!\n"), std::string::npos) << r.err;
}

}  // namespace
