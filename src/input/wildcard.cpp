/*
 * Replaces the run's file list with the files a pattern finds, up to the rules' limit, and passes
 * their total size to the input space check before returning the count.
 */
#include "input/wildcard.h"

#include "input/gathering.h"
#include "model/files.h"
#include "model/messages.h"
#include "model/settings.h"
#include "platform/platform.h"

namespace zeb {

int read_wildcard_files(const Gathering& g, const std::string& word) {
    // The pattern follows the word's two-character prefix: "-a*.c" gives "*.c".
    std::string pattern = word.size() > 2 ? word.substr(2) : std::string();
    std::vector<FoundFile> found = g.platform.find_files(pattern);
    if (found.empty()) {
        report(g.messages, "No Files Found\n");
        // Does not return, so front() below has an element.
        end_run(1);
    }
    std::vector<FileEntry>& entries = g.files.entries;
    entries.clear();
    g.files.first_named = found.front().name;
    uint64_t total = 0;
    const size_t limit = g.rules.file_limit;
    for (const FoundFile& f : found) {
        if (entries.size() >= limit) break;
        entries.push_back(FileEntry{false, f.name});
        // Files past the limit add nothing to the total.
        total += f.size;
    }
    if (entries.size() == limit)
        report(g.messages, format("Printing ONLY 1st %d Files\n", static_cast<int>(limit)));
    check_input_space(g, total, wildcard_space_message);
    return g.files.file_count();
}

}  // namespace zeb
