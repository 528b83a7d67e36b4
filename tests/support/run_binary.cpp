/*
 * Runs the built program as a child process and returns its output and status, with helpers for
 * temporary directories and files. run_zeb fixes the environment, forks, feeds standard input and
 * drains both outputs before it waits, so that a child with much to print cannot block on a full
 * pipe. run_to_files sends output to files instead and can run a hook in the child. In both, 126
 * marks a failed setup step and 127 a failed exec.
 */
#include "support/run_binary.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>

namespace zebtest {

std::string binary_path() { return ZEB_BINARY; }
std::string source_dir() { return ZEB_SOURCE_DIR; }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zebtest-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // Gives the owner back the rights a test may have taken from the directory, without which its
    // entries could not be removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
    std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
}

std::vector<std::string> TempDir::list() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads both pipes as data arrives, because reading one to its end first could leave the child
// blocked on the other. A pipe is closed and counted off at its end or on a read error. out_fd may
// be -1, and then err_fd alone is read.
static void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
    struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open_count = (out_fd >= 0) + 1;
    if (out_fd < 0) fds[0].fd = -1;
    char buf[65536];
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? out : err).append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

// The pointers refer into words, which must outlive the result and stay unchanged; the closing
// null is what execve expects.
std::vector<char*> c_strings(const std::vector<std::string>& words) {
    std::vector<char*> v;
    for (const std::string& w : words) v.push_back(const_cast<char*>(w.c_str()));
    v.push_back(nullptr);
    return v;
}

RunResult run_to_files(const std::string& path, const std::vector<std::string>& argv,
                       const std::vector<std::string>& env, const std::string& cwd,
                       const std::string& out_path, const std::string& err_path,
                       void (*in_child)(int), int arg) {
    std::vector<char*> a = c_strings(argv), e = c_strings(env);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Runs after the streams are redirected and just before execve, so process settings it
        // changes can carry over into the program.
        if (in_child != nullptr) in_child(arg);
        execve(path.c_str(), a.data(), e.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    RunResult r;
    // A child ended by SIGKILL, signal 9, gives 137.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    return r;
}

RunResult run_zeb(const std::vector<std::string>& args, const RunOptions& opts) {
    int out_pipe[2], err_pipe[2], in_pipe[2] = {-1, -1};
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe");
    // Empty data with stdin_is_null unset still gets a pipe, closed at once, so the child reads
    // end of file from a pipe and not from /dev/null.
    bool feed = !opts.stdin_data.empty() || !opts.stdin_is_null;
    if (feed && pipe(in_pipe) != 0) throw std::runtime_error("pipe");

    std::vector<std::string> envs = {"SOURCE_DATE_EPOCH=0", "TZ=UTC", "LC_ALL=C",
                                     "PATH=/usr/bin:/bin"};
    for (const auto& [k, v] : opts.env) {
        std::string key = k + "=";
        // A caller's variable replaces the default of the same name. The = in key keeps TZ from
        // matching a longer name such as TZX.
        envs.erase(std::remove_if(envs.begin(), envs.end(),
                                  [&](const std::string& e) { return e.rfind(key, 0) == 0; }),
                   envs.end());
        envs.push_back(key + v);
    }
    std::vector<char*> envp;
    // Pointers are taken after the last push_back, since growth of the vector could move the
    // strings.
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_s = {"zeb"};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string bin = binary_path();

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        if (!opts.cwd.empty() && chdir(opts.cwd.c_str()) != 0) _exit(126);
        if (feed) {
            dup2(in_pipe[0], 0);
        } else {
            int nul = open("/dev/null", O_RDONLY);
            dup2(nul, 0);
        }
        if (!opts.stdout_path.empty()) {
            int fd = open(opts.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(126);
            dup2(fd, 1);
        } else {
            dup2(out_pipe[1], 1);
        }
        dup2(err_pipe[1], 2);
        // Drops the child's spare copies of the pipe ends. If it kept the write end of its own
        // input, it would not see end of file there.
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        // An ignored signal stays ignored across execve, and the parent ignores SIGPIPE once it
        // has fed a child.
        signal(SIGPIPE, SIG_DFL);
        execve(bin.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // While the parent held these write ends, drain would find no end of file.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (feed) {
        close(in_pipe[0]);
        // Small inputs fit the pipe; larger ones are written before reading output,
        // which is fine as long as tests keep stdin under the pipe's capacity.
        signal(SIGPIPE, SIG_IGN);
        const char* p = opts.stdin_data.data();
        size_t left = opts.stdin_data.size();
        while (left > 0) {
            ssize_t n = write(in_pipe[1], p, left);
            // A child that exits without reading its input makes write fail, and the rest is
            // dropped.
            if (n <= 0) break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        close(in_pipe[1]);
    }
    RunResult r;
    int out_fd = out_pipe[0];
    if (!opts.stdout_path.empty()) {
        close(out_fd);
        out_fd = -1;
    }
    drain(out_fd, err_pipe[0], r.out, r.err);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    else if (WIFSIGNALED(st)) r.status = 128 + WTERMSIG(st);
    if (!opts.stdout_path.empty()) r.out = read_file(opts.stdout_path);
    return r;
}

}  // namespace zebtest
