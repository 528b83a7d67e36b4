// The finished model, as every output reads it: the maps, the PDF, the JSON
// and the DOT graphs. Made once after the linking, from the whole tree; what
// each definition is called, whether it is static and which definition a
// call leads to are worked out here and nowhere else. Read-only.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace zeb {

struct Settings;

class ModelView {
public:
    // `index`: of the finished tree; it outlives the view.
    ModelView(const Model& model, const Settings& settings, const FunctionIndex& index);
    ModelView(const ModelView&) = delete;
    ModelView(ModelView&&) = default;

    const Model& model;
    const Settings& settings;

    const FileList& files() const { return model.files; }
    int file_count() const { return model.files.file_count(); }
    // The entries as the table of contents leaves them (sorted by name
    // within each file unless -s, when the table was printed).
    const std::vector<TocEntry>& entries() const { return model.toc.entries; }

    // The definitions by their number in the order found (TocEntry::definition).
    size_t definition_count() const { return definitions_.size(); }
    const TocEntry& definition(size_t d) const { return *definitions_[d]; }
    bool has_definition(size_t d) const { return d < definitions_.size() && definitions_[d]; }
    // The definitions of each file by their numbers, in the order found.
    // (inline: the PDF writer, a module of its own, calls it too)
    std::vector<std::vector<size_t>> definitions_by_file() const {
        std::vector<std::vector<size_t>> by_file(static_cast<size_t>(file_count()));
        for (size_t d = 0; d < definition_count(); ++d) {
            if (!has_definition(d)) continue;
            const int f = definition(d).file_index;
            if (f >= 0 && f < file_count()) by_file[static_cast<size_t>(f)].push_back(d);
        }
        return by_file;
    }
    // What the definition is called: its function's name.
    std::string_view name(size_t d) const {
        const FunctionInfo* f = function(definition(d).function_id);
        return f != nullptr ? std::string_view(f->name) : std::string_view();
    }
    // Whether it is shown as static: the reader found it so, or the header's
    // own words say it (the line-by-line reader knows every name in every file).
    bool is_static(size_t d) const {
        const TocEntry& e = definition(d);
        return e.is_static || declares_static(e.text);
    }

    const FunctionIndex& index() const { return index_; }
    const FunctionInfo* function(int id) const { return index_.by_id(id); }
    // The first definition found of a function, or -1.
    int first_definition(int id) const {
        const size_t i = static_cast<size_t>(id);
        return id > 0 && i < first_definition_.size() ? first_definition_[i] : -1;
    }

    const std::vector<CallRef>& calls() const { return model.calls.call_refs; }
    std::string_view callee_name(const CallRef& r) const { return model.calls.callee_of(r); }
    // The definition a call leads to: the first definition of the function
    // its name resolved to, or -1.
    int callee_definition(const CallRef& r) const { return first_definition(r.callee_id); }
    // The functions a use may mean where several stand equally near (its
    // callee_id is CallRef::ambiguous); none for any other use.
    const std::vector<int>* candidates(const CallRef& r) const {
        if (r.callee_id != CallRef::ambiguous) return nullptr;
        auto it = model.xref.ambiguous.find(ambiguity_key(r.name(), r.file_index));
        return it != model.xref.ambiguous.end() ? &it->second : nullptr;
    }

    // The modules whose functions module m calls, and those that call its.
    const XrefNode* uses(int m) const { return list_of(model.xref.module_uses, m); }
    const XrefNode* used_by(int m) const { return list_of(model.xref.module_used_by, m); }

    const DocumentMarks& marks() const { return model.marks; }

private:
    static const XrefNode* list_of(const std::vector<XrefNode*>& lists, int m) {
        const size_t i = static_cast<size_t>(m);
        return m >= 0 && i < lists.size() ? lists[i] : nullptr;
    }
    const FunctionIndex& index_;
    std::vector<const TocEntry*> definitions_;
    std::vector<int> first_definition_;  // by function id
};

}  // namespace zeb
