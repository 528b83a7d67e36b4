/*
 * Wraps the system calls that the rest of the program needs for files, shared modules, the
 * environment and clocks. Failures come back as values (-1, false, null, an empty string or no
 * value) and nothing is reported here, so a caller that wants the reason asks last_error or
 * module_error before another call can replace it. The functions keep no state of their own, but
 * they do work on what the whole process shares: errno, the loader's last error, the umask and the
 * environment.
 */
#include "platform/system.h"

#include "platform/quiet_thread.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace zeb {

std::string temporary_directory() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? std::string(dir) : std::string("/tmp");
}

int private_temporary_file() {
    const std::string where = temporary_directory();
    // O_TMPFILE makes a file that never has a name. Where that is refused, a named file is made
    // and unlinked at once, and it lives on through its descriptor alone.
    int fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = where + "/zeb-pdf-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

unsigned new_file_mode() {
    // umask tells the old mask only by setting a new one, so it is set to 0 and put straight back.
    // A mask of 022 gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool set_file_mode(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)) == 0; }

std::optional<uint64_t> descriptor_size(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

bool sync_and_close(int fd) {
    const bool synced = ::fsync(fd) == 0;
    // close stands first in the test so that the descriptor is given up even when the sync failed.
    return ::close(fd) == 0 && synced;
}

bool rename_file(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void remove_file(const std::string& name) { ::unlink(name.c_str()); }

std::string program_directory() {
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    // Keeps the last slash: "/usr/bin/zeb" gives "/usr/bin/". With no slash, rfind gives npos,
    // which wraps to 0 when 1 is added, so the result is empty.
    return dir.substr(0, dir.rfind('/') + 1);
}

void* load_module(const std::string& path) { return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* module_symbol(void* module, const char* name) {
    // A null handle must not reach dlsym, which can take it to mean a search of the modules
    // already loaded.
    return module != nullptr ? ::dlsym(module, name) : nullptr;
}

std::string current_directory_name() {
    char path[4096];
    if (::getcwd(path, sizeof path) == nullptr) return std::string();
    const std::string p(path);
    return p.substr(p.rfind('/') + 1);
}

std::string system_reason(int error) {
    char buf[256];
    // (the GNU strerror_r, which may return a text of its own rather than fill buf)
    return ::strerror_r(error, buf, sizeof buf);
}

int last_error() { return errno; }

std::string module_error() {
    // dlerror clears the message as it returns it, so a second call in a row gives an empty
    // string.
    const char* error = ::dlerror();
    return error != nullptr ? std::string(error) : std::string();
}

bool module_failed_for_memory(const std::string& error) {
    if (error.find("Cannot allocate memory") != std::string::npos ||
        error.find("cannot allocate memory") != std::string::npos)
        return true;
    // (the loader does not say why a mapping failed: under a limit of
    // memory, that is why)
    return memory_limited() && error.find("failed to map segment") != std::string::npos;
}

bool address_space_to_spare(size_t bytes) {
    // The pages are never touched, so this tests for room in the address space, not for free
    // memory.
    void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    ::munmap(room, bytes);
    return true;
}

const char* environment(const char* name) { return std::getenv(name); }

double monotonic_seconds() {
    struct timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::optional<std::string> read_small_file(const char* name) {
    int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buf[512];
    ssize_t n;
    while (text.size() < 64 * 1024 && (n = ::read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

bool valid_source_date_epoch(const char* text) {
    if (text == nullptr) return true;
    constexpr long long last_second_of_9999 = 253402300799LL;
    long long value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        // Tested after each digit, so value is at most 253402300799 before the next multiplication
        // by ten, far inside a long long.
        if (value > last_second_of_9999) return false;  // also stops an overflow
    }
    return true;
}

std::string output_date() {
    time_t t = ::time(nullptr);
    // An empty or invalid setting leaves the present time in place. The check also keeps strtoll
    // in range: "0" gives 1970-01-01T00:00:00Z.
    if (const char* pinned = std::getenv("SOURCE_DATE_EPOCH");
        pinned != nullptr && *pinned && valid_source_date_epoch(pinned))
        t = static_cast<time_t>(std::strtoll(pinned, nullptr, 10));
    struct tm tm {};
    ::gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace zeb
