#include "xref/linking.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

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
        for (; list != nullptr; list = list->next) stamp(list->value) = owner;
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

// The keys of (list, value) pairs already added, for the references whose
// caller is no known function: an open-addressed set.
class PairSet {
public:
    // False when the pair was there already.
    bool add(size_t owner, int value) {
        const uint64_t stored = (static_cast<uint64_t>(owner) << 32 ^ static_cast<uint32_t>(value)) + 1;
        if (2 * (used_ + 1) > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = spread(stored) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == stored) return false;
            if (slots_[i] == 0) {
                slots_[i] = stored;
                ++used_;
                return true;
            }
        }
    }

private:
    static size_t spread(uint64_t x) {
        x *= 0x9e3779b97f4a7c15ull;
        return static_cast<size_t>(x ^ (x >> 31));
    }
    void grow() {
        std::vector<uint64_t> old(std::max<size_t>(64, 2 * slots_.size()));
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (uint64_t stored : old) {
            if (stored == 0) continue;
            size_t i = spread(stored) & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = stored;
        }
    }
    std::vector<uint64_t> slots_;
    size_t used_ = 0;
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
    const std::unique_ptr<CalleeLookup> lookup = callee_lookup_of(rules, index);
    // Each distinct name is looked up once; where a name stands for a static,
    // the file of the use chooses among what it can stand for.
    const std::vector<Meaning> meanings = lookup->meanings(model.calls.name_numbers);
    // What each reference leads to needs nothing but itself: found in parts,
    // on more threads where the rules allow them.
    std::vector<CallRef>& refs = model.calls.call_refs;
    std::vector<FunctionInfo*> callee(refs.size());
    parallel_for(refs.size(), rules.linking_threads, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            CallRef& r = refs[i];
            FunctionInfo* f = meanings[static_cast<size_t>(r.name)].in_file(r.file_index);
            r.callee_id = f != nullptr ? f->id : 0;
            callee[i] = f;
        }
    });
    for (size_t i = 0; i < refs.size(); ++i) {
        const CallRef& r = refs[i];
        FunctionInfo* f = callee[i];
        if (f == nullptr) continue;
        const int c = f->id;
        const int m = f->file_index;
        if (FunctionInfo* g = index.by_id(r.caller_id)) {
            caller_marks.enter(g->id, g->calls);
            if (caller_marks.add(c)) {
                calls.append(arena, static_cast<size_t>(g->id), g->calls, c);
                called_by.append(arena, static_cast<size_t>(c), f->called_by, r.caller_id);
            }
        } else if (unknown_callers.add(static_cast<size_t>(c), r.caller_id)) {
            called_by.append(arena, static_cast<size_t>(c), f->called_by, r.caller_id);
        }
        const size_t from = static_cast<size_t>(r.file_index), to = static_cast<size_t>(m);
        file_marks.enter(r.file_index, xref.module_uses[from]);
        if (file_marks.add(m)) {
            uses.append(arena, from, xref.module_uses[from], m);
            used_by.append(arena, to, xref.module_used_by[to], r.file_index);
        }
    }
}

}  // namespace zeb
