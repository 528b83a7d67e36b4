// -@: fills the file list with the names of a response file, one a line.
#pragma once

#include <string>

namespace zeb {

struct Gathering;

int read_response_file(const Gathering& g, const std::string& word);
// The name a response-file line gives: its first blank-separated word, without
// the line end; empty when the line holds none.
std::string first_word(const std::string& piece);

}  // namespace zeb
