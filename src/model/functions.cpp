#include "model/functions.h"

#include <cstring>

#include "model/fold_case.h"

namespace zeb {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_case(a[i]) != fold_case(b[i])) return false;
    return true;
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

void add_unique(Arena& arena, XrefNode*& list, int value) {
    XrefNode** link = &list;
    while (*link != nullptr) {
        if ((*link)->value == value) return;
        link = &(*link)->next;
    }
    XrefNode* node = arena.make<XrefNode>();
    node->value = value;
    *link = node;
}

FunctionInfo* find_function_by_name(FunctionNode* tree, std::string_view name) {
    return find_first(tree, [&](const FunctionInfo& f) { return same_ignoring_case(f.name, name); });
}

FunctionInfo* find_function_by_id(FunctionNode* tree, int id) {
    return find_first(tree, [&](const FunctionInfo& f) { return f.id == id; });
}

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

FunctionIndex::FunctionIndex(FunctionNode* tree, int ids) : tree_(tree) {
    by_id_.resize(static_cast<size_t>(ids) + 1);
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
    by_name_.reserve(count);
    preorder(tree_, [&](FunctionInfo& f) {
        bool added;
        FunctionInfo*& known = by_name_.find_or_add(
            folded_hash(f.name), [&](const FunctionInfo* g) { return same_ignoring_case(g->name, f.name); },
            added);
        if (added) known = &f;  // the first in walk order stays
        return false;
    });
    by_name_filled_ = true;
}

FunctionInfo* FunctionIndex::by_name(std::string_view name) const {
    if (!by_name_filled_) fill_by_name();
    FunctionInfo* const* found = by_name_.find(
        folded_hash(name), [&](const FunctionInfo* f) { return same_ignoring_case(f->name, name); });
    return found != nullptr ? *found : nullptr;
}


}  // namespace zeb
