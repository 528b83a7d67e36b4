// Resolves the recorded calls against the defined functions.
#pragma once

#include <string>
#include <unordered_map>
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
class FunctionIndex {
public:
    explicit FunctionIndex(RunContext& ctx);
    FunctionInfo* by_name(const std::string& name) const;
    FunctionInfo* by_id(int id) const;

private:
    // Names compare and hash with the letters A-Z taken as a-z.
    struct FoldedHash {
        size_t operator()(const std::string& s) const;
    };
    struct FoldedEqual {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::unordered_map<std::string, FunctionInfo*, FoldedHash, FoldedEqual> by_name_;
    std::vector<FunctionInfo*> by_id_;
};

void run_cross_reference(RunContext& ctx);
void link_calls(RunContext& ctx, const FunctionIndex& index);
void link_calls(RunContext& ctx);
void add_unique(RunContext& ctx, XrefNode*& list, int value);

}  // namespace zeb
