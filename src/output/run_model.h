// What the outputs besides the text take from a finished run: the
// definitions in the order found, their names and whether they are static,
// and where each recorded call leads. Worked out once, in time linear in
// the definitions and calls, after the linking.
#pragma once

#include <string_view>
#include <vector>

namespace zeb {

struct RunContext;
struct TocEntry;

struct OutputModel {
    explicit OutputModel(RunContext& ctx);

    // Indexed by TocEntry::definition: the entry, its function's name, and
    // whether it is known only in its own file.
    std::vector<const TocEntry*> definitions;
    std::vector<std::string_view> names;
    std::vector<char> is_static;
    // Indexed like ScanState::call_refs: the definition a call leads to (the
    // first definition of the function its name resolves to), or -1.
    std::vector<int> callee;
};

// Whether a collected header declares its function static: the word
// "static" stands before the function's name.
bool declares_static(const std::string& text);

}  // namespace zeb
