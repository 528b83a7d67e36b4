// Where the document's pages and its linked names stand, recorded while it is
// written when a PDF is asked for (--pdf). Offsets count the bytes of one
// stream: the front sections go to standard output, the listing to the
// spool, whose bytes follow the front ones in the finished document.
#pragma once

#include <cstdint>
#include <vector>

namespace zeb {

enum class DocStream : uint8_t { front, spool };
enum class PagePart : uint8_t { toc, module_map, procedure_map, listing };

struct PageMark {
    DocStream stream = DocStream::front;
    uint64_t offset = 0;       // where the page (its heading) starts
    uint64_t body_offset = 0;  // where the text under the heading starts
    uint64_t title_offset = 0; // the title in the heading, printed bold
    uint32_t title_length = 0; // 0: no title shown (-c)
    PagePart part = PagePart::listing;
    int file_index = 0;  // listing pages: the file listed
    int first_line = 0;  // listing pages: the first line that starts on it
};

// A printed name that stands for something: a definition (target: its
// TocEntry::definition), a function (its id), a module (its number), a
// call in the listing (the index of its CallRef: it leads to the line of
// the definition the call resolves to), or a definition's name in its
// header (its definition: it leads to its row in the map of callers).
enum class SpanKind : uint8_t { definition, function, module, call, callers };

struct SpanMark {
    DocStream stream = DocStream::front;
    uint64_t offset = 0;
    uint32_t length = 0;
    SpanKind kind = SpanKind::definition;
    int target = 0;
    bool bold = false;
};

// A place the links of the listing lead to: the line a definition's
// header starts on, or a definition's row in the map of its callers
// (target: its TocEntry::definition).
enum class AnchorKind : uint8_t { definition_line, callers_row };

struct AnchorMark {
    DocStream stream = DocStream::front;
    uint64_t offset = 0;
    AnchorKind kind = AnchorKind::definition_line;
    int target = 0;
};

struct DocumentMarks {
    bool enabled = false;
    PagePart part = PagePart::listing;  // what the next heading starts
    std::vector<PageMark> pages;
    std::vector<SpanMark> spans;
    std::vector<AnchorMark> anchors;
};

}  // namespace zeb
