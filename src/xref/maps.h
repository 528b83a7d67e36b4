// What the module interaction maps and the procedure cross-reference maps
// say: the rows they hold and how each function is named in them. The
// listing sets them on pages (listing/map_pages.h).
#pragma once

#include <string>
#include <vector>

namespace zeb {

class ModelView;
struct TocEntry;

// How a function is shown in the procedure maps: its name and, as the rules
// ask, "[file]" for a static and "(page)" for where its definition starts.
std::string function_label(const ModelView& view, const std::string& name, const TocEntry* definition);

// The labels of the procedure maps, worked out once for both: by table of
// contents entry, and by function id for the related names (the label of
// the first definition found of that id).
struct MapLabels {
    std::vector<std::string> of_entry;
    std::vector<const std::string*> of_id;
    // The label of a function by its id; empty for one not defined.
    const std::string& of_function(int id) const;
};

MapLabels map_labels(const ModelView& view);

}  // namespace zeb
