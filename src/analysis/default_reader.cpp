#include "analysis/default_reader.h"

#include "analysis/call_scanner.h"
#include "analysis/detector.h"
#include "analysis/toc.h"
#include "run/run_context.h"

namespace zeb {

void LineReaderOfC::begin_file(RunContext& ctx) { reset_call_scanner(ctx); }

// Every line passes here: all it calls is taken inline (the scan, the
// detection, the naming of a callee), which spares a call and its saving
// of registers at each step.
[[gnu::flatten]] void LineReaderOfC::read_line(RunContext& ctx, std::string_view line, size_t) {
    // Only outside every brace block can a line begin a definition; the
    // header line itself is not scanned for calls.
    if (ctx.listing.brace_depth == 0 && detect_definition(ctx, line)) {
        add_toc_entry(ctx);
    } else {
        scan_line_for_calls(ctx, line, true);
    }
}

}  // namespace zeb
