// What a run says on its error stream, and how it ends. Every "end the run
// with status N" throws RunExit; the driver catches it, cleans up and
// returns the status, so clean-up happens on every path and tests can see
// the status.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

struct Settings;

struct RunExit {
    int status;
};

[[noreturn]] void end_run(int status);

// printf-style formatting into a string; text from the sources is always an
// argument, never the format.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The error stream of a run: the banner, the progress lines and every message.
struct Messages {
    explicit Messages(const Settings& s) : settings(s) {}
    const Settings& settings;  // its manners: RunRules::show_progress, progress_as_lines
    int fd = 2;
    std::string program_name = "zeb";
    // a statistics line held back for the next write to the stream
    std::string held_progress;
};

// A message line (ending in a newline) with the system's reason for an
// errno value put at its end: "zeb: Can't write ...: No such file or
// directory\n". ZEB's own messages beyond the default mode's texts end so.
std::string with_reason(std::string_view message, int error);

// Writes to the error stream at once, as an unbuffered stream would, after
// any progress held back.
void report(Messages& messages, std::string_view text);

// The banner, a progress line or a statistics line: written as it is, left
// out, or written as a line of its own (its leading and trailing newlines
// dropped, one newline after it), as the run's rules say.
void progress(Messages& messages, std::string_view text);
// The same, held back to go out in one write with whatever is written next
// to the error stream (or at the end of the run): fewer, larger writes.
void hold_progress(Messages& messages, std::string_view text);

}  // namespace zeb
