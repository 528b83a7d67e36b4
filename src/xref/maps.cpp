#include "xref/maps.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "model/settings.h"
#include "model/view.h"

namespace zeb {

namespace {

// The last `parts` parts of a path ("a/b/c.c", 2: "b/c.c").
std::string_view trailing(std::string_view path, size_t parts) {
    size_t at = path.size();
    while (parts-- > 0) {
        const size_t slash = at == 0 ? std::string_view::npos : path.rfind('/', at - 1);
        if (slash == std::string_view::npos) return path;
        at = slash;
    }
    return path.substr(at + 1);
}

// For each function whose name another function of the run shares, the
// shortest trailing part of its file's path that no other of them ends in.
std::vector<std::string_view> distinguishing_paths(const ModelView& view) {
    const FunctionIndex& index = view.index();
    std::vector<std::string_view> shown(static_cast<size_t>(index.id_count()) + 1);
    std::unordered_map<std::string_view, std::vector<const FunctionInfo*>> by_name;
    for (int id = 1; id <= index.id_count(); ++id)
        if (const FunctionInfo* f = index.by_id(id)) by_name[f->name].push_back(f);
    const auto& files = view.files().entries;
    auto path_of = [&](const FunctionInfo* f) -> std::string_view {
        const size_t i = static_cast<size_t>(f->file_index);
        return i < files.size() ? std::string_view(display_name(files[i])) : std::string_view();
    };
    for (const auto& [name, same] : by_name) {
        if (same.size() < 2) continue;
        for (const FunctionInfo* f : same) {
            const std::string_view path = path_of(f);
            std::string_view part = path;
            for (size_t parts = 1;; ++parts) {
                part = trailing(path, parts);
                const bool alone = std::none_of(same.begin(), same.end(), [&](const FunctionInfo* g) {
                    if (g == f) return false;
                    const std::string_view other = path_of(g);
                    return other.size() >= part.size() &&
                           other.substr(other.size() - part.size()) == part &&
                           (other.size() == part.size() || other[other.size() - part.size() - 1] == '/');
                });
                if (alone || part == path) break;
            }
            shown[static_cast<size_t>(f->id)] = part;
        }
    }
    return shown;
}

std::string function_label(const ModelView& view, const FunctionInfo& f, const TocEntry& definition,
                           const std::vector<std::string_view>& paths) {
    const RunRules& rules = view.settings.rules;
    std::string label = f.name;
    if (rules.map_static_marks && view.is_static(static_cast<size_t>(definition.definition)))
        label += static_mark;
    const size_t id = static_cast<size_t>(f.id);
    if (id < paths.size() && !paths[id].empty()) {
        label += " [";
        label += paths[id];
        label += ']';
    }
    if (rules.map_pages) {
        label += " (";
        label += std::to_string(definition.page);  // (a call of printf costs more than the rest)
        label += ')';
    }
    return label;
}

}  // namespace

const std::string& MapLabels::of_function(int id) const {
    static const std::string none;
    const size_t i = static_cast<size_t>(id);
    return id >= 0 && i < of_id.size() && of_id[i] ? *of_id[i] : none;
}

std::string_view MapLabels::related(const ModelView& view, int value, bool callers,
                                    std::string& scratch) const {
    if (value >= 0) return of_function(value);
    const FunctionInfo* f = view.function(-value);
    if (f == nullptr) return {};
    scratch = f->name;
    scratch += ambiguous_mark;
    // a caller keeps the rest of its label: its file and its page
    const std::string& label = of_function(-value);
    if (callers && label.size() > f->name.size()) scratch.append(label, f->name.size());
    return scratch;
}

MapLabels map_labels(const ModelView& view) {
    const std::vector<TocEntry>& entries = view.entries();
    const std::vector<std::string_view> paths =
        view.settings.rules.map_files_when_shared ? distinguishing_paths(view)
                                                  : std::vector<std::string_view>();
    MapLabels labels;
    labels.of_entry.resize(entries.size());
    labels.of_id.assign(static_cast<size_t>(view.model.toc.function_id_count) + 1, nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TocEntry& e = entries[i];
        const FunctionInfo* f = e.function_id > 0 ? view.function(e.function_id) : nullptr;
        if (f == nullptr) continue;
        labels.of_entry[i] = function_label(view, *f, e, paths);
        if (view.first_definition(e.function_id) == e.definition)
            labels.of_id[static_cast<size_t>(e.function_id)] = &labels.of_entry[i];
    }
    return labels;
}

}  // namespace zeb
