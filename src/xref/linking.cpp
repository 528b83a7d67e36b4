#include "xref/linking.h"

#include <algorithm>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "model/hash_table.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/quiet_thread.h"
#include "xref/callee_lookup.h"

namespace zeb {

namespace {

// The lists of one kind, each appended to at its end: where each one ends
// is found once, by a walk of what it holds already.
class ListEnds {
public:
    explicit ListEnds(size_t owners) : ends_(owners) {}
    void append(Arena& arena, size_t owner, XrefNode*& list, int value) {
        XrefNode**& end = ends_[owner];
        if (end == nullptr)
            for (end = &list; *end != nullptr;) end = &(*end)->next;
        XrefNode* node = arena.make<XrefNode>();
        node->value = value;
        *end = node;
        end = &node->next;
    }

private:
    std::vector<XrefNode**> ends_;
};

// Whether an owner's list holds a value, for the owners as the references
// come: those of one caller, and of one file, stand together. Each value
// keeps a stamp of the last owner that holds it; an owner met again after
// others gets its list's values stamped anew, so the stamps are exact for
// the owner at hand.
class OwnerMarks {
public:
    explicit OwnerMarks(size_t values) : stamp_(values, -1) {}
    // Now looking at owner, whose list is list.
    void enter(int owner, const XrefNode* list) {
        if (owner == current_) return;
        current_ = owner;
        for (; list != nullptr; list = list->next)
            if (list->value >= 0) stamp(list->value) = owner;  // (an ambiguous use is marked apart)
    }
    // True, marking it, when the value is not yet the current owner's.
    bool add(int value) {
        int& s = stamp(value);
        if (s == current_) return false;
        s = current_;
        return true;
    }

private:
    int& stamp(int value) {
        size_t v = static_cast<size_t>(value);
        if (v >= stamp_.size()) stamp_.resize(v + 1, -1);
        return stamp_[v];
    }
    std::vector<int> stamp_;
    int current_ = -1;
};

}  // namespace

// A relation enters a list and its mirror together: f calls c exactly when
// c is called by f, and file a uses file b exactly when b is used by a. The
// lists of the owners (callers, files) are made first, each owner's by one
// part of the work (owners are shared out among the parts), which marks
// the references that bring a relation in; then the mirrors, each by the
// part its owner falls to, from those marks, in the order of the
// references. Each part makes its records in an arena of its own.
void link_calls(Model& model, const RunRules& rules, const FunctionIndex& index) {
    XrefState& xref = model.xref;
    const size_t files = static_cast<size_t>(model.files.file_count());
    if (xref.module_uses.size() < files) xref.module_uses.resize(files);
    if (xref.module_used_by.size() < files) xref.module_used_by.resize(files);
    const size_t functions = static_cast<size_t>(model.toc.function_id_count) + 1;
    const size_t modules = xref.module_uses.size();
    const std::unique_ptr<CalleeLookup> lookup = callee_lookup_of(rules, index, model.files);
    // Each distinct name is looked up once; where a name stands for a static,
    // the file of the use chooses among what it can stand for.
    const std::vector<Meaning> meanings = lookup->meanings(model.calls.name_numbers);
    // What each reference leads to needs nothing but itself: found in parts,
    // on more threads where the rules allow them.
    std::vector<CallRef>& refs = model.calls.call_refs;
    std::vector<FunctionInfo*> callee(refs.size());
    static FunctionInfo ambiguous;  // stands in callee for a use of several
    const bool may_be_ambiguous = lookup->can_be_ambiguous();
    // (with the functions each use of several may mean, by its name and
    // file, once for each part that meets it)
    using Candidates = std::pair<uint64_t, std::vector<int>>;
    std::mutex found_mutex;
    std::vector<std::vector<Candidates>> found;
    parallel_for(refs.size(), rules.linking_threads, [&](size_t begin, size_t end) {
        std::vector<Candidates> mine;
        PairSet seen;
        for (size_t i = begin; i < end; ++i) {
            CallRef& r = refs[i];
            const Meaning& m = meanings[static_cast<size_t>(r.name())];
            FunctionInfo* f = nullptr;
            if (!may_be_ambiguous) {
                f = m.in_file(r.file_index);
            } else {
                Resolution res = lookup->resolve(m, r.file_index);
                f = res.ambiguous ? &ambiguous : res.function;
                if (res.ambiguous && seen.add(r.name(), static_cast<uint32_t>(r.file_index))) {
                    std::vector<int> ids;
                    for (const FunctionInfo* c : res.candidates) ids.push_back(c->id);
                    mine.emplace_back(ambiguity_key(r.name(), r.file_index), std::move(ids));
                }
            }
            r.callee_id = f == &ambiguous ? CallRef::ambiguous : f != nullptr ? f->id : 0;
            callee[i] = f;
        }
        const std::lock_guard<std::mutex> lock(found_mutex);
        found.push_back(std::move(mine));
    });
    for (std::vector<Candidates>& part : found)
        for (Candidates& c : part) xref.ambiguous.try_emplace(c.first, std::move(c.second));

    // The references in parts that end where a file does: where each file's
    // functions are its own (the rules' functions_by_file), every caller
    // and every using file is then of one part alone.
    constexpr size_t references_a_part = size_t{1} << 16;
    size_t parts = 1;
    if (rules.functions_by_file && refs.size() >= 2 * references_a_part)
        parts = std::min<size_t>(size_t{rules.linking_threads} + 1, refs.size() / references_a_part);
    std::vector<size_t> starts{0};
    for (size_t p = 1; p < parts; ++p) {
        size_t at = std::max(starts.back(), refs.size() * p / parts);
        while (at < refs.size() && at > 0 && refs[at].file_index == refs[at - 1].file_index) ++at;
        starts.push_back(at);
    }
    starts.push_back(refs.size());
    while (model.part_arenas.size() + 1 < parts) model.part_arenas.push_back(std::make_unique<Arena>());
    auto arena_of = [&](size_t part) -> Arena& { return part == 0 ? model.arena : *model.part_arenas[part - 1]; };
    auto in_parts = [&](const std::function<void(size_t)>& body) {
        share_out(parts, static_cast<unsigned>(parts - 1), body);
    };
    ListEnds calls(functions), called_by(functions), uses(modules), used_by(modules);

    // A mirror's entry: the owner of the mirror list, the value it gets, and
    // what it is. `mirrors[q][t]` holds those part q found for the owners
    // that fall to part t, in the order of the references.
    enum class Mirror : uint8_t { caller, unknown_caller, ambiguous_caller, using_file };
    struct Entry {
        int owner;
        int value;
        Mirror kind;
    };
    auto falls_to = [parts](int owner) { return static_cast<size_t>(static_cast<unsigned>(owner)) % parts; };
    std::vector<std::vector<std::vector<Entry>>> mirrors(parts, std::vector<std::vector<Entry>>(parts));

    // The owners' lists: of the callers, and of the files that use others.
    in_parts([&](size_t part) {
        Arena& arena = arena_of(part);
        std::vector<std::vector<Entry>>& out = mirrors[part];
        OwnerMarks caller_marks(functions), file_marks(modules);
        PairSet ambiguous_uses;  // (caller, first candidate) of the ambiguous uses listed
        for (size_t i = starts[part]; i < starts[part + 1]; ++i) {
            const CallRef& r = refs[i];
            FunctionInfo* f = callee[i];
            if (f == nullptr) continue;
            FunctionInfo* g = index.by_id(r.caller_id);
            if (f == &ambiguous) {
                // The caller uses the name, marked as one of several; each
                // of them lists the caller, marked so. No module is known
                // to be used.
                const std::vector<int>& ids = xref.ambiguous.find(ambiguity_key(r.name(), r.file_index))->second;
                const int first = ids.front();
                if (g != nullptr && ambiguous_uses.add(static_cast<uint32_t>(g->id), static_cast<uint32_t>(first)))
                    calls.append(arena, static_cast<size_t>(g->id), g->calls, -first);
                for (const int id : ids) out[falls_to(id)].push_back({id, r.caller_id, Mirror::ambiguous_caller});
                continue;
            }
            const int c = f->id;
            if (g != nullptr) {
                caller_marks.enter(g->id, g->calls);
                if (caller_marks.add(c)) {
                    calls.append(arena, static_cast<size_t>(g->id), g->calls, c);
                    out[falls_to(c)].push_back({c, r.caller_id, Mirror::caller});
                }
            } else {
                out[falls_to(c)].push_back({c, r.caller_id, Mirror::unknown_caller});
            }
            const int m = f->file_index;
            if (m == r.file_index && !rules.modules_use_themselves) continue;
            const size_t from = static_cast<size_t>(r.file_index);
            file_marks.enter(r.file_index, xref.module_uses[from]);
            if (file_marks.add(m)) {
                uses.append(arena, from, xref.module_uses[from], m);
                out[falls_to(m)].push_back({m, r.file_index, Mirror::using_file});
            }
        }
    });

    // The mirrors: of the callees, and of the files used.
    in_parts([&](size_t part) {
        Arena& arena = arena_of(part);
        PairSet unknown_callers;    // (callee, caller id) of callers without a function
        PairSet ambiguous_callers;  // (candidate, caller) listed
        for (size_t q = 0; q < parts; ++q) {
            for (const Entry& e : mirrors[q][part]) {
                const size_t owner = static_cast<size_t>(e.owner);
                switch (e.kind) {
                case Mirror::caller:
                    called_by.append(arena, owner, index.by_id(e.owner)->called_by, e.value);
                    break;
                case Mirror::unknown_caller:
                    if (unknown_callers.add(static_cast<uint32_t>(e.owner), static_cast<uint32_t>(e.value)))
                        called_by.append(arena, owner, index.by_id(e.owner)->called_by, e.value);
                    break;
                case Mirror::ambiguous_caller:
                    if (ambiguous_callers.add(static_cast<uint32_t>(e.owner), static_cast<uint32_t>(e.value)))
                        called_by.append(arena, owner, index.by_id(e.owner)->called_by, -e.value);
                    break;
                case Mirror::using_file:
                    used_by.append(arena, owner, xref.module_used_by[owner], e.value);
                    break;
                }
            }
        }
    });
}

}  // namespace zeb
