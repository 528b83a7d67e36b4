// A directory named as an input: the C sources under it.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace zeb {

struct Gathering;

// Every *.c and *.h file under the directory, at any depth, in byte order of
// their paths; symlinked directories are not entered and directories whose
// names begin with "." are skipped. Paths start with the directory as named,
// less any trailing "/" and any leading "./".
std::vector<FoundFile> sources_under(const Gathering& g, const std::string& directory);

}  // namespace zeb
