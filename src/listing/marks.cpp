/*
 * Records where pages, names and anchors fall in the output, as offsets into the stream being
 * written at the time, and appends them to the model's DocumentMarks; nothing is recorded unless
 * marks are enabled. Functions that take no offset use the output's current position, so they must
 * run before the bytes they describe are written.
 */
#include "listing/marks.h"

#include "listing/document.h"
#include "listing/profiles.h"
#include "model/model.h"
#include "model/settings.h"

namespace zeb {

namespace {

DocStream stream_of(const Document& doc) {
    return doc.page.out == doc.spool ? DocStream::spool : DocStream::front;
}

}  // namespace

void mark_page(Document& doc, size_t title_size) {
    DocumentMarks& marks = doc.model.marks;
    if (!marks.enabled) return;
    const PageState& page = doc.page;
    PageMark m;
    m.stream = stream_of(doc);
    m.offset = page.out->position();
    // the heading: "\n", the title mode, the title
    m.title_offset = m.offset + 1 + page.profile->title_mode.length;
    m.title_length = doc.settings.options.printer_codes ? static_cast<uint32_t>(title_size) : 0;
    m.part = m.stream == DocStream::spool ? PagePart::listing : marks.part;
    m.file_index = doc.listing.file_index;
    // a page that starts inside a wrapped line holds the lines after it
    const ListingState& ls = doc.listing;
    m.first_line = ls.printing_line == ls.file_line ? ls.file_line + 1 : ls.file_line;
    marks.pages.push_back(m);
}

void mark_page_body(Document& doc) {
    DocumentMarks& marks = doc.model.marks;
    // Completes the record that mark_page added last, so it must follow that call before another
    // page begins.
    if (!marks.enabled || marks.pages.empty()) return;
    marks.pages.back().body_offset = doc.page.out->position();
}

void record_name_mark(Document& doc, size_t length, SpanKind kind, int target, bool bold) {
    record_span_at(doc, doc.page.out->position(), length, kind, target, bold);
}

void record_span_at(Document& doc, uint64_t offset, size_t length, SpanKind kind, int target, bool bold) {
    DocumentMarks& marks = doc.model.marks;
    if (!marks.enabled || length == 0) return;
    // The stream is the one current at this call, so the offset must belong to that same output.
    marks.spans.push_back(SpanMark{stream_of(doc), offset, static_cast<uint32_t>(length), kind, target, bold});
}

void mark_anchor(Document& doc, AnchorKind kind, int target) {
    record_anchor_at(doc, doc.page.out->position(), kind, target);
}

void record_anchor_at(Document& doc, uint64_t offset, AnchorKind kind, int target) {
    DocumentMarks& marks = doc.model.marks;
    if (!marks.enabled) return;
    marks.anchors.push_back(AnchorMark{stream_of(doc), offset, kind, target});
}

HeadingName module_name_in_heading(const Document& doc, const TocEntry& entry) {
    const std::vector<FileEntry>& files = doc.model.files.entries;
    // A negative file_index turns into a huge value here and fails the range check, giving length
    // 0, which record_span_at drops.
    const size_t index = static_cast<size_t>(entry.file_index);
    return HeadingName{10 + doc.page.profile->title_mode.length,
                       index < files.size() ? display_name(files[index]).size() : 0};
}

void mark_module_heading(Document& doc, const TocEntry& entry) {
    const HeadingName name = module_name_in_heading(doc, entry);
    record_span_at(doc, doc.page.out->position() + name.offset, name.length, SpanKind::module, entry.file_index,
                   true);
}

}  // namespace zeb
