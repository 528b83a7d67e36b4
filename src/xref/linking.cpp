#include "xref/linking.h"

#include <bit>
#include <cstring>
#include <vector>

#include "analysis/fold_case.h"
#include "analysis/toc.h"
#include "platform/quiet_thread.h"
#include "run/exit.h"
#include "run/run_context.h"
#include "xref/callee_lookup.h"
#include "xref/maps.h"

namespace zeb {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_case(a[i]) != fold_case(b[i])) return false;
    return true;
}

// Pre-order walk (node, left subtree, right subtree); the first match wins.
// An explicit stack keeps a deep tree from exhausting the call stack.
template <class Visit>
void preorder(FunctionNode* root, Visit visit) {
    std::vector<FunctionNode*> stack;
    if (root) stack.push_back(root);
    while (!stack.empty()) {
        FunctionNode* node = stack.back();
        stack.pop_back();
        if (visit(*node->info)) return;
        if (node->right) stack.push_back(node->right);
        if (node->left) stack.push_back(node->left);
    }
}

template <class Match>
FunctionInfo* find_first(FunctionNode* root, Match match) {
    FunctionInfo* found = nullptr;
    preorder(root, [&](FunctionInfo& f) {
        if (match(f)) found = &f;
        return found != nullptr;
    });
    return found;
}

}  // namespace

FunctionInfo* find_function_by_name(RunContext& ctx, const std::string& name) {
    complete_function_tree(ctx);
    return find_first(ctx.toc.function_tree,
                      [&](const FunctionInfo& f) { return same_ignoring_case(f.name, name); });
}

FunctionInfo* find_function_by_id(RunContext& ctx, int id) {
    complete_function_tree(ctx);
    return find_first(ctx.toc.function_tree, [&](const FunctionInfo& f) { return f.id == id; });
}

void add_unique(RunContext& ctx, XrefNode*& list, int value) {
    XrefNode** link = &list;
    while (*link != nullptr) {
        if ((*link)->value == value) return;
        link = &(*link)->next;
    }
    XrefNode* node = ctx.arena.make<XrefNode>();
    node->value = value;
    *link = node;
}

namespace {

// Eight bytes of a name with A-Z turned into a-z, all eight at once: a byte
// gets 0x20 added when it lies in 'A'..'Z'.
uint64_t fold_eight(uint64_t x) {
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t high = 0x8080808080808080ull;
    uint64_t low7 = x & ~high;
    uint64_t from_a = low7 + (0x80 - 'A') * ones;     // high bit: at least 'A'
    uint64_t past_z = low7 + (0x80 - 'Z' - 1) * ones;  // high bit: past 'Z'
    uint64_t upper = from_a & ~past_z & ~x & high;     // and not a byte of 0x80 up
    return x | (upper >> 2);
}

uint64_t mix(uint64_t h, uint64_t x) {
    h = (h ^ x) * 0x9e3779b97f4a7c15ull;
    return h ^ (h >> 29);
}

}  // namespace

uint64_t folded_hash(std::string_view name) {
    uint64_t h = name.size();
    size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        uint64_t x;
        std::memcpy(&x, name.data() + i, 8);
        h = mix(h, fold_eight(x));
    }
    if (i < name.size()) {
        // the rest: the last eight bytes when there are that many (some of
        // them hashed already, the same for every spelling), else byte by byte
        uint64_t x = 0;
        if (name.size() >= 8) {
            std::memcpy(&x, name.data() + name.size() - 8, 8);
        } else {
            for (size_t k = 0; k < name.size(); ++k)
                x |= static_cast<uint64_t>(static_cast<unsigned char>(name[k])) << (8 * k);
        }
        h = mix(h, fold_eight(x));
    }
    return h;
}

FunctionIndex::FunctionIndex(RunContext& ctx) : tree_(nullptr) {
    complete_function_tree(ctx);
    tree_ = ctx.toc.function_tree;
    by_id_.resize(static_cast<size_t>(ctx.toc.function_id_count) + 1);
    preorder(tree_, [&](FunctionInfo& f) {
        if (static_cast<size_t>(f.id) >= by_id_.size()) by_id_.resize(static_cast<size_t>(f.id) + 1);
        by_id_[static_cast<size_t>(f.id)] = &f;
        return false;
    });
}

// The table by name is made when first asked for: a rule that matches
// names exactly never asks.
void FunctionIndex::fill_by_name() const {
    size_t count = 0;
    for (const FunctionInfo* f : by_id_) count += f != nullptr;
    by_name_.resize(std::bit_ceil(2 * count + 2));
    preorder(tree_, [&](FunctionInfo& f) {
        uint64_t hash = folded_hash(f.name);
        Slot& slot = by_name_[slot_for(f.name, hash)];
        if (slot.function == nullptr) slot = Slot{hash, &f};  // the first in walk order stays
        return false;
    });
}

// The slot that holds the name, or the empty one where it would go.
size_t FunctionIndex::slot_for(std::string_view name, uint64_t hash) const {
    size_t mask = by_name_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = by_name_[i];
        if (slot.function == nullptr) return i;
        if (slot.hash == hash && same_ignoring_case(slot.function->name, name)) return i;
    }
}

FunctionInfo* FunctionIndex::by_name(std::string_view name) const {
    if (by_name_.empty()) fill_by_name();
    return by_name_[slot_for(name, folded_hash(name))].function;
}

FunctionInfo* FunctionIndex::by_id(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= by_id_.size()) return nullptr;
    return by_id_[static_cast<size_t>(id)];
}

namespace {

// The lists of one kind, each appended to at its end: where each one ends
// is found once, by a walk of what it holds already.
class ListEnds {
public:
    explicit ListEnds(size_t owners) : ends_(owners) {}
    void append(RunContext& ctx, size_t owner, XrefNode*& list, int value) {
        XrefNode**& end = ends_[owner];
        if (end == nullptr)
            for (end = &list; *end != nullptr;) end = &(*end)->next;
        XrefNode* node = ctx.arena.make<XrefNode>();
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
void link_calls(RunContext& ctx, const FunctionIndex& index) {
    const size_t files = static_cast<size_t>(ctx.files.file_count());
    if (ctx.xref.module_uses.size() < files) ctx.xref.module_uses.resize(files);
    if (ctx.xref.module_used_by.size() < files) ctx.xref.module_used_by.resize(files);
    const size_t functions = static_cast<size_t>(ctx.toc.function_id_count) + 1;
    const size_t modules = ctx.xref.module_uses.size();
    ListEnds calls(functions), called_by(functions), uses(modules), used_by(modules);
    OwnerMarks caller_marks(functions), file_marks(modules);
    PairSet unknown_callers;  // (callee, caller id) of callers without a function
    const std::unique_ptr<CalleeLookup> lookup = callee_lookup_of(ctx, index);
    // Each distinct name is looked up once; where a name stands for a static,
    // the file of the use chooses among what it can stand for.
    const std::vector<Meaning> meanings = lookup->meanings(ctx.scan.name_numbers);
    // What each reference leads to needs nothing but itself: found in parts,
    // on more threads where the rules allow them.
    std::vector<CallRef>& refs = ctx.scan.call_refs;
    std::vector<FunctionInfo*> callee(refs.size());
    parallel_for(refs.size(), ctx.rules.linking_threads, [&](size_t begin, size_t end) {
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
                calls.append(ctx, static_cast<size_t>(g->id), g->calls, c);
                called_by.append(ctx, static_cast<size_t>(c), f->called_by, r.caller_id);
            }
        } else if (unknown_callers.add(static_cast<size_t>(c), r.caller_id)) {
            called_by.append(ctx, static_cast<size_t>(c), f->called_by, r.caller_id);
        }
        const size_t from = static_cast<size_t>(r.file_index), to = static_cast<size_t>(m);
        file_marks.enter(r.file_index, ctx.xref.module_uses[from]);
        if (file_marks.add(m)) {
            uses.append(ctx, from, ctx.xref.module_uses[from], m);
            used_by.append(ctx, to, ctx.xref.module_used_by[to], r.file_index);
        }
    }
}

void link_calls(RunContext& ctx) { link_calls(ctx, FunctionIndex(ctx)); }

void run_cross_reference(RunContext& ctx) {
    ctx.options.page_number = -1;
    ctx.run.line_count = 0;
    ctx.run.out = &ctx.standard_output();
    progress(ctx, "\n\n\tLinking Cross References.....\n\n");
    FunctionIndex index(ctx);
    link_calls(ctx, index);
    print_maps(ctx, index);
}

}  // namespace zeb
