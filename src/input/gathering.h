// What gathering the file list works with: the system to search, the run's
// rules for names and limits, the error stream and the list to fill.
#pragma once

#include <cstdint>

namespace zeb {

class Platform;
struct FileList;
struct Messages;
struct RunRules;

struct Gathering {
    Platform& platform;
    const RunRules& rules;
    Messages& messages;
    FileList& files;
};

extern const char wildcard_space_message[];
extern const char response_space_message[];

// Ends the run with status 1 unless twice the total is less than the free
// space where the spool goes.
void check_input_space(const Gathering& g, uint64_t total, const char* message);

}  // namespace zeb
