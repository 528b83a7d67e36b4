// What a run finds: the files, the table of contents, the functions and
// the calls, the module relations and the marks of the document. The
// readers of C and the listing fill it, the linking completes it, and after
// the linking every output reads it through one ModelView (model/view.h).
#pragma once

#include <memory>
#include <vector>

#include "model/calls.h"
#include "model/files.h"
#include "model/functions.h"
#include "model/marks.h"
#include "model/toc.h"

namespace zeb {

struct Model {
    FileList files;
    TocState toc;
    CallTable calls;
    XrefState xref;
    DocumentMarks marks;
    Arena arena;  // the records of the tree and of the relation lists
    // the records of the relation lists made on the linking's other threads
    std::vector<std::unique_ptr<Arena>> part_arenas;
};

}  // namespace zeb
