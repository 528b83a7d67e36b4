// Recording where the pages and the linked names of the document stand, for
// the outputs made from the finished text (--pdf), in the model's
// DocumentMarks. Each call does nothing unless the marks are enabled.
#pragma once

#include <cstddef>

#include "listing/document.h"
#include "model/marks.h"
#include "model/model.h"

namespace zeb {

// At the start of a page heading, before anything of it is written; its
// title takes title_size bytes.
void mark_page(Document& doc, size_t title_size);
// At the end of a page heading: the text of the page follows.
void mark_page_body(Document& doc);
// A name of `length` bytes about to be written at the stream's position.
void record_name_mark(Document& doc, size_t length, SpanKind kind, int target, bool bold);
inline void mark_name(Document& doc, size_t length, SpanKind kind, int target, bool bold = false) {
    if (doc.model.marks.enabled) record_name_mark(doc, length, kind, target, bold);
}
// Where the module's name stands in a module heading of the table of
// contents ("\n\tModule: ", the title mode, the name): its offset from the
// heading's start, and its length (0 when the entry names no file).
struct HeadingName {
    size_t offset = 0;
    size_t length = 0;
};
HeadingName module_name_in_heading(const Document& doc, const TocEntry& entry);
// A module heading of the table of contents about to be written.
void mark_module_heading(Document& doc, const TocEntry& entry);
// A name of `length` bytes at `offset` of the stream being written.
void record_span_at(Document& doc, uint64_t offset, size_t length, SpanKind kind, int target,
                    bool bold = false);
// A place links lead to, at the stream's position, or at `offset` of it.
void mark_anchor(Document& doc, AnchorKind kind, int target);
void record_anchor_at(Document& doc, uint64_t offset, AnchorKind kind, int target);

}  // namespace zeb
