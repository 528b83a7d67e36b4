// The functions a run defines: one record a distinct name (and, for a
// static, a file), the tree of their names, the relation lists the linking
// fills, and the finished index by id and by name.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "model/hash_table.h"
#include "model/settings.h"

namespace zeb {

// One element of a relation list.
struct XrefNode {
    XrefNode* next = nullptr;
    int value = 0;
};

struct FunctionInfo {
    std::string name;
    int file_index = 0;
    int id = 0;
    bool is_static = false;  // known only in the file of file_index
    // One function of this name in each file that defines one: a static,
    // or every function where the rules tell functions apart by their file.
    bool file_scoped = false;
    XrefNode* calls = nullptr;
    XrefNode* called_by = nullptr;
};

struct FunctionNode {
    FunctionInfo* info = nullptr;
    FunctionNode* left = nullptr;
    FunctionNode* right = nullptr;
    // The name's first eight bytes, the first the most significant: most
    // steps down the tree are decided by it, without a visit to the name.
    uint64_t name_prefix = 0;
};

// Owns every record of a run that is never freed before its end: tree nodes,
// function records and relation-list elements. Deques allocate in blocks and
// never move what they hold.
class Arena {
public:
    template <class T>
    T* make() {
        auto& pool = std::get<std::deque<T>>(pools_);
        pool.emplace_back();
        return &pool.back();
    }

private:
    std::tuple<std::deque<XrefNode>, std::deque<FunctionNode>, std::deque<FunctionInfo>> pools_;
};

// Appends value to the list unless it holds it already.
void add_unique(Arena& arena, XrefNode*& list, int value);

// Pre-order walk (node, left subtree, right subtree) until visit returns
// true. An explicit stack keeps a deep tree from exhausting the call stack.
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

// Look-ups by name (letter case ignored, the first function of a pre-order
// walk of the tree wins) and by id: walks of the tree.
FunctionInfo* find_function_by_name(FunctionNode* tree, std::string_view name);
FunctionInfo* find_function_by_id(FunctionNode* tree, int id);

// The answers of both walks, taken once from the finished tree, so that
// linking thousands of references does not walk it for each one.
class FunctionIndex {
public:
    // `ids`: the highest id given (TocState::function_id_count).
    FunctionIndex(FunctionNode* tree, int ids);
    FunctionInfo* by_name(std::string_view name) const;
    FunctionInfo* by_id(int id) const {
        const size_t i = static_cast<size_t>(id);
        return id >= 0 && i < by_id_.size() ? by_id_[i] : nullptr;
    }
    int id_count() const { return static_cast<int>(by_id_.size()) - 1; }

private:
    void fill_by_name() const;
    FunctionNode* tree_;
    // names compared and hashed with the letters A-Z taken as a-z; filled
    // when first asked for
    mutable HashTable<FunctionInfo*, nullptr> by_name_;
    mutable bool by_name_filled_ = false;
    std::vector<FunctionInfo*> by_id_;
};

// The hash of a name with the letters A-Z taken as a-z.
uint64_t folded_hash(std::string_view name);

// The module relations the linking builds: one list per module; and, for a
// name used in a file where several functions stand equally near, their ids.
struct XrefState {
    std::vector<XrefNode*> module_uses = std::vector<XrefNode*>(max_files);
    std::vector<XrefNode*> module_used_by = std::vector<XrefNode*>(max_files);
    std::unordered_map<uint64_t, std::vector<int>> ambiguous;  // by ambiguity_key
};

// The key of a name (its number) used in a file.
inline uint64_t ambiguity_key(uint32_t name, int file_index) {
    return static_cast<uint64_t>(name) << 32 | static_cast<uint32_t>(file_index);
}

}  // namespace zeb
