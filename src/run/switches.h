// The command-line switches and the usage screen.
#pragma once

#include <string>
#include <vector>

namespace zeb {

struct RunContext;

// Sets the mode options (--modern, --verbose) from the words, wherever they
// stand, before anything else is read.
void scan_mode_options(RunContext& ctx, const std::vector<std::string>& words);
// Handles every word after the program name, left to right.
void handle_arguments(RunContext& ctx, const std::vector<std::string>& words);
[[noreturn]] void show_usage(RunContext& ctx);

}  // namespace zeb
