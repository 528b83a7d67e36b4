// The four maps on pages: the module interaction maps (uses, is used by)
// and the procedure cross-reference maps (uses, is used by), as the view of
// the linked model gives them.
#pragma once

namespace zeb {

struct Document;
class ModelView;

void print_maps(Document& doc, const ModelView& view);

}  // namespace zeb
