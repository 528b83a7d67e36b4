// -a: fills the file list with the regular files that match a pattern.
#pragma once

#include <string>

namespace zeb {

struct RunContext;

int read_wildcard_files(RunContext& ctx, const std::string& word);

}  // namespace zeb
