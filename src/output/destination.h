// Where one output goes, and the messages of its failures: a file put in
// place whole (platform/output_file.h), or standard output for "-", written
// as it is made. Every output opens and finishes its file here, so that all
// of them say the same when they cannot write.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/output_file.h"

namespace zeb {

class Platform;
struct Messages;

struct Destination {
    const char* kind = "";  // "JSON", "DOT", "PDF": for the messages
    std::string name;       // as named
    bool to_standard_output = false;
    std::unique_ptr<OutputFile> file;  // none for standard output
    int fd = -1;                       // what to write to; -1: not open
    bool is_open() const { return fd >= 0; }
};

// "%s: Can't write %s file \"%s\": <the system's reason>\n", status 1.
[[noreturn]] void cannot_write(Messages& messages, const Destination& d, int error);

// Before the listing: makes the file (its temporary one), or takes
// `stdout_fd` for "-". A refusal ends the run with cannot_write.
void open_destination(Destination& d, Platform& platform, Messages& messages, int stdout_fd,
                      const char* kind, const std::string& name);

// After the output is written: puts the file in place (nothing to do for
// standard output); a failure ends the run with cannot_write.
void finish_destination(Destination& d, Messages& messages);

// Closes a file not finished, its temporary file removed; nothing at its
// name changes. Safe to call more than once.
void discard_destination(Destination& d);

}  // namespace zeb
