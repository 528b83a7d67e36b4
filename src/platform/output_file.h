// A file an output writes, put in place only once it is whole. Every
// output (a JSON document, a graph, a PDF, each page of a site) writes
// through one of these, so that they all treat what stands at their names
// the same way:
// - a regular file, or a name where nothing stands, is written to a
//   temporary file beside it ("NAME.XXXXXX"), which is renamed over the
//   name when complete; a file replaced keeps its permission bits;
// - a device, a FIFO or a socket is opened and written in place, as
//   `cat > NAME` would, and never replaced;
// - a symlink is followed to its target, which is then treated as above.
// Until it is renamed, the temporary file is in the break routine's table:
// a break, or the end of a run for want of memory, removes it. Several may
// be open at once (Platform::max_temporary_outputs).
#pragma once

#include <optional>
#include <string>

#include "platform/file_io.h"

namespace zeb {

class Platform;

class OutputFile {
public:
    explicit OutputFile(Platform& platform) : platform_(platform) {}
    ~OutputFile() { discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the temporary file beside the name's target, or opens what
    // stands there in place. False when that is refused; error() says why.
    bool open(const std::string& name);
    int fd() const { return fd_; }
    // Whether what stood at the name is written in place (no temporary file).
    bool in_place() const { return in_place_; }
    // Ends the file: a temporary one is synced, closed and renamed onto the
    // target; one written in place is closed. False when any of it fails
    // (error() says why); the temporary file is then removed.
    bool commit();
    // Closes the file and removes a temporary one; nothing at the name
    // changes. Safe to call more than once.
    void discard();
    // The errno of the last step that failed.
    int error() const { return error_; }

private:
    Platform& platform_;
    int fd_ = -1;
    bool in_place_ = false;
    std::string target_;     // the name, its symlinks followed
    std::string temporary_;  // empty once renamed or removed
    unsigned mode_ = 0;      // the permission bits the file is to have
    int error_ = 0;
};

// The file an output named `name` would write (its symlinks followed), when
// something stands there: what an input is compared with. None for a name
// where nothing stands yet (or that cannot be looked at).
std::optional<FileIdentity> output_target(const std::string& name);

// The name with its symlinks followed to the last one's target (which need
// not exist); false, with errno set, for a loop or a link that cannot be read.
bool follow_symlinks(const std::string& name, std::string& target);

}  // namespace zeb
