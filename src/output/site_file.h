// One file of the site, written whole or not at all: its bytes go to a new
// file beside the final name, which takes its place once every byte is
// there. A page that fails leaves no half of itself under its name.
#pragma once

#include <memory>
#include <string>

#include "platform/file_io.h"

namespace zeb {

class SiteFile {
public:
    // Opens the file that will become `name`; error() tells when it failed.
    explicit SiteFile(std::string name);
    // Removes the new file unless finish() put it in place.
    ~SiteFile();
    SiteFile(const SiteFile&) = delete;
    SiteFile& operator=(const SiteFile&) = delete;

    bool is_open() const { return writer_ != nullptr; }
    FdWriter& out() { return *writer_; }
    // Writes what is left, closes the file and puts it in place; 0, or the
    // system's error number.
    int finish();
    int error() const { return error_; }

private:
    std::string name_;
    std::string temporary_;
    std::unique_ptr<FdWriter> writer_;
    int error_ = 0;
};

}  // namespace zeb
