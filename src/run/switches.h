// The command-line switches and the usage screen.
#pragma once

#include <string>
#include <vector>

namespace zeb {

struct RunContext;

// The conventions of the command line, looked at before anything else is
// done: the first of --help, --version and an unknown or malformed long
// option ends the run (--help and --version on standard output, status 0;
// the others with a message, status 1). The other long options fill
// the settings' mode options. Words after "--" are never options.
void check_long_options(RunContext& ctx, const std::vector<std::string>& words);
// Handles every word after the program name, left to right. The long
// options (already taken by check_long_options) are passed over; after "--"
// every word is a file name, and a lone "-" still means standard input.
void handle_arguments(RunContext& ctx, const std::vector<std::string>& words);
// The usage screen's text, as show_usage and --help print it.
std::string usage_text(RunContext& ctx);
[[noreturn]] void show_usage(RunContext& ctx);

}  // namespace zeb
