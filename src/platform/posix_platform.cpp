#include "platform/posix_platform.h"
#include "platform/system.h"

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <termios.h>
#include <unistd.h>

#include "platform/file_io.h"
#include "platform/quiet_thread.h"

namespace zeb {

namespace {

// What the break routine needs, kept where a signal handler may read it.
char break_spool_path[PATH_MAX];
volatile sig_atomic_t break_spool_set = 0;
volatile sig_atomic_t break_spool_fd = -1;
// The output files not yet renamed into place: a slot's path stands while
// its flag is set.
char break_output_paths[Platform::max_temporary_outputs][PATH_MAX];
volatile sig_atomic_t break_output_set[Platform::max_temporary_outputs] = {};
// The terminal settings to put back when a break comes during the question.
struct termios break_tty_saved;
volatile sig_atomic_t break_tty_fd = -1;

// The signals that are a break: the message, the spool removed, status
// 128 + the signal.
const int break_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// The signals whose default action ends the process: the spool is removed
// and the terminal restored, then the process ends by the same signal, so
// that its parent sees how it ended.
const int ending_signals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

// Only async-signal-safe calls from here to the end of the handlers.
void restore_terminal() {
    if (break_tty_fd >= 0) ::tcsetattr(break_tty_fd, TCSANOW, &break_tty_saved);
}

void remove_spool_file() {
    if (break_spool_set) {
        if (break_spool_fd >= 0) ::close(break_spool_fd);
        ::unlink(break_spool_path);
    }
    for (int i = 0; i < Platform::max_temporary_outputs; ++i)
        if (break_output_set[i]) ::unlink(break_output_paths[i]);
}

extern "C" void on_break(int sig) {
    static const char message[] = "Control-Break hit.  Program aborting ...\n";
    restore_terminal();
    ssize_t ignored = ::write(2, message, sizeof message - 1);
    (void)ignored;
    remove_spool_file();
    _exit(128 + sig);
}

extern "C" void on_ending_signal(int sig) {
    restore_terminal();
    remove_spool_file();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::raise(sig);  // pending until it is unblocked below
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    _exit(128 + sig);  // not reached: the default action ends the process
}

// A signal ignored when the program started stays ignored, as nohup and
// the background jobs of scripts expect.
void take_over(int sig, void (*handler)(int)) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigfillset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
}

const char memory_message[] = "\nMemory Allocation Error\n";

[[noreturn]] void on_terminate() {
    const std::type_info* what = abi::__cxa_current_exception_type();
    // No exception at all: the one being thrown could not be allocated.
    if (what != nullptr && *what != typeid(std::bad_alloc)) std::abort();
    restore_terminal();
    ssize_t ignored = ::write(2, memory_message, sizeof memory_message - 1);
    (void)ignored;
    remove_spool_file();
    _exit(1);
}

class SignalBlock {
public:
    SignalBlock() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : break_signals) sigaddset(&set, sig);
        for (int sig : ending_signals) sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalBlock() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

}  // namespace

void install_memory_failure_exit() { std::set_terminate(on_terminate); }

void reserve_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int mode = fd == 2 ? O_WRONLY : O_RDONLY;  // fd 1 read-only: writes fail
        int got = ::open("/dev/null", mode);
        if (got >= 0 && got != fd) {
            ::dup2(got, fd);
            ::close(got);
        }
    }
}

std::optional<uint64_t> PosixPlatform::free_space(const std::string& directory) {
    struct statvfs vfs;
    if (::statvfs(directory.c_str(), &vfs) != 0) return std::nullopt;
    return static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
}

std::optional<uint64_t> PosixPlatform::regular_file_size(const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

std::vector<FoundFile> PosixPlatform::find_files(const std::string& pattern) {
    std::vector<FoundFile> found;
    glob_t g;
    if (::glob(pattern.c_str(), 0, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc; ++i) {
            if (auto size = regular_file_size(g.gl_pathv[i]))
                found.push_back(FoundFile{g.gl_pathv[i], *size});
        }
    }
    ::globfree(&g);
    return found;
}

bool PosixPlatform::is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// What an entry that is no regular file is, for a walk that skips it.
SkippedEntry::Kind skipped_kind(mode_t mode) {
    if (S_ISFIFO(mode)) return SkippedEntry::Kind::fifo;
    if (S_ISSOCK(mode)) return SkippedEntry::Kind::socket;
    return SkippedEntry::Kind::device;
}

}  // namespace

namespace {

// One directory of a walk: the files wanted in it go to `walk`, the
// directories in it (not those whose names begin with ".") to `subdirectories`.
void read_directory(const std::string& dir, bool (*wanted)(std::string_view name), DirectoryWalk& walk,
                    std::vector<std::string>& subdirectories) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        walk.skipped.push_back({SkippedEntry::Kind::unreadable_directory, dir, errno});
        return;
    }
    const int dfd = ::dirfd(d);
    std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    for (;;) {
        errno = 0;
        const struct dirent* e = ::readdir(d);
        if (e == nullptr) {
            if (errno != 0) walk.skipped.push_back({SkippedEntry::Kind::unreadable_directory, dir, errno});
            break;
        }
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        // The entry's type mostly comes with it: a directory or a file not
        // wanted costs no look at its inode.
        unsigned char type = e->d_type;
        struct stat st;
        if (type == DT_UNKNOWN) {
            if (::fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode)   ? DT_DIR
                   : S_ISLNK(st.st_mode) ? DT_LNK
                   : S_ISREG(st.st_mode) ? DT_REG
                                         : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            if (name[0] != '.') subdirectories.push_back(prefix + name);
            continue;
        }
        if (!wanted(name)) continue;
        // a symlink to a regular file is read like the file
        if (::fstatat(dfd, name, &st, 0) != 0) {
            if (type == DT_LNK || errno == ELOOP)
                walk.skipped.push_back({errno == ELOOP ? SkippedEntry::Kind::link_loop
                                                       : SkippedEntry::Kind::broken_link,
                                        prefix + name, errno});
            continue;
        }
        if (S_ISDIR(st.st_mode)) continue;  // a symlinked directory: not entered
        if (!S_ISREG(st.st_mode)) {
            walk.skipped.push_back({skipped_kind(st.st_mode), prefix + name, 0});
            continue;
        }
        walk.found.push_back(FoundFile{prefix + name, static_cast<uint64_t>(st.st_size)});
    }
    ::closedir(d);
}

}  // namespace

// The directories are read one after the other until many are waiting: a
// tree that large is read by the helper threads too, each taking the next
// directory waiting. What is found comes in no set order (the caller sorts).
DirectoryWalk PosixPlatform::files_under(const std::string& directory,
                                         bool (*wanted)(std::string_view name)) {
    constexpr size_t waiting_for_threads = 64;
    DirectoryWalk walk;
    std::vector<std::string> pending{directory};
    const unsigned helpers = helper_threads();
    while (!pending.empty() && (helpers == 0 || pending.size() < waiting_for_threads)) {
        std::string dir = std::move(pending.back());
        pending.pop_back();
        read_directory(dir, wanted, walk, pending);
    }
    if (pending.empty()) return walk;
    std::mutex mutex;
    std::condition_variable more;
    size_t reading = 0;  // directories being read, whose subdirectories may come
    std::vector<DirectoryWalk> parts;
    run_together(helpers, [&] {
        DirectoryWalk mine;
        std::vector<std::string> found_dirs;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            more.wait(lock, [&] { return !pending.empty() || reading == 0; });
            if (pending.empty()) break;  // and no one reading: the walk is done
            std::string dir = std::move(pending.back());
            pending.pop_back();
            ++reading;
            lock.unlock();
            found_dirs.clear();
            read_directory(dir, wanted, mine, found_dirs);
            lock.lock();
            --reading;
            for (std::string& d : found_dirs) pending.push_back(std::move(d));
            more.notify_all();
        }
        parts.push_back(std::move(mine));
    });
    for (DirectoryWalk& part : parts) {
        for (FoundFile& f : part.found) walk.found.push_back(std::move(f));
        for (SkippedEntry& e : part.skipped) walk.skipped.push_back(std::move(e));
    }
    return walk;
}

bool PosixPlatform::is_terminal(int fd) { return ::isatty(fd) == 1; }

int PosixPlatform::read_key() {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct termios saved;
    bool is_tty = ::tcgetattr(fd, &saved) == 0;
    if (is_tty) {
        struct termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~ICANON);
        raw.c_lflag |= ECHO;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        SignalBlock block;  // a break from here on puts the settings back
        break_tty_saved = saved;
        break_tty_fd = fd;
        ::tcsetattr(fd, TCSANOW, &raw);
    }
    unsigned char c = 0;
    ssize_t n;
    do {
        n = ::read(fd, &c, 1);
    } while (n < 0 && errno == EINTR);
    if (is_tty) {
        SignalBlock block;
        ::tcsetattr(fd, TCSANOW, &saved);
        break_tty_fd = -1;
    }
    ::close(fd);
    return n == 1 ? c : -1;
}

void PosixPlatform::clear_screen(int stderr_fd) {
    if (::isatty(stderr_fd)) write_all(stderr_fd, "\x1b[2J", 4);
}


std::string format_timestamp(const char* source_date_epoch, long long now) {
    struct tm tm {};
    bool pinned = false;
    if (source_date_epoch != nullptr && *source_date_epoch != '\0' &&
        valid_source_date_epoch(source_date_epoch)) {
        time_t t = static_cast<time_t>(std::strtoll(source_date_epoch, nullptr, 10));
        pinned = ::gmtime_r(&t, &tm) != nullptr;
    }
    if (!pinned) {
        time_t t = static_cast<time_t>(now);
        ::localtime_r(&t, &tm);
    }
    static const char days[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %s %02d %02d:%02d:%02d %d", days[tm.tm_wday % 7],
                  months[tm.tm_mon % 12], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  tm.tm_year + 1900);
    return buf;
}

std::string PosixPlatform::timestamp() {
    return format_timestamp(std::getenv("SOURCE_DATE_EPOCH"), static_cast<long long>(::time(nullptr)));
}

bool PosixPlatform::time_setting_valid() {
    return valid_source_date_epoch(std::getenv("SOURCE_DATE_EPOCH"));
}

void PosixPlatform::attach_break() {
    for (int sig : break_signals) take_over(sig, on_break);
    for (int sig : ending_signals) take_over(sig, on_ending_signal);
    // A closed pipe and a file-size limit show as failed writes, which the
    // run reports with its own messages.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

int PosixPlatform::create_spool(std::string& name_template, int suffix_len) {
    if (name_template.size() >= sizeof break_spool_path) return -1;
    SignalBlock block;  // no break between creating the file and noting it
    std::strcpy(break_spool_path, name_template.c_str());
    int fd = ::mkstemps(break_spool_path, suffix_len);
    if (fd < 0) return -1;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    name_template = break_spool_path;
    break_spool_fd = fd;
    break_spool_set = 1;
    return fd;
}

void PosixPlatform::remove_spool(const std::string& name) {
    SignalBlock block;
    ::unlink(name.c_str());
    break_spool_set = 0;
    break_spool_fd = -1;
}

int PosixPlatform::create_temporary_output(std::string& name_template) {
    if (name_template.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    SignalBlock block;  // no break between creating the file and noting it
    int slot = 0;
    while (slot < max_temporary_outputs && break_output_set[slot]) ++slot;
    if (slot == max_temporary_outputs) {
        errno = EMFILE;
        return -1;
    }
    char* path = break_output_paths[slot];
    std::strcpy(path, name_template.c_str());
    int fd = ::mkostemp(path, O_CLOEXEC);
    if (fd < 0) return -1;
    name_template = path;
    break_output_set[slot] = 1;
    return fd;
}

void PosixPlatform::forget_temporary_output(const std::string& name) {
    SignalBlock block;
    for (int i = 0; i < max_temporary_outputs; ++i)
        if (break_output_set[i] && name == break_output_paths[i]) break_output_set[i] = 0;
}

size_t PosixPlatform::largest_heap_block() {
    // A virtual-memory heap can always give a 32767-byte block; an actual
    // failure shows when the buffer is allocated.
    return SIZE_MAX;
}

}  // namespace zeb
