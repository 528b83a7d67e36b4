#include "input/directory.h"

#include <algorithm>

#include "input/gathering.h"
#include "model/files.h"
#include "model/messages.h"
#include "model/settings.h"

namespace zeb {

namespace {

// *.c or *.h as the shell's wildcard reads it: a name beginning with "."
// does not match.
bool is_c_source(std::string_view name) {
    size_t n = name.size();
    if (n < 3 || name[0] == '.') return false;
    return name[n - 2] == '.' && (name[n - 1] == 'c' || name[n - 1] == 'h');
}

const char* skipped_as(SkippedEntry::Kind kind) {
    switch (kind) {
    case SkippedEntry::Kind::fifo: return "a FIFO";
    case SkippedEntry::Kind::socket: return "a socket";
    case SkippedEntry::Kind::device: return "a device";
    case SkippedEntry::Kind::broken_link: return "a broken symbolic link";
    case SkippedEntry::Kind::link_loop: return "a loop of symbolic links";
    case SkippedEntry::Kind::unreadable_directory: break;
    }
    return "";
}

// A directory that cannot be read is an input that failed: the run goes on
// and ends with status 1 after the whole document. The other entries are
// skipped, and named when the rules ask for it.
// True when a directory could not be read.
bool report_skipped(const Gathering& g, std::vector<SkippedEntry>& skipped) {
    std::sort(skipped.begin(), skipped.end(),
              [](const SkippedEntry& a, const SkippedEntry& b) { return a.path < b.path; });
    const char* program = g.messages.program_name.c_str();
    bool unreadable = false;
    for (const SkippedEntry& s : skipped) {
        if (s.kind == SkippedEntry::Kind::unreadable_directory) {
            report(g.messages, with_reason(format("%s: Can't read directory \"%s\"\n", program,
                                                  s.path.c_str()),
                                           s.error));
            g.files.input_failed = true;
            unreadable = true;
        } else if (g.rules.name_skipped_entries) {
            report(g.messages, format("%s: skipped \"%s\": %s\n", program, s.path.c_str(),
                                      skipped_as(s.kind)));
        }
    }
    return unreadable;
}

}  // namespace

std::vector<FoundFile> sources_under(const Gathering& g, const std::string& directory) {
    std::string dir = directory;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    DirectoryWalk walk = g.platform.files_under(dir, is_c_source);
    const bool unreadable = report_skipped(g, walk.skipped);
    std::vector<FoundFile> found = std::move(walk.found);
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
    // input instead; one that holds no source is an input that failed (and
    // one that could not be read all through has been reported as such).
    g.files.directory_named = true;
    if (found.empty() && !unreadable) {
        report(g.messages, format("%s: no C sources under \"%s\"\n", g.messages.program_name.c_str(),
                                  directory.c_str()));
        g.files.input_failed = true;
    }
    return found;
}

}  // namespace zeb
