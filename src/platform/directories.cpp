/*
 * Wraps the POSIX calls that examine, make and list directories and that create and close output
 * files. Failures come back as errno values, but create_beside returns -1 with the reason in
 * errno, and path_kind folds them into its result.
 */
#include "platform/directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/system.h"

namespace zeb {

PathKind path_kind(const std::string& name, bool own_entry) {
    struct stat st {};
    if ((own_entry ? ::lstat(name.c_str(), &st) : ::stat(name.c_str(), &st)) != 0) return errno == ENOENT ? PathKind::missing : PathKind::other;
    return S_ISDIR(st.st_mode) ? PathKind::directory : PathKind::other;
}

int make_directory(const std::string& name) { return ::mkdir(name.c_str(), 0777) == 0 ? 0 : errno; }

int directory_names(const std::string& name, std::vector<std::string>& names) {
    DIR* dir = ::opendir(name.c_str());
    if (dir == nullptr) return errno;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
        // readdir returns null both at the end and on failure, and only errno tells them apart, so
        // it is cleared before each call.
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return error;
}

int create_beside(const std::string& final_name, std::string& temporary) {
    temporary = final_name + ".tmp-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // (mkostemp gives 0600: a page is read by whoever may read the site)
    static const unsigned mode = new_file_mode();
    if (!set_file_mode(fd, mode)) {
        // close and unlink may overwrite errno, so the reason for the failure is saved for the
        // caller.
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

int close_written(int fd) { return ::close(fd) == 0 ? 0 : errno; }

}  // namespace zeb
