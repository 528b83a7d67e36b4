#include "platform/output_file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/system.h"

namespace zeb {

namespace {

// As many links as the system itself follows in one name.
constexpr int max_links = 40;

// A temporary name beside `target`: NAME.XXXXXX, or, where that would be a
// longer name than a directory holds, .zeb-XXXXXX in the same directory.
std::string temporary_template(const std::string& target) {
    const size_t slash = target.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    if (target.size() - base + 7 <= NAME_MAX) return target + ".XXXXXX";
    return target.substr(0, base) + ".zeb-XXXXXX";
}

}  // namespace

bool follow_symlinks(const std::string& name, std::string& target) {
    target = name;
    for (int i = 0; i < max_links; ++i) {
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), link, sizeof link);
        if (n < 0) {
            // not a link (or nothing there): the target is this name
            if (errno == EINVAL || errno == ENOENT || errno == ENOTDIR) return true;
            return false;
        }
        if (static_cast<size_t>(n) == sizeof link) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string to(link, static_cast<size_t>(n));
        // a relative link is read from the directory that holds it
        const size_t slash = target.rfind('/');
        if (to[0] != '/' && slash != std::string::npos) to = target.substr(0, slash + 1) + to;
        target = std::move(to);
    }
    errno = ELOOP;
    return false;
}

std::optional<FileIdentity> output_target(const std::string& name) {
    std::string target;
    if (!follow_symlinks(name, target)) return std::nullopt;
    return identity_of_any(target);
}

bool OutputFile::open(const std::string& name) {
    discard();
    error_ = 0;
    if (!follow_symlinks(name, target_)) {
        error_ = errno;
        return false;
    }
    struct stat st;
    const bool stands = ::stat(target_.c_str(), &st) == 0;
    if (!stands && errno != ENOENT) {
        error_ = errno;
        return false;
    }
    if (stands && S_ISDIR(st.st_mode)) {
        error_ = EISDIR;
        return false;
    }
    if (stands && !S_ISREG(st.st_mode)) {
        // a device, a FIFO or a socket: written as it is, never replaced
        int fd;
        do {
            fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            error_ = errno;
            return false;
        }
        fd_ = fd;
        in_place_ = true;
        return true;
    }
    std::string name_template = temporary_template(target_);
    const int fd = platform_.create_temporary_output(name_template);  // a break removes it
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    fd_ = fd;
    in_place_ = false;
    temporary_ = name_template;
    // made private; it gets the mode of the file it replaces, or of a new file
    mode_ = stands ? static_cast<unsigned>(st.st_mode & 07777) : new_file_mode();
    return true;
}

bool OutputFile::commit() {
    if (fd_ < 0) return false;
    const int fd = fd_;
    fd_ = -1;
    if (in_place_) {
        if (::close(fd) == 0) return true;
        error_ = errno;
        return false;
    }
    bool ok = set_file_mode(fd, mode_);
    if (!ok) error_ = errno;
    if (ok && !sync_and_close(fd)) {
        ok = false;
        error_ = errno;
    } else if (!ok) {
        close_fd(fd);
    }
    if (ok && !rename_file(temporary_, target_)) {
        ok = false;
        error_ = errno;
    }
    if (!ok) {
        remove_file(temporary_);
    }
    platform_.forget_temporary_output(temporary_);
    temporary_.clear();
    return ok;
}

void OutputFile::discard() {
    if (fd_ >= 0) close_fd(fd_);
    fd_ = -1;
    if (!temporary_.empty()) {
        remove_file(temporary_);
        platform_.forget_temporary_output(temporary_);
        temporary_.clear();
    }
}

}  // namespace zeb
