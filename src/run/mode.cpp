#include "run/mode.h"

#include <memory>

#include "analysis/default_reader.h"
#include "analysis/modern_reader.h"
#include "run/run_context.h"
#include "xref/callee_lookup.h"

namespace zeb {

void choose_mode(RunContext& ctx) {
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
