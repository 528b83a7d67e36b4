#include "run/mode.h"

#include <cstdlib>
#include <memory>

#include "analysis/default_reader.h"
#include "analysis/modern_reader.h"
#include "platform/quiet_thread.h"
#include "run/run_context.h"
#include "xref/callee_lookup.h"

namespace zeb {

namespace {

// The directory of temporary files: $TMPDIR, or /tmp when it is unset or empty.
std::string temporary_directory() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? std::string(dir) : std::string("/tmp");
}

// A whole project: no limit but memory, maps that keep every name whole and
// lead to the code, and the manners of a Unix tool.
RunRules project_rules(RunContext& ctx) {
    RunRules r;
    r.file_limit = RunRules::unlimited;
    r.toc_limit = RunRules::unlimited;
    r.call_ref_limit = RunRules::unlimited;
    // Room for a project's references from the start, so that the table is
    // not copied as it grows: its pages are touched only as it fills.
    r.call_refs_reserved = memory_limited() ? max_call_refs : size_t{1} << 16;
    r.header_limit = RunRules::unlimited;
    r.response_whole_lines = true;
    r.directories_expand = true;
    r.map_names_whole = true;
    r.map_pages = true;
    r.map_static_marks = true;
    r.long_title_gap = "  ";
    r.show_progress = ctx.mode.verbose || ctx.platform.is_terminal(ctx.stderr_fd);
    r.progress_as_lines = true;
    r.clear_screen = false;
    r.spool_directory = temporary_directory();
    // (no threads at all under a limit of memory: see helper_threads)
    r.spool_in_background = !memory_limited();
    r.function_tree_in_background = !memory_limited();
    r.linking_threads = helper_threads();
    r.files_at_their_turn = false;
    r.first_file_ahead = true;
    return r;
}

}  // namespace

void choose_mode(RunContext& ctx) {
    ctx.rules = ctx.mode.modern ? project_rules(ctx) : RunRules{};
    if (ctx.mode.modern) {
        // C as it is written today: whole files, and names as C scopes them
        ctx.reader = std::make_unique<ModernReaderOfC>();
        ctx.xref.make_callee_lookup = lookup_with_file_scope;
    } else {
        ctx.reader = std::make_unique<LineReaderOfC>();
        ctx.xref.make_callee_lookup = lookup_ignoring_case;
    }
}

}  // namespace zeb
