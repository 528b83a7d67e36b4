// The maps with their rows filled to the page width: as many columns as
// fit, each as wide as the longest label of the map needs, names never cut,
// a row going on on the next line when it is full; under each procedure
// map's heading a line that says what the marks of its labels mean.
#pragma once

namespace zeb {

struct Document;
class ModelView;

void print_filled_maps(Document& doc, const ModelView& view);

}  // namespace zeb
