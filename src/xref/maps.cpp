#include "xref/maps.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "model/settings.h"
#include "model/view.h"
#include "platform/quiet_thread.h"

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

// The parts of a path from its end: "fs/ext2/inode.c" is "inode.c/ext2/fs".
std::string parts_from_the_end(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    size_t end = path.size();
    for (;;) {
        const size_t slash = end == 0 ? std::string_view::npos : path.rfind('/', end - 1);
        const size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
        if (!out.empty()) out += '/';
        out.append(path.substr(begin, end - begin));
        if (slash == std::string_view::npos) return out;
        end = slash;
    }
}

// The whole parts two such texts begin with alike.
size_t leading_parts_shared(std::string_view a, std::string_view b) {
    size_t shared = 0, i = 0;
    for (;; ++i) {
        const bool a_end = i == a.size() || a[i] == '/', b_end = i == b.size() || b[i] == '/';
        if (a_end && b_end) {
            ++shared;
            if (i == a.size() || i == b.size()) return shared;
            continue;
        }
        if (a_end || b_end || a[i] != b[i]) return shared;
    }
}

// For each function whose name another function of the run shares, the
// shortest trailing part of its file's path that no other of them ends in.
// The names are shared out among parts by their hash, each part finding
// its names' functions (in the order of their ids) and telling them apart.
std::vector<std::string_view> distinguishing_paths(const ModelView& view) {
    const FunctionIndex& index = view.index();
    const size_t count = static_cast<size_t>(index.id_count());
    std::vector<std::string_view> shown(count + 1);
    const auto& files = view.files().entries;
    auto path_of = [&](const FunctionInfo* f) -> std::string_view {
        const size_t i = static_cast<size_t>(f->file_index);
        return i < files.size() ? std::string_view(display_name(files[i])) : std::string_view();
    };
    // Of paths in the order of their parts read from the end, a path shares
    // the most trailing parts with one beside it: it needs one part more.
    auto tell_apart = [&](const std::vector<const FunctionInfo*>& same,
                          std::vector<std::pair<std::string, const FunctionInfo*>>& reversed) {
        reversed.clear();
        for (const FunctionInfo* f : same) reversed.emplace_back(parts_from_the_end(path_of(f)), f);
        std::sort(reversed.begin(), reversed.end());
        for (size_t i = 0; i < reversed.size(); ++i) {
            size_t shared = 0;
            if (i > 0) shared = std::max(shared, leading_parts_shared(reversed[i - 1].first, reversed[i].first));
            if (i + 1 < reversed.size())
                shared = std::max(shared, leading_parts_shared(reversed[i].first, reversed[i + 1].first));
            const FunctionInfo* f = reversed[i].second;
            shown[static_cast<size_t>(f->id)] = trailing(path_of(f), shared + 1);
        }
    };
    constexpr size_t functions_a_part = 32768;
    const size_t parts = count < 2 * functions_a_part ? 1 : view.settings.rules.linking_threads + size_t{1};
    std::hash<std::string_view> hash;
    auto part_of = [&](const FunctionInfo* f) { return hash(f->name) % parts; };
    share_out(parts, static_cast<unsigned>(parts - 1), [&](size_t part) {
        std::vector<std::pair<std::string, const FunctionInfo*>> reversed;
        // the functions of each name of this part, in the order of their ids
        std::unordered_map<std::string_view, std::vector<const FunctionInfo*>> of_name;
        for (size_t id = 1; id <= count; ++id) {
            const FunctionInfo* f = index.by_id(static_cast<int>(id));
            if (f != nullptr && (parts == 1 || part_of(f) == part)) of_name[f->name].push_back(f);
        }
        for (const auto& [name, same] : of_name)
            if (same.size() > 1) tell_apart(same, reversed);
    });
    return shown;
}

std::string function_label(const ModelView& view, const FunctionInfo& f, const TocEntry& definition,
                           const std::vector<std::string_view>& paths) {
    const RunRules& rules = view.settings.rules;
    const size_t id = static_cast<size_t>(f.id);
    const std::string_view path = id < paths.size() ? paths[id] : std::string_view();
    std::string label;
    label.reserve(f.name.size() + path.size() + 20);
    label = f.name;
    if (rules.map_static_marks && view.is_static(static_cast<size_t>(definition.definition)))
        label += static_mark;
    if (!path.empty()) {
        label += " [";
        label += path;
        label += ']';
    }
    if (rules.map_pages) {
        // (a call of printf, or a string of the number, costs more than the rest)
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, definition.page).ptr;
        label += " (";
        label.append(digits, static_cast<size_t>(end - digits));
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
    // (each entry's label is its own, and each id has one first definition)
    parallel_for(entries.size(), view.settings.rules.linking_threads, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const TocEntry& e = entries[i];
            const FunctionInfo* f = e.function_id > 0 ? view.function(e.function_id) : nullptr;
            if (f == nullptr) continue;
            labels.of_entry[i] = function_label(view, *f, e, paths);
            if (view.first_definition(e.function_id) == e.definition)
                labels.of_id[static_cast<size_t>(e.function_id)] = &labels.of_entry[i];
        }
    });
    return labels;
}

}  // namespace zeb
