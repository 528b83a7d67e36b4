// Resolves the recorded calls against the defined functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

struct RunContext;
struct FunctionInfo;
struct XrefNode;

// Look-ups by name (letter case ignored, the first function of a pre-order
// walk of the tree wins) and by id: walks of the tree.
FunctionInfo* find_function_by_name(RunContext& ctx, const std::string& name);
FunctionInfo* find_function_by_id(RunContext& ctx, int id);

// The answers of both walks, taken once from the finished tree, so that
// linking thousands of references does not walk it for each one.
struct FunctionNode;

class FunctionIndex {
public:
    explicit FunctionIndex(RunContext& ctx);
    FunctionInfo* by_name(std::string_view name) const;
    FunctionInfo* by_id(int id) const;

private:
    // An open-addressed table of a power-of-two size, at most half full;
    // names compare and hash with the letters A-Z taken as a-z.
    struct Slot {
        uint64_t hash = 0;
        FunctionInfo* function = nullptr;
    };
    size_t slot_for(std::string_view name, uint64_t hash) const;
    void fill_by_name() const;
    FunctionNode* tree_;
    mutable std::vector<Slot> by_name_;  // filled when first asked for
    std::vector<FunctionInfo*> by_id_;
};

// The hash of a name with the letters A-Z taken as a-z.
uint64_t folded_hash(std::string_view name);

void run_cross_reference(RunContext& ctx);
void link_calls(RunContext& ctx, const FunctionIndex& index);
void link_calls(RunContext& ctx);
void add_unique(RunContext& ctx, XrefNode*& list, int value);

}  // namespace zeb
