// The command-line switches and the usage screen.
#pragma once

#include <string>
#include <vector>

namespace zeb {

struct RunContext;

// Handles every word after the program name, left to right.
void handle_arguments(RunContext& ctx, const std::vector<std::string>& words);
[[noreturn]] void show_usage(RunContext& ctx);

}  // namespace zeb
