// Runs the built zeb binary as a child process with full control over its
// standard streams, for the fault tests: standard input can be a pipe that
// the test feeds at its own pace, standard output a pipe the test may close
// early, a file or a device; the test can signal the child while it runs;
// the peak memory of the child is reported.
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zebrel {

inline std::string zeb_binary() { return ZEB_BINARY; }

struct ChildOptions {
    std::vector<std::string> args;  // after the program name "zeb"
    std::string cwd;
    bool stdin_pipe = false;        // else /dev/null, or stdin_path
    std::string stdin_path;
    std::string stdout_path;        // else a pipe read by the test
    std::string stderr_path;        // else a pipe read by the test
    std::vector<std::string> env;   // "NAME=value", added to the pinned environment
};

struct ChildResult {
    bool timed_out = false;  // killed by the test for taking too long
    bool exited = false;     // ended through exit (or _exit)
    int exit_status = -1;    // when exited
    int term_signal = 0;     // when killed by a signal
    long max_rss_kib = 0;    // peak resident memory of the child (an upper bound: it
                             // includes the test process's own pages at the fork)
    long parent_rss_kib = 0; // the test process's resident memory at the fork
    double seconds = 0;      // wall-clock time from start to end
    std::string out;         // standard output, when it was a pipe
    std::string err;         // standard error, when it was a pipe
};

// One child. Standard output and error pipes are drained by threads, so the
// child never blocks on them unless the test stops reading standard output
// (close_stdout_after).
class Child {
public:
    explicit Child(const ChildOptions& o) : opts_(o) { start(); }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        close_stdin();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    int stdin_fd() const { return in_w_; }

    // Writes to the child's standard input; false once the child is gone.
    bool feed(const std::string& data) {
        const char* p = data.data();
        size_t left = data.size();
        while (left > 0) {
            ssize_t n = ::write(in_w_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            p += n;
            left -= static_cast<size_t>(n);
        }
        return true;
    }
    void close_stdin() {
        if (in_w_ >= 0) ::close(in_w_);
        in_w_ = -1;
    }

    // Reads the first `bytes` bytes of standard output, then closes the
    // reading end, as `| head -c bytes` does.
    std::string take_stdout_then_close(size_t bytes) {
        std::string got;
        char buf[4096];
        while (got.size() < bytes) {
            ssize_t n = ::read(out_r_, buf, std::min(sizeof buf, bytes - got.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        ::close(out_r_);
        out_r_ = -1;
        return got;
    }
    // Starts draining standard output in the background.
    void drain_stdout() {
        if (out_r_ >= 0 && !out_thread_.joinable())
            out_thread_ = std::thread([this] { drain(out_r_, out_); });
    }
    // Standard error read so far.
    std::string err_so_far() {
        std::lock_guard<std::mutex> lock(mu_);
        return err_;
    }

    // Waits for the child to end; after timeout_seconds it is killed and the
    // result says so (a hang is a failure, never a stuck test).
    ChildResult wait(double timeout_seconds = 60) {
        ChildResult r;
        if (pid_ <= 0) return last_;
        drain_stdout();
        int st = 0;
        struct rusage ru {};
        auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(timeout_seconds));
        for (;;) {
            pid_t got = ::wait4(pid_, &st, WNOHANG, &ru);
            if (got == pid_) break;
            if (got < 0 && errno != EINTR) break;
            if (std::chrono::steady_clock::now() > deadline && !r.timed_out) {
                r.timed_out = true;
                ::kill(pid_, SIGKILL);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pid_ = -1;
        auto end = std::chrono::steady_clock::now();
        if (out_thread_.joinable()) out_thread_.join();
        if (err_thread_.joinable()) err_thread_.join();
        r.exited = WIFEXITED(st);
        r.exit_status = r.exited ? WEXITSTATUS(st) : -1;
        r.term_signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
        r.max_rss_kib = ru.ru_maxrss;
        r.parent_rss_kib = parent_rss_kib_;
        r.seconds = std::chrono::duration<double>(end - start_).count();
        {
            std::lock_guard<std::mutex> lock(mu_);
            r.out = out_;
            r.err = err_;
        }
        last_ = r;
        return r;
    }

private:
    void drain(int fd, std::string& into) {
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            std::lock_guard<std::mutex> lock(mu_);
            into.append(buf, static_cast<size_t>(n));
        }
        ::close(fd);
    }

    void start() {
        int in_p[2] = {-1, -1}, out_p[2] = {-1, -1}, err_p[2] = {-1, -1};
        if (opts_.stdin_pipe && ::pipe2(in_p, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        if (opts_.stdout_path.empty() && ::pipe2(out_p, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        if (opts_.stderr_path.empty() && ::pipe2(err_p, O_CLOEXEC) != 0) throw std::runtime_error("pipe");

        std::vector<std::string> argv_s = {"zeb"};
        argv_s.insert(argv_s.end(), opts_.args.begin(), opts_.args.end());
        std::vector<char*> argv;
        for (auto& a : argv_s) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env_s = {"SOURCE_DATE_EPOCH=0", "TZ=UTC", "LC_ALL=C",
                                          "PATH=/usr/bin:/bin"};
        env_s.insert(env_s.end(), opts_.env.begin(), opts_.env.end());
        // Sanitizer settings of the test run reach the child too.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* v = std::getenv(name)) env_s.push_back(std::string(name) + "=" + v);
        std::vector<char*> envp;
        for (auto& e : env_s) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string bin = zeb_binary();

        // The child's peak memory, as the system reports it, counts the
        // copy of this process that the child is until it executes the
        // program: large blocks are to go back to the system when freed (a
        // fixed threshold stops the allocator from keeping them), and what
        // earlier tests freed is given back, so that the figure is the
        // program's own as far as it can be.
        static const bool fixed_threshold = ::mallopt(M_MMAP_THRESHOLD, 256 * 1024) != 0;
        (void)fixed_threshold;
        ::malloc_trim(0);
        parent_rss_kib_ = resident_kib();
        start_ = std::chrono::steady_clock::now();
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            // Only async-signal-safe calls from here on.
            if (!opts_.cwd.empty() && ::chdir(opts_.cwd.c_str()) != 0) _exit(126);
            int in = opts_.stdin_pipe ? in_p[0]
                     : ::open(opts_.stdin_path.empty() ? "/dev/null" : opts_.stdin_path.c_str(),
                              O_RDONLY);
            int out = opts_.stdout_path.empty()
                          ? out_p[1]
                          : ::open(opts_.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = opts_.stderr_path.empty()
                          ? err_p[1]
                          : ::open(opts_.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0) _exit(126);
            if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) _exit(126);
            for (int fd : {in, out, err})
                if (fd > 2) ::close(fd);
            // A fresh process: default signal actions and an empty mask, so
            // that whatever the program does about signals is its own doing.
            for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(s, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execve(bin.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        if (opts_.stdin_pipe) {
            ::close(in_p[0]);
            in_w_ = in_p[1];
        }
        if (opts_.stdout_path.empty()) {
            ::close(out_p[1]);
            out_r_ = out_p[0];
        }
        if (opts_.stderr_path.empty()) {
            ::close(err_p[1]);
            int fd = err_p[0];
            err_thread_ = std::thread([this, fd] { drain(fd, err_); });
        }
    }

    static long resident_kib() {
        long kib = 0;
        if (FILE* f = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f))
                if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
            std::fclose(f);
        }
        return kib;
    }

    ChildOptions opts_;
    long parent_rss_kib_ = 0;
    pid_t pid_ = -1;
    int in_w_ = -1;
    int out_r_ = -1;
    std::thread out_thread_, err_thread_;
    std::mutex mu_;
    std::string out_, err_;
    std::chrono::steady_clock::time_point start_;
    ChildResult last_;
};

inline ChildResult run_child(const ChildOptions& o, double timeout_seconds = 60) {
    Child c(o);
    c.close_stdin();
    return c.wait(timeout_seconds);
}

// The names in a directory, sorted.
inline std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> v;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return v;
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") v.push_back(n);
    }
    ::closedir(d);
    std::sort(v.begin(), v.end());
    return v;
}

// The names in a directory that begin with prefix, sorted.
inline std::vector<std::string> names_in(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> v;
    for (const std::string& n : names_in(dir))
        if (n.rfind(prefix, 0) == 0) v.push_back(n);
    return v;
}

// The spool files (ZEB$*.TMP) in a directory.
inline std::vector<std::string> spool_files_in(const std::string& dir) { return names_in(dir, "ZEB$"); }

// Asks until the answer is yes, every 5 ms for up to 10 s; the last answer.
template <class Ask>
bool eventually(Ask ask) {
    for (int i = 0; i < 2000; ++i) {
        if (ask()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

inline bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline size_t count_char(const std::string& s, char c) {
    size_t n = 0;
    for (char x : s) n += x == c;
    return n;
}

// The banner every run that gets past the first check writes first.
inline const std::string& banner() {
    static const std::string b =
        "\n\nZEB - A  C  Source Code Printing and Cross Reference Utility\n"
        "Version 3.4  May 1990\n\n";
    return b;
}

// Whether this build runs under AddressSanitizer, which needs far more
// memory and time than the plain program.
constexpr bool under_sanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace zebrel
