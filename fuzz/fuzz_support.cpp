/*
 * Gives the fuzz targets a scratch directory, a captured error stream and the checks that follow a
 * run. The Workspace constructor creates the directory and changes into it, so the relative names
 * used by targets and checks resolve there. A target writes its inputs, attaches a new RunContext,
 * runs it, reads the captured text and then calls check_after_run, which compares descriptors and
 * files with what was there before. Reading the captured text first matters, because finding
 * prints the saved copy. A finding ends in abort, which the fuzzing engine sees as a crash.
 */
#include "fuzz_support.h"

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zebfuzz {

namespace {

// ok tells an empty file from an unreadable one, as both can return an empty string. O_NOFOLLOW
// makes a symbolic link put in the file's place count as unreadable.
std::string read_whole(const std::string& name, bool& ok) {
    std::string s;
    ok = false;
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return s;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return s;
        }
        if (n == 0) break;
        s.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    ok = true;
    return s;
}


std::vector<int> open_descriptors() {
    std::vector<int> fds;
    DIR* d = ::opendir("/proc/self/fd");
    if (d == nullptr) return fds;
    // The listing itself holds a descriptor that is closed before the return; left in, it would
    // look like one the process keeps.
    int own = ::dirfd(d);
    while (struct dirent* e = ::readdir(d))
        if (e->d_name[0] != '.' && std::atoi(e->d_name) != own) fds.push_back(std::atoi(e->d_name));
    ::closedir(d);
    // Numeric order is needed both for comparing two lists directly and for std::set_difference.
    std::sort(fds.begin(), fds.end());
    return fds;
}

}  // namespace

std::string printable(const std::string& word) {
    std::string s;
    // The unsigned type keeps bytes from 128 up positive, so 0xe9 gives \xe9 and not a
    // sign-extended number. The backslash is escaped as \x5c, so an escape in the output can't be
    // mistaken for input text.
    for (unsigned char c : word) {
        if (c >= 32 && c < 127 && c != '\\') {
            s.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            s += hex;
        }
    }
    return s;
}

Workspace& Workspace::get() {
    // Never deleted: the constructor registers an exit handler that uses this object, and a plain
    // static object would be destroyed before that handler runs.
    static Workspace* w = new Workspace();
    return *w;
}

Workspace::Workspace() {
    // /dev/shm keeps the spool file of every run in memory when it is there.
    std::string base = "/tmp";
    struct stat st;
    if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0)
        base = "/dev/shm";
    std::string tmpl = base + "/zebfuzz-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, terminated buffer.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) {
        std::perror("zebfuzz: mkdtemp");
        std::abort();
    }
    dir_ = buf.data();
    if (::chdir(dir_.c_str()) != 0) {
        std::perror("zebfuzz: chdir");
        std::abort();
    }
    show_ = std::getenv("ZEB_FUZZ_SHOW") != nullptr;
    // A memory file has no name in the directory that check_after_run lists, and unlike a pipe it
    // can't fill up and block a run that writes much before anyone reads.
    capture_fd_ = ::memfd_create("zebfuzz-stderr", MFD_CLOEXEC);
    if (capture_fd_ < 0) {
        std::perror("zebfuzz: memfd_create");
        std::abort();
    }
    if (show_) {
        out_fd_ = ::dup(1);
        err_fd_ = ::dup(2);
    } else {
        out_fd_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        err_fd_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    }
    null_in_fd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out_fd_ < 0 || err_fd_ < 0 || null_in_fd_ < 0) {
        std::perror("zebfuzz: open /dev/null");
        std::abort();
    }
    descriptors_at_start_ = open_descriptors();
    // The directory is removed when the process ends normally; a crashing
    // run leaves it for inspection.
    std::atexit([] {
        Workspace& w = Workspace::get();
        // Leaves the directory before removing it; dir_ is absolute, so the paths below still
        // hold.
        if (::chdir("/") != 0) return;
        for (const std::string& n : w.names()) ::unlink((w.dir_ + "/" + n).c_str());
        ::rmdir(w.dir_.c_str());
    });
}

void Workspace::write_file(const std::string& name, const uint8_t* data, size_t size) {
    // O_TRUNC drops what an earlier, longer input left under the same name.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        std::perror("zebfuzz: create input file");
        std::abort();
    }
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::perror("zebfuzz: write input file");
            std::abort();
        }
        // write may take only part of the data; the loop goes on with the rest.
        data += n;
        size -= static_cast<size_t>(n);
    }
    ::close(fd);
}

// Without an in_fd, standard input is /dev/null and ends at once. Open in_fd before this call:
// begin_capture records the open descriptors, and a later one would count as left open by the run.
void Workspace::attach(zeb::RunContext& ctx, int in_fd) {
    ctx.stdin_fd = in_fd >= 0 ? in_fd : null_in_fd_;
    ctx.doc.stdout_fd = out_fd_;
    ctx.messages.fd = capture_fd_;
    begin_capture();
}

void Workspace::begin_capture() {
    // The fuzzing engine may open descriptors of its own between runs (the
    // symbolizer's pipes, when it reports new functions): what a run must
    // give back is counted from just before it.
    descriptors_at_start_ = open_descriptors();
    last_captured_.clear();
    // Truncating doesn't move the file offset. Without the seek, the next run would write at the
    // old position, after a gap of zero bytes.
    if (::ftruncate(capture_fd_, 0) != 0 || ::lseek(capture_fd_, 0, SEEK_SET) != 0) {
        std::perror("zebfuzz: reset capture");
        std::abort();
    }
}

std::string Workspace::captured() {
    std::string s;
    char buf[65536];
    off_t pos = 0;
    for (;;) {
        // pread leaves the offset shared with the writer alone, so reading twice gives the same
        // text and later messages still go at the end.
        ssize_t n = ::pread(capture_fd_, buf, sizeof buf, pos);
        if (n <= 0) break;
        s.append(buf, static_cast<size_t>(n));
        pos += n;
    }
    if (show_) {
        ssize_t ignored = ::write(2, s.data(), s.size());
        (void)ignored;
    }
    last_captured_ = s;
    return s;
}

// An output may be a directory (a site): what it holds goes with it.
void Workspace::remove_file(const std::string& name) {
    ::nftw(
        name.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> Workspace::names() const {
    std::vector<std::string> v;
    DIR* d = ::opendir(dir_.c_str());
    if (d == nullptr) return v;
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") v.push_back(n);
    }
    ::closedir(d);
    // readdir has no fixed order; sorting makes the same leftovers give the same finding.
    std::sort(v.begin(), v.end());
    return v;
}

// check_after_run accepts these files by their names in fixed_files and compares them with the
// contents there, so a lasting file belongs in that map.
void Workspace::install_fixed_files() {
    for (const auto& [name, content] : fixed_files) write_file(name, content);
}

void finding(const char* target, const std::string& what, const std::vector<std::string>& args) {
    std::fprintf(stderr, "\n%s: %s\n  arguments:", target, what.c_str());
    for (const std::string& a : args) std::fprintf(stderr, " \"%s\"", printable(a).c_str());
    std::fprintf(stderr, "\n  directory: %s\n", Workspace::get().dir().c_str());
    const std::string& err = Workspace::get().last_captured();
    if (!err.empty()) {
        // Keeps the last 200 bytes, where the message that ended the run stands: of 1000 bytes,
        // those from 800 on.
        std::string tail = err.size() > 200 ? err.substr(err.size() - 200) : err;
        std::fprintf(stderr, "  error stream ends: \"%s\"\n", printable(tail).c_str());
    }
    std::abort();
}

// Call it before removing the run's files, since each one in run_files must still exist unchanged,
// and after the RunContext is gone, so that whatever its destruction closes is closed by now.
void check_after_run(const char* target, int status, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& run_files) {
    // A run gives back every descriptor it opened, however it ends: runs in
    // one process would otherwise run out of them. With
    // ZEB_FUZZ_TOLERATE=descriptors (while a known leak is being mended) the
    // leaked ones are closed here instead, so that fuzzing can go on.
    if (status != 0 && status != 1 && status != 255)
        finding(target, "run ended with status " + std::to_string(status), args);
    const std::vector<int>& before = Workspace::get().descriptors_at_start();
    static const bool tolerate = [] {
        const char* t = std::getenv("ZEB_FUZZ_TOLERATE");
        return t != nullptr && std::strstr(t, "descriptors") != nullptr;
    }();
    std::vector<int> open_now = open_descriptors();
    if (open_now != before) {
        std::vector<int> extra;
        // Only descriptors that are new count. With 0 1 2 7 before, 0 1 2 9 now gives 9; the
        // missing 7 is no finding, as when fuzz_source closes its own input before the check.
        std::set_difference(open_now.begin(), open_now.end(), before.begin(), before.end(),
                            std::back_inserter(extra));
        if (!tolerate && !extra.empty())
            finding(target, "the run left " + std::to_string(extra.size()) + " descriptor(s) open", args);
        for (int fd : extra) ::close(fd);
    }
    Workspace& w = Workspace::get();
    std::vector<std::string> names = w.names();
    for (const std::string& n : names) {
        // rfind from position 0 is a prefix test. It comes first because such a name would
        // otherwise get the general message below.
        if (n.rfind("ZEB$", 0) == 0) finding(target, "spool file left behind: " + n, args);
        if (w.fixed_files.count(n) == 0 && run_files.count(n) == 0)
            finding(target, "unexpected file in the directory: " + printable(n), args);
    }
    const std::map<std::string, std::string>* const lists[] = {&w.fixed_files, &run_files};
    for (const auto* files : lists) {
        for (const auto& [name, content] : *files) {
            bool ok = false;
            std::string now = read_whole(name, ok);
            if (!ok) finding(target, "file gone: " + name, args);
            if (now != content) finding(target, "file changed: " + name, args);
        }
    }
}

}  // namespace zebfuzz
