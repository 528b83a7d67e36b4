// The one place where the run's mode is chosen: which reader of C the
// listing talks to, and the rules of the run that go with it.
#pragma once

namespace zeb {

struct RunContext;

// Called once, after the switches are read and before the first file.
void choose_mode(RunContext& ctx);

}  // namespace zeb
