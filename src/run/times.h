// How long each part of a run takes, for whoever measures the program:
// with ZEB_TIMES set in the environment, the run ends by writing one line
// to standard error that gives the seconds of each part and of the whole.
#pragma once

namespace zeb {

struct RunContext;

// At the start of the run: whether it is timed, and from when.
void start_times(RunContext& ctx);
// The part of the run called `name` ends here (a name that lives as long
// as the program).
void end_phase(RunContext& ctx, const char* name);
// The line, when the run is timed: "zeb: times: arguments 0.115, ...,
// total 2.300\n".
void report_times(RunContext& ctx);

}  // namespace zeb
