// Allocation failure at every allocation point in turn.
//
// This program replaces the global allocation functions (every form of
// operator new and new[], plain, nothrow and aligned) so that, once armed,
// the Nth allocation fails: the throwing forms throw std::bad_alloc, the
// nothrow forms return null. A small but complete run (two sources with
// functions and calls, table of contents, maps and listing) is made in
// process for N = 1, 2, ... until a run gets through without reaching its
// Nth allocation. In a second pass every allocation from the Nth on fails,
// as when memory is really gone.
//
// Each run that meets the failure must end with status 1 and
// "\nMemory Allocation Error\n" at the end of its error stream, or, when the
// failed allocation was the input buffer of a named file, report
// "Input Buffer failed to allocate.\n" and go on to the same document as a
// run without failure. A nothrow request that the standard library answers
// another way (the temporary buffer of a stable sort) may fail unseen, as
// long as the document is the same. No run may leave a spool file or a
// temporary output file, or crash; the runs of each scenario happen in a
// child process, so that a crash is reported with its N and the following N
// are still tried. A run must also give back every descriptor it opened.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <new>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/posix_platform.h"
#include "run/driver.h"
#include "run/run_context.h"

// ---------------------------------------------------------------------------
// The allocator.

namespace {

std::atomic<bool> armed{false};
std::atomic<bool> sticky{false};
std::atomic<bool> fired{false};
std::atomic<long> count{0};
std::atomic<long> fail_at{0};
// Set when only allocations of the nothrow forms have failed so far: those
// the standard library may answer with a slower way of its own (the
// temporary buffer of std::stable_sort, for one).
std::atomic<bool> only_nothrow_failed{true};
// ZEB_ALLOC_TRACE=S:N prints the call stack of the Nth allocation of the
// runs of scenario S (counted from 0), for finding where a failure struck.
long trace_at = 0;
long trace_scenario = -1;
long current_scenario = -1;

// True when this allocation is to fail.
bool should_fail(bool nothrow) {
    if (!armed.load(std::memory_order_relaxed)) return false;
    long n = count.fetch_add(1, std::memory_order_relaxed) + 1;
    long at = fail_at.load(std::memory_order_relaxed);
    bool fail = sticky.load(std::memory_order_relaxed) ? n >= at : n == at;
    if (fail) {
        fired.store(true, std::memory_order_relaxed);
        if (!nothrow) only_nothrow_failed.store(false, std::memory_order_relaxed);
    }
    if (n == trace_at && at == trace_at && current_scenario == trace_scenario) {
        void* frames[64];
        int depth = backtrace(frames, 64);
        backtrace_symbols_fd(frames, depth, 2);
    }
    return fail;
}

void* plain_alloc(std::size_t size, bool nothrow) {
    if (should_fail(nothrow)) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* aligned_alloc_(std::size_t size, std::align_val_t align, bool nothrow) {
    if (should_fail(nothrow)) return nullptr;
    std::size_t a = static_cast<std::size_t>(align);
    if (a < sizeof(void*)) a = sizeof(void*);
    void* p = nullptr;
    if (posix_memalign(&p, a, size == 0 ? 1 : size) != 0) return nullptr;
    return p;
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = plain_alloc(size, false)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = plain_alloc(size, false)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return plain_alloc(size, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return plain_alloc(size, true);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = aligned_alloc_(size, align, false)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = aligned_alloc_(size, align, false)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return aligned_alloc_(size, align, true);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return aligned_alloc_(size, align, true);
}

// Every block comes from malloc or posix_memalign above, so free is right for
// all of them; GCC cannot see that through the replaced operator new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

// ---------------------------------------------------------------------------
// The runs.

namespace {

class QuietPlatform : public zeb::PosixPlatform {
public:
    std::optional<uint64_t> free_space(const std::string&) override { return 1ull << 40; }
    int read_key() override { return -1; }
    void clear_screen(int) override {}
    std::string timestamp() override { return "Thu Jan 01 00:00:00 1970"; }
    void attach_break() override {}
    size_t largest_heap_block() override { return 1 << 20; }
};

const char a_c[] =
    "/* The main module. */\n"
    "int main(argc, argv)\n"
    "int argc;\n"
    "char **argv;\n"
    "{\n"
    "\tint total = helper(argc);\n"
    "\treport(\"done\");\n"
    "\treturn twice(total);\n"
    "}\n"
    "\n"
    "static int helper(n)\n"
    "{\n"
    "\treturn twice(n) + twice(n + 1);\n"
    "}\n";

const char b_c[] =
    "int twice(x)\n"
    "{\n"
    "\treturn x * 2;\n"
    "}\n"
    "\n"
    "void report(s)   /* prints s */\n"
    "{\n"
    "\tprintf(\"%s\\n\", s);\n"
    "\tif (s[0] == '{')\n"
    "\t\thelper(1);\n"
    "}\n";

const char list_txt[] = "a.c\nb.c\n";
const char head_txt[] = "Allocation test\nsecond line\n";

struct Scenario {
    const char* label;
    std::vector<std::string> args;  // after the program name
    bool stdin_from_a;               // standard input is a.c
    bool stdout_full = false;        // standard output is /dev/full
};

const Scenario scenarios[] = {
    {"two files", {"a.c", "b.c"}, false},
    {"numbered, separated, header, response file",
     {"-n", "-x", "-o", "-d", "-hhead", "-@list"}, false},
    {"standard input and a file, page order, no table", {"-t-", "-s", "-", "b.c"}, true},
    {"table only, narrow pages", {"-t", "-w40", "-l20", "a.c", "b.c"}, false},
    {"standard output on a full device", {"a.c", "b.c"}, false, true},
    // each written to a temporary file beside its name: none may be left
    {"the outputs besides the text", {"--json=o.json", "--dot=o.dot", "--dot-modules=o.mod", "a.c", "b.c"},
     false},
};

int temp_stream() {
    char name[] = "/tmp/zeb-alloc-stream-XXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0) {
        std::perror("mkstemp");
        std::exit(2);
    }
    ::unlink(name);
    return fd;
}

std::string read_all(int fd) {
    std::string s;
    char buf[65536];
    off_t pos = 0;
    for (;;) {
        ssize_t n = ::pread(fd, buf, sizeof buf, pos);
        if (n <= 0) break;
        s.append(buf, static_cast<size_t>(n));
        pos += n;
    }
    return s;
}

void reset(int fd) {
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        std::perror("reset stream");
        std::exit(2);
    }
}

void write_file(const char* name, const char* text) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t n = std::strlen(text);
    if (fd < 0 || ::write(fd, text, n) != static_cast<ssize_t>(n)) {
        std::perror(name);
        std::exit(2);
    }
    ::close(fd);
}

std::vector<std::string> dir_names() {
    std::vector<std::string> v;
    DIR* d = ::opendir(".");
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") v.push_back(n);
    }
    ::closedir(d);
    return v;
}

int open_descriptors() {
    int n = 0;
    DIR* d = ::opendir("/proc/self/fd");
    if (d == nullptr) return -1;
    while (struct dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') ++n;
    ::closedir(d);
    return n - 1;  // the directory stream itself
}

struct Result {
    int status = -1;
    std::string out;
    std::string err;
    bool fired = false;
    bool only_nothrow = true;
    long allocations = 0;
    int descriptors_left = 0;
};

int out_fd, err_fd;

Result run_once(const Scenario& sc, long n, bool sticky_mode) {
    std::vector<std::string> args = {"zeb"};
    args.insert(args.end(), sc.args.begin(), sc.args.end());
    reset(out_fd);
    reset(err_fd);
    int in_fd = sc.stdin_from_a ? ::open("a.c", O_RDONLY) : ::open("/dev/null", O_RDONLY);
    int full_fd = sc.stdout_full ? ::open("/dev/full", O_WRONLY) : -1;
    int fds_before = open_descriptors();
    Result r;
    {
        QuietPlatform platform;
        zeb::RunContext ctx(platform);
        ctx.stdin_fd = in_fd;
        ctx.doc.stdout_fd = sc.stdout_full ? full_fd : out_fd;
        ctx.messages.fd = err_fd;
        count.store(0);
        fired.store(false);
        only_nothrow_failed.store(true);
        fail_at.store(n);
        sticky.store(sticky_mode);
        armed.store(true);
        r.status = zeb::run_zeb(ctx, args);
        armed.store(false);
        r.fired = fired.load();
        r.only_nothrow = only_nothrow_failed.load();
        r.allocations = count.load();
    }
    r.descriptors_left = open_descriptors() - fds_before;
    ::close(in_fd);
    if (full_fd >= 0) ::close(full_fd);
    r.out = read_all(out_fd);
    r.err = read_all(err_fd);
    return r;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string mode_text(bool sticky_mode) { return sticky_mode ? " (and all after it)" : ""; }

void print_tail(const std::string& err) {
    std::string tail = err.size() > 120 ? err.substr(err.size() - 120) : err;
    std::fprintf(stderr, "  error stream ends: ");
    for (unsigned char c : tail) {
        if (c >= 32 && c < 127) std::fputc(c, stderr);
        else std::fprintf(stderr, "\\x%02x", c);
    }
    std::fputc('\n', stderr);
}

struct Tally {
    int failures = 0;
    int buffer_reports = 0;
    int library_fallbacks = 0;
    long last = 0;  // the last N tried
};

void fail(Tally& t, const Scenario& sc, long n, bool sticky_mode, const std::string& what,
          const Result& r) {
    if (++t.failures > 10) return;
    std::fprintf(stderr, "FAIL [%s] allocation %ld failing%s: %s (status %d)\n", sc.label, n,
                 mode_text(sticky_mode).c_str(), what.c_str(), r.status);
    print_tail(r.err);
}

// Runs the scenario with allocation N failing (or N and all after it) for
// N = from, from + 1, ... until a run gets through untouched. Before each
// run, N is written to progress_fd, so that a crash can be placed.
Tally check_from(const Scenario& sc, bool sticky_mode, long from, int progress_fd) {
    Tally t;
    const std::string write_error = "zeb: write error (1)\n";
    // Once without failure for the one-time allocations of the process,
    // then once more for the document and the number of allocations.
    run_once(sc, 0, false);
    Result ref = run_once(sc, 0, false);
    const int ref_status = sc.stdout_full ? 1 : 0;
    if (ref.status != ref_status ||
        (sc.stdout_full ? !ends_with(ref.err, write_error) : ref.out.empty())) {
        fail(t, sc, 0, false, "the run without failures does not end as it should", ref);
        return t;
    }
    std::size_t in_dir = dir_names().size();
    long total = ref.allocations;
    for (long n = from;; ++n) {
        t.last = n;
        if (::write(progress_fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) std::exit(2);
        Result r = run_once(sc, n, sticky_mode);
        if (dir_names().size() != in_dir) {
            fail(t, sc, n, sticky_mode, "a file was left in the directory", r);
            for (const std::string& name : dir_names())
                if (name.rfind("ZEB$", 0) == 0) ::unlink(name.c_str());
        }
        if (r.descriptors_left != 0) {
            fail(t, sc, n, sticky_mode,
                 "the run left " + std::to_string(r.descriptors_left) + " descriptor(s) open", r);
        }
        if (!r.fired) {
            if (r.status != ref.status || r.out != ref.out || r.err != ref.err)
                fail(t, sc, n, sticky_mode, "the run past the last allocation differs", r);
            if (n - 1 != total)
                fail(t, sc, n, sticky_mode,
                     "the runs made " + std::to_string(n - 1) +
                         " allocations, the run without failures " + std::to_string(total),
                     r);
            break;
        }
        if (r.status == 1) {
            // With standard output on a full device the write error may
            // come first and be what ends the run.
            if (!ends_with(r.err, "\nMemory Allocation Error\n") &&
                !(sc.stdout_full && ends_with(r.err, write_error)))
                fail(t, sc, n, sticky_mode, "status 1 without the memory message at the end", r);
        } else if (r.status == 0 && !sc.stdout_full) {
            bool buffer = r.err.find("Input Buffer failed to allocate.\n") != std::string::npos;
            if (buffer) ++t.buffer_reports;
            else ++t.library_fallbacks;
            if (!buffer && !r.only_nothrow)
                fail(t, sc, n, sticky_mode, "an allocation failed and the run reported nothing", r);
            if (r.out != ref.out)
                fail(t, sc, n, sticky_mode, "the run succeeded with a different document", r);
            if (sticky_mode)
                fail(t, sc, n, sticky_mode, "the run succeeded with every allocation failing", r);
        } else {
            fail(t, sc, n, sticky_mode, "unexpected status", r);
        }
        if (n > total + 10) {
            fail(t, sc, n, sticky_mode, "more allocations than the run without failures made", r);
            break;
        }
    }
    return t;
}

// Each scenario and mode runs in a child process, so that a crash is
// reported with its N and the remaining N are still tried in a fresh child.
int check(const Scenario& sc, bool sticky_mode) {
    int failures = 0;
    long from = 1;
    Tally sum;
    for (;;) {
        int p[2];
        if (::pipe(p) != 0) std::exit(2);
        std::fflush(stdout);
        std::fflush(stderr);
        pid_t pid = ::fork();
        if (pid < 0) std::exit(2);
        if (pid == 0) {
            ::close(p[0]);
            Tally t = check_from(sc, sticky_mode, from, p[1]);
            long summary[4] = {-1, t.failures, t.buffer_reports, t.library_fallbacks};
            if (::write(p[1], summary, sizeof summary) != static_cast<ssize_t>(sizeof summary)) _exit(2);
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(0);
        }
        ::close(p[1]);
        long last = 0;
        long v;
        long summary[3] = {0, 0, 0};
        bool done = false;
        while (::read(p[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) {
            if (v == -1) {
                done = ::read(p[0], summary, sizeof summary) == static_cast<ssize_t>(sizeof summary);
                break;
            }
            last = v;
        }
        ::close(p[0]);
        int st = 0;
        ::waitpid(pid, &st, 0);
        if (done && WIFEXITED(st) && WEXITSTATUS(st) == 0) {
            failures += static_cast<int>(summary[0]);
            sum.buffer_reports += static_cast<int>(summary[1]);
            sum.library_fallbacks += static_cast<int>(summary[2]);
            sum.last = last;
            break;
        }
        ++failures;
        if (WIFSIGNALED(st))
            std::fprintf(stderr, "FAIL [%s] allocation %ld failing%s: the run crashed (signal %d)\n",
                         sc.label, last, mode_text(sticky_mode).c_str(), WTERMSIG(st));
        else
            std::fprintf(stderr, "FAIL [%s] allocation %ld failing%s: the run ended the process "
                         "(status %d)\n",
                         sc.label, last, mode_text(sticky_mode).c_str(), WEXITSTATUS(st));
        if (last == 0) break;
        from = last + 1;
    }
    std::printf("[%s]%s: %ld allocation(s) failed in turn; recovered: %d input buffer(s), %d "
                "nothrow request(s)\n",
                sc.label, sticky_mode ? ", all from N on" : ", one at a time", sum.last - 1,
                sum.buffer_reports, sum.library_fallbacks);
    return failures;
}

}  // namespace

int main() {
    // On one processor the run reads no file ahead on other threads: the
    // allocations are the run's own, made in the same order every time, so
    // that the Nth is the same one in every run. (A file read ahead whose
    // allocation fails is read again by the listing, which meets the
    // failure itself if memory is really gone; the read-ahead's tests cover
    // that.)
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
    if (::sched_setaffinity(0, sizeof one, &one) != 0) {
        std::perror("sched_setaffinity");
        return 2;
    }
    if (const char* t = std::getenv("ZEB_ALLOC_TRACE")) {
        char* colon = nullptr;
        trace_scenario = std::strtol(t, &colon, 10);
        if (colon != nullptr && *colon == ':') trace_at = std::atol(colon + 1);
    }
    char dir[] = "/tmp/zeb-alloc-XXXXXX";
    if (::mkdtemp(dir) == nullptr || ::chdir(dir) != 0) {
        std::perror("temporary directory");
        return 2;
    }
    write_file("a.c", a_c);
    write_file("b.c", b_c);
    write_file("list", list_txt);
    write_file("head", head_txt);
    out_fd = temp_stream();
    err_fd = temp_stream();

    int failures = 0;
    for (const Scenario& sc : scenarios) {
        ++current_scenario;
        for (bool sticky_mode : {false, true}) failures += check(sc, sticky_mode);
    }

    for (const std::string& name : dir_names()) ::unlink(name.c_str());
    if (::chdir("/") == 0) ::rmdir(dir);
    if (failures > 0) {
        std::fprintf(stderr, "%d failure(s)\n", failures);
        return 1;
    }
    std::printf("every allocation failure ended its run cleanly\n");
    return 0;
}
