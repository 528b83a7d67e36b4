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
    for (const FoundFile& f : found) {
        if (entries.size() >= static_cast<size_t>(max_files)) break;
        entries.push_back(FileEntry{false, f.name});
        total += f.size;
    }
    if (entries.size() == static_cast<size_t>(max_files))
        report(ctx, format("Printing ONLY 1st %d Files\n", max_files));
    check_input_space(ctx, total, wildcard_space_message);
    return ctx.files.file_count();
}

}  // namespace zeb
