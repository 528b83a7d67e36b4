// What the module interaction maps and the procedure cross-reference maps
// say: how each function is named in them. The listing sets them on pages
// (listing/map_pages.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zeb {

class ModelView;
struct TocEntry;

// The labels of the procedure maps, worked out once for both: by table of
// contents entry, and by function id for the related names (the label of
// the first definition found of that id). A label is the function's name
// and, as the rules ask: "*" for a static, the shortest trailing part of
// its file's path that tells it from the other functions of its name, and
// "(page)" for where its definition starts.
struct MapLabels {
    std::vector<std::string> of_entry;
    std::vector<const std::string*> of_id;
    // The label of a function by its id; empty for one not defined.
    const std::string& of_function(int id) const;
    // A name of a row's list, as the linking left it: a function's id, or
    // the negated id of a use that may be one of several functions (marked
    // "?": in the list of what a function uses, the name alone; in the list
    // of its callers, the caller's label). `scratch` may hold the text.
    std::string_view related(const ModelView& view, int value, bool callers,
                             std::string& scratch) const;
};

MapLabels map_labels(const ModelView& view);

// The mark of a use that may be one of several functions.
constexpr char ambiguous_mark = '?';
// The mark of a static function.
constexpr char static_mark = '*';

}  // namespace zeb
