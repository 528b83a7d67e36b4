#include "model/view.h"

namespace zeb {

ModelView::ModelView(const Model& m, const Settings& s, const FunctionIndex& index)
    : model(m), settings(s), index_(index) {
    const size_t count = static_cast<size_t>(m.toc.definition_count);
    definitions_.assign(count, nullptr);
    names_.assign(count, std::string_view());
    is_static_.assign(count, 0);
    for (const TocEntry& entry : m.toc.entries) {
        if (entry.definition < 0 || static_cast<size_t>(entry.definition) >= count) continue;
        const size_t d = static_cast<size_t>(entry.definition);
        definitions_[d] = &entry;
        if (const FunctionInfo* f = index.by_id(entry.function_id)) names_[d] = f->name;
        else names_[d] = made_names_.emplace_back(function_name_of(entry.text));
        // The line-by-line reader merges same-named statics into one
        // function, so the header's own words say whether it is static.
        is_static_[d] = entry.is_static || declares_static(entry.text);
    }
    first_definition_.assign(static_cast<size_t>(m.toc.function_id_count) + 1, -1);
    for (size_t d = 0; d < count; ++d) {
        if (definitions_[d] == nullptr) continue;
        const size_t id = static_cast<size_t>(definitions_[d]->function_id);
        if (id < first_definition_.size() && first_definition_[id] < 0)
            first_definition_[id] = static_cast<int>(d);
    }
}

}  // namespace zeb
