/*
 * Appends page and span entries to ctx.marks as the document is written. A page entry takes two
 * steps: mark_page pushes it, then mark_page_body fills in the last one pushed, so no other page
 * may start between them. Offsets count within the current stream, so an entry names its stream
 * too.
 */
#include "run/document_marks.h"

#include "listing/profiles.h"

namespace zeb {

namespace {

DocStream stream_of(const RunContext& ctx) {
    return ctx.run.out == ctx.run.spool_out.get() ? DocStream::spool : DocStream::front;
}

}  // namespace

void mark_page(RunContext& ctx) {
    if (!ctx.marks.enabled) return;
    PageMark m;
    m.stream = stream_of(ctx);
    m.offset = ctx.run.out->position();
    // the heading: "\n", the title mode, the title
    m.title_offset = m.offset + 1 + ctx.run.profile->title_mode.length;
    m.title_length = ctx.options.printer_codes ? static_cast<uint32_t>(ctx.run.page_title.size()) : 0;
    m.part = m.stream == DocStream::spool ? PagePart::listing : ctx.marks.part;
    m.file_index = ctx.run.file_index;
    // a page that starts inside a wrapped line holds the lines after it
    const ListingState& ls = ctx.listing;
    // With file_line 12, a printing_line of 12 gives 13; any other value gives 12.
    m.first_line = ls.printing_line == ls.file_line ? ls.file_line + 1 : ls.file_line;
    ctx.marks.pages.push_back(m);
}

void mark_page_body(RunContext& ctx) {
    // back() needs an entry, so without a page nothing is noted.
    if (!ctx.marks.enabled || ctx.marks.pages.empty()) return;
    ctx.marks.pages.back().body_offset = ctx.run.out->position();
}

void mark_name(RunContext& ctx, size_t length, SpanKind kind, int target, bool bold) {
    if (!ctx.marks.enabled || length == 0) return;
    ctx.marks.spans.push_back(SpanMark{stream_of(ctx), ctx.run.out->position(),
                                       static_cast<uint32_t>(length), kind, target, bold});
}

void mark_module_heading(RunContext& ctx, const TocEntry& entry) {
    if (!ctx.marks.enabled) return;
    size_t index = static_cast<size_t>(entry.file_index);
    // A negative file_index has become a huge size_t, so this test turns it away too.
    if (index >= ctx.files.entries.size()) return;
    // "\n\tModule: ", the title mode, the module's name
    size_t before = 10 + ctx.run.profile->title_mode.length;
    size_t length = display_name(ctx.files.entries[index]).size();
    // A 3-byte title mode puts the name 10 + 3 = 13 bytes past the current position.
    ctx.marks.spans.push_back(SpanMark{stream_of(ctx), ctx.run.out->position() + before,
                                       static_cast<uint32_t>(length), SpanKind::module,
                                       entry.file_index, true});
}

}  // namespace zeb
