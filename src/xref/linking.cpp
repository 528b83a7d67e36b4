#include "xref/linking.h"

#include <bit>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/fold_case.h"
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
    return find_first(ctx.toc.function_tree,
                      [&](const FunctionInfo& f) { return same_ignoring_case(f.name, name); });
}

FunctionInfo* find_function_by_id(RunContext& ctx, int id) {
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

FunctionIndex::FunctionIndex(RunContext& ctx) {
    size_t count = 0;
    preorder(ctx.toc.function_tree, [&](FunctionInfo&) {
        ++count;
        return false;
    });
    by_name_.resize(std::bit_ceil(2 * count + 2));
    preorder(ctx.toc.function_tree, [&](FunctionInfo& f) {
        uint64_t hash = folded_hash(f.name);
        Slot& slot = by_name_[slot_for(f.name, hash)];
        if (slot.function == nullptr) slot = Slot{hash, &f};  // the first in walk order stays
        if (static_cast<size_t>(f.id) >= by_id_.size()) by_id_.resize(static_cast<size_t>(f.id) + 1);
        by_id_[static_cast<size_t>(f.id)] = &f;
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
    return by_name_[slot_for(name, folded_hash(name))].function;
}

FunctionInfo* FunctionIndex::by_id(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= by_id_.size()) return nullptr;
    return by_id_[static_cast<size_t>(id)];
}

namespace {

// Adds values to the four kinds of relation lists as add_unique does, without
// walking them: each list's end is kept, and the values a list holds are
// marked in one open-addressed set of (list, value) keys, so a function
// called from everywhere costs no more per call than any other.
class RelationAppender {
public:
    enum Kind : uint64_t { calls, called_by, uses, used_by };

    RelationAppender(RunContext& ctx, size_t functions, size_t modules)
        : ctx_(ctx), ends_{std::vector<XrefNode**>(functions), std::vector<XrefNode**>(functions),
                           std::vector<XrefNode**>(modules), std::vector<XrefNode**>(modules)} {}

    // owner: the function id or module number whose list of that kind it is.
    void add(Kind kind, size_t owner, XrefNode*& list, int value) {
        XrefNode**& end = ends_[kind][owner];
        if (end == nullptr) {  // first visit: note what the list holds already
            end = &list;
            for (; *end != nullptr; end = &(*end)->next) mark(key(kind, owner, (*end)->value));
        }
        if (!mark(key(kind, owner, value))) return;
        XrefNode* node = ctx_.arena.make<XrefNode>();
        node->value = value;
        *end = node;
        end = &node->next;
    }

private:
    static uint64_t key(Kind kind, size_t owner, int value) {
        return (static_cast<uint64_t>(owner) << 34 | kind << 32) ^ static_cast<uint32_t>(value);
    }
    // False when the key was marked already. Slot 0 means empty, so keys are
    // stored plus one (a key is never all ones).
    bool mark(uint64_t k) {
        if (2 * (used_ + 1) > slots_.size()) grow();
        const uint64_t stored = k + 1;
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
    static size_t spread(uint64_t x) {
        x *= 0x9e3779b97f4a7c15ull;
        return static_cast<size_t>(x ^ (x >> 31));
    }
    void grow() {
        std::vector<uint64_t> old(std::max<size_t>(1024, 2 * slots_.size()));
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (uint64_t stored : old) {
            if (stored == 0) continue;
            size_t i = spread(stored) & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = stored;
        }
    }

    RunContext& ctx_;
    std::vector<XrefNode**> ends_[4];
    std::vector<uint64_t> slots_;
    size_t used_ = 0;
};

}  // namespace

void link_calls(RunContext& ctx, const FunctionIndex& index) {
    const size_t files = static_cast<size_t>(ctx.files.file_count());
    if (ctx.xref.module_uses.size() < files) ctx.xref.module_uses.resize(files);
    if (ctx.xref.module_used_by.size() < files) ctx.xref.module_used_by.resize(files);
    RelationAppender relations(ctx, static_cast<size_t>(ctx.toc.function_id_count) + 1,
                               ctx.xref.module_uses.size());
    const std::unique_ptr<CalleeLookup> lookup = callee_lookup_of(ctx, index);
    // Each distinct name is looked up once; where a name stands for a static,
    // the file of the use chooses among what it can stand for.
    const std::vector<std::string_view>& names = ctx.scan.name_numbers.names();
    std::vector<Meaning> meanings(names.size());
    for (size_t n = 0; n < names.size(); ++n) meanings[n] = lookup->meaning(names[n]);
    for (CallRef& r : ctx.scan.call_refs) {
        FunctionInfo* f = meanings[static_cast<size_t>(r.name)].in_file(r.file_index);
        r.callee_id = f != nullptr ? f->id : 0;
        if (f == nullptr) continue;
        int c = f->id;
        int m = f->file_index;
        FunctionInfo* g = index.by_id(r.caller_id);
        const size_t from = static_cast<size_t>(r.file_index), to = static_cast<size_t>(m);
        if (g != nullptr) relations.add(RelationAppender::calls, static_cast<size_t>(g->id), g->calls, c);
        relations.add(RelationAppender::called_by, static_cast<size_t>(c), f->called_by, r.caller_id);
        relations.add(RelationAppender::uses, from, ctx.xref.module_uses[from], m);
        relations.add(RelationAppender::used_by, to, ctx.xref.module_used_by[to], r.file_index);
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
