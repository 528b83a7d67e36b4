// Recording where the pages and the linked names of the document stand, for
// the outputs made from the finished text (--pdf). Each call does nothing
// unless ctx.marks.enabled.
#pragma once

#include <cstddef>

#include "run/run_context.h"

namespace zeb {

// At the start of a page heading, before anything of it is written.
void mark_page(RunContext& ctx);
// At the end of a page heading: the text of the page follows.
void mark_page_body(RunContext& ctx);
// A name of `length` bytes about to be written at the stream's position.
void mark_name(RunContext& ctx, size_t length, SpanKind kind, int target, bool bold = false);
// A module heading of the table of contents about to be written.
void mark_module_heading(RunContext& ctx, const TocEntry& entry);

}  // namespace zeb
