// One complete run: from the command-line words to the exit status.
#pragma once

#include <string>
#include <vector>

namespace zeb {

struct RunContext;

// args[0] is the program's invocation name. Returns the exit status; the
// spool file is gone whichever way the run ended.
int run_zeb(RunContext& ctx, const std::vector<std::string>& args);

}  // namespace zeb
