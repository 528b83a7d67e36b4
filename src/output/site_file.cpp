/*
 * Writes to a temporary file and renames it to the final name only after flush and close have both
 * succeeded. Callers write through out() and must then call finish(), or the destructor deletes
 * the file. The first error is kept in error_ and stops the rename.
 */
#include "output/site_file.h"

#include <cerrno>
#include <utility>

#include "platform/directories.h"
#include "platform/system.h"

namespace zeb {

namespace {

// errno as the failed call left it; a failure that set none is still one.
int errno_or_eio() { return errno != 0 ? errno : EIO; }

}  // namespace

SiteFile::SiteFile(std::string name) : name_(std::move(name)) {
    errno = 0;
    const int fd = create_beside(name_, temporary_);
    if (fd < 0) {
        error_ = errno_or_eio();
        temporary_.clear();
        return;
    }
    writer_ = std::make_unique<FdWriter>(fd, Sink::standard_output, OnError::keep_state);
}

SiteFile::~SiteFile() {
    if (writer_) {
        close_fd(writer_->fd());
        writer_.reset();
    }
    if (!temporary_.empty()) remove_file(temporary_);
}

int SiteFile::finish() {
    if (!writer_) return error_;
    errno = 0;
    writer_->flush();
    if (writer_->failed()) error_ = writer_->error() != 0 ? writer_->error() : errno_or_eio();
    const int fd = writer_->fd();
    writer_.reset();
    // The descriptor is closed even after a failed write, because the destructor no longer sees it
    // once writer_ is reset.
    const int closed = close_written(fd);
    if (error_ == 0) error_ = closed;
    if (error_ == 0 && !rename_file(temporary_, name_)) error_ = errno_or_eio();
    if (error_ == 0) temporary_.clear();
    return error_;
}

}  // namespace zeb
