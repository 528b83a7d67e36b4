#include "xref/maps.h"

#include "model/settings.h"
#include "model/view.h"

namespace zeb {

std::string function_label(const ModelView& view, const std::string& name, const TocEntry* definition) {
    const RunRules& rules = view.settings.rules;
    std::string label = name;
    if (definition == nullptr) return label;
    if (rules.map_static_marks && view.is_static(static_cast<size_t>(definition->definition))) {
        label += " [";
        label += display_name(view.files().entries[static_cast<size_t>(definition->file_index)]);
        label += ']';
    }
    if (rules.map_pages) {
        label += " (";
        label += std::to_string(definition->page);  // (a call of printf costs more than the rest)
        label += ')';
    }
    return label;
}

const std::string& MapLabels::of_function(int id) const {
    static const std::string none;
    const size_t i = static_cast<size_t>(id);
    return id >= 0 && i < of_id.size() && of_id[i] ? *of_id[i] : none;
}

MapLabels map_labels(const ModelView& view) {
    const std::vector<TocEntry>& entries = view.entries();
    MapLabels labels;
    labels.of_entry.resize(entries.size());
    labels.of_id.assign(static_cast<size_t>(view.model.toc.function_id_count) + 1, nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TocEntry& e = entries[i];
        const FunctionInfo* f = e.function_id > 0 ? view.function(e.function_id) : nullptr;
        if (f == nullptr) continue;
        labels.of_entry[i] = function_label(view, f->name, &e);
        if (view.first_definition(e.function_id) == e.definition)
            labels.of_id[static_cast<size_t>(e.function_id)] = &labels.of_entry[i];
    }
    return labels;
}

}  // namespace zeb
