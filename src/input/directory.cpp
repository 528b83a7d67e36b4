#include "input/directory.h"

#include <algorithm>

#include "input/gathering.h"
#include "model/files.h"
#include "model/messages.h"

namespace zeb {

namespace {

// *.c or *.h as the shell's wildcard reads it: a name beginning with "."
// does not match.
bool is_c_source(std::string_view name) {
    size_t n = name.size();
    if (n < 3 || name[0] == '.') return false;
    return name[n - 2] == '.' && (name[n - 1] == 'c' || name[n - 1] == 'h');
}

}  // namespace

std::vector<FoundFile> sources_under(const Gathering& g, const std::string& directory) {
    std::string dir = directory;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::vector<FoundFile> found = g.platform.files_under(dir, is_c_source);
    // "./a.c" is "a.c": the names the document shows start where the walk does
    for (FoundFile& f : found) {
        size_t from = 0;
        while (f.name.compare(from, 2, "./") == 0 && f.name.size() > from + 2) from += 2;
        f.name.erase(0, from);
    }
    // std::string compares its bytes as unsigned char: byte order
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    // A directory was named: the run lists what it holds, never standard
    // input instead; one that holds no source is an input that failed.
    g.files.directory_named = true;
    if (found.empty()) {
        report(g.messages, format("%s: no C sources under \"%s\"\n", g.messages.program_name.c_str(),
                                  directory.c_str()));
        g.files.input_failed = true;
    }
    return found;
}

}  // namespace zeb
