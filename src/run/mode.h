// The one place where the run's mode is chosen: which reader of C the
// listing talks to, and the rules of the run that go with it (settings.rules).
#pragma once

namespace zeb {

struct RunContext;

// Called once, after the mode options are known (the arguments are scanned
// for them first) and before the banner and the file names.
void choose_mode(RunContext& ctx);

}  // namespace zeb
