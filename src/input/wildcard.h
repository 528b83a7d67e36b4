// -a: fills the file list with the regular files that match a pattern.
#pragma once

#include <string>

namespace zeb {

struct Gathering;

int read_wildcard_files(const Gathering& g, const std::string& word);

}  // namespace zeb
