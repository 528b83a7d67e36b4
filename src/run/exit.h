// Ending a run. Every "end the run with status N" throws RunExit; the driver
// catches it, removes the spool file and returns the status, so clean-up
// happens on every path and tests can see the status.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

struct RunContext;

struct RunExit {
    int status;
};

[[noreturn]] void end_run(int status);

// printf-style formatting into a string; text from the sources is always an
// argument, never the format.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Writes to the error stream at once, as an unbuffered stream would, after
// any progress held back.
void report(RunContext& ctx, std::string_view text);

// The banner, a progress line or a statistics line: written as it is, left
// out, or written as a line of its own (its leading and trailing newlines
// dropped, one newline after it), as the run's rules say.
void progress(RunContext& ctx, std::string_view text);
// The same, held back to go out in one write with whatever is written next
// to the error stream (or at the end of the run): fewer, larger writes.
void hold_progress(RunContext& ctx, std::string_view text);

}  // namespace zeb
