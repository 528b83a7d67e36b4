#include "xref/linking.h"

#include <algorithm>
#include <cstdint>
#include <memory>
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

// A pair enters a list and its mirror together: f calls c exactly when c is
// called by f, and file a uses file b exactly when b is used by a. So one
// mark per pair serves both lists.
void link_calls(Model& model, const RunRules& rules, const FunctionIndex& index) {
    XrefState& xref = model.xref;
    Arena& arena = model.arena;
    const size_t files = static_cast<size_t>(model.files.file_count());
    if (xref.module_uses.size() < files) xref.module_uses.resize(files);
    if (xref.module_used_by.size() < files) xref.module_used_by.resize(files);
    const size_t functions = static_cast<size_t>(model.toc.function_id_count) + 1;
    const size_t modules = xref.module_uses.size();
    ListEnds calls(functions), called_by(functions), uses(modules), used_by(modules);
    OwnerMarks caller_marks(functions), file_marks(modules);
    PairSet unknown_callers;  // (callee, caller id) of callers without a function
    PairSet ambiguous_pairs;  // (owner, value) of the lists' ambiguous uses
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
    parallel_for(refs.size(), rules.linking_threads, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            CallRef& r = refs[i];
            const Meaning& m = meanings[static_cast<size_t>(r.name())];
            FunctionInfo* f = nullptr;
            if (!may_be_ambiguous) {
                f = m.in_file(r.file_index);
            } else {
                Resolution res = lookup->resolve(m, r.file_index);
                f = res.ambiguous ? &ambiguous : res.function;
            }
            r.callee_id = f == &ambiguous ? CallRef::ambiguous : f != nullptr ? f->id : 0;
            callee[i] = f;
        }
    });
    for (size_t i = 0; i < refs.size(); ++i) {
        const CallRef& r = refs[i];
        FunctionInfo* f = callee[i];
        if (f == nullptr) continue;
        if (f == &ambiguous) {
            // The caller uses the name, marked as one of several; each of
            // them lists the caller, marked so. No module is known to be used.
            const Resolution res = lookup->resolve(meanings[static_cast<size_t>(r.name())], r.file_index);
            const int first = res.candidates.front()->id;
            std::vector<int>& ids = xref.ambiguous[ambiguity_key(r.name(), r.file_index)];
            if (ids.empty())
                for (const FunctionInfo* c : res.candidates) ids.push_back(c->id);
            FunctionInfo* g = index.by_id(r.caller_id);
            if (g != nullptr && ambiguous_pairs.add(static_cast<uint32_t>(g->id), static_cast<uint32_t>(-first)))
                calls.append(arena, static_cast<size_t>(g->id), g->calls, -first);
            for (FunctionInfo* c : res.candidates)
                if (ambiguous_pairs.add(static_cast<uint32_t>(c->id), static_cast<uint32_t>(-r.caller_id)))
                    called_by.append(arena, static_cast<size_t>(c->id), c->called_by, -r.caller_id);
            continue;
        }
        const int c = f->id;
        const int m = f->file_index;
        if (FunctionInfo* g = index.by_id(r.caller_id)) {
            caller_marks.enter(g->id, g->calls);
            if (caller_marks.add(c)) {
                calls.append(arena, static_cast<size_t>(g->id), g->calls, c);
                called_by.append(arena, static_cast<size_t>(c), f->called_by, r.caller_id);
            }
        } else if (unknown_callers.add(static_cast<uint32_t>(c), static_cast<uint32_t>(r.caller_id))) {
            called_by.append(arena, static_cast<size_t>(c), f->called_by, r.caller_id);
        }
        if (m == r.file_index && !rules.modules_use_themselves) continue;
        const size_t from = static_cast<size_t>(r.file_index), to = static_cast<size_t>(m);
        file_marks.enter(r.file_index, xref.module_uses[from]);
        if (file_marks.add(m)) {
            uses.append(arena, from, xref.module_uses[from], m);
            used_by.append(arena, to, xref.module_used_by[to], r.file_index);
        }
    }
}

}  // namespace zeb
