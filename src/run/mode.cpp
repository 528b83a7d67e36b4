#include "run/mode.h"

#include <memory>

#include "analysis/default_reader.h"
#include "analysis/modern_reader.h"
#include "platform/quiet_thread.h"
#include "platform/system.h"
#include "run/run_context.h"

namespace zeb {

namespace {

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
    r.call_refs_reserved_a_file = memory_limited() ? 0 : 128;
    r.toc_entries_reserved_a_file = memory_limited() ? 0 : 16;
    r.header_limit = RunRules::unlimited;
    r.response_whole_lines = true;
    r.directories_expand = true;
    // each file's functions its own, a name used elsewhere the nearest one's
    r.name_scope = NameScope::nearest_file;
    r.functions_by_file = true;
    r.modules_use_themselves = false;
    r.map_pages = true;
    r.map_static_marks = true;
    r.map_files_when_shared = true;
    r.map_rows_filled = true;
    r.long_title_gap = "  ";
    r.toc_pages_at_margin = true;
    r.titles_fit_width = true;
    r.pdf_type_for_page_width = true;
    r.listing_links = true;
    r.tab_stops = 8;  // as today's code is aligned
    r.show_progress = ctx.settings.mode.verbose || ctx.platform.is_terminal(ctx.messages.fd);
    r.progress_as_lines = true;
    r.clear_screen = false;
    r.spool_directory = temporary_directory();
    // (no threads at all under a limit of memory: see helper_threads)
    r.spool_in_background = !memory_limited();
    r.listing_by_reference = !ctx.settings.mode.pdf_file;
    r.names_numbered_apart = !memory_limited();
    r.large_project_files = 1024;
    r.function_tree_in_background = !memory_limited();
    r.linking_threads = helper_threads();
    r.files_at_their_turn = false;
    r.first_file_ahead = true;
    r.reasons_in_messages = true;
    r.name_skipped_entries = ctx.settings.mode.verbose;
    // caret notation, as `cat -v` shows it: ASCII, so the same in the text,
    // the PDF (whose font has no sign for it) and the JSON
    r.nul_mark = "^@";
    return r;
}

}  // namespace

void choose_mode(RunContext& ctx) {
    const ModeOptions& mode = ctx.settings.mode;
    const bool modern = mode.modern;
    RunRules& rules = ctx.settings.rules;
    rules = modern ? project_rules(ctx) : RunRules{};
    if (mode.tab_size != 0) rules.tab_stops = static_cast<size_t>(mode.tab_size);
    // C as it is written today, whole files; or a line at a time
    if (modern) ctx.doc.reader = std::make_unique<ModernReaderOfC>(analyse_c, ctx.settings.rules.nul_mark);
    else ctx.doc.reader = std::make_unique<LineReaderOfC>();
}

}  // namespace zeb
