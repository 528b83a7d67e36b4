/*
 * Turns the pattern after a two-character switch into the run's file list, replacing whatever the
 * list held, and ends the run when nothing matches.
 */
#include "input/wildcard.h"

#include "run/exit.h"
#include "run/run_context.h"
#include "run/spool.h"

namespace zeb {

int read_wildcard_files(RunContext& ctx, const std::string& word) {
    std::string pattern = word.size() > 2 ? word.substr(2) : std::string();
    std::vector<FoundFile> found = ctx.platform.find_files(pattern);
    if (found.empty()) {
        report(ctx, "No Files Found\n");
        end_run(1);
    }
    std::vector<FileEntry>& entries = ctx.files.entries;
    entries.clear();
    uint64_t total = 0;
    const size_t limit = ctx.rules.file_limit;
    for (const FoundFile& f : found) {
        if (entries.size() >= limit) break;
        entries.push_back(FileEntry{false, f.name});
        // Only the files kept in the list count towards the space check, not the matches past the
        // limit.
        total += f.size;
    }
    if (entries.size() == limit)
        report(ctx, format("Printing ONLY 1st %d Files\n", static_cast<int>(limit)));
    check_input_space(ctx, total, wildcard_space_message);
    return ctx.files.file_count();
}

}  // namespace zeb
