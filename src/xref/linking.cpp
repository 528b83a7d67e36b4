#include "xref/linking.h"

#include <vector>

#include "analysis/fold_case.h"
#include "run/exit.h"
#include "run/run_context.h"
#include "xref/maps.h"

namespace zeb {

namespace {

bool same_ignoring_case(const std::string& a, const std::string& b) {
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

size_t FunctionIndex::FoldedHash::operator()(const std::string& s) const {
    size_t h = 14695981039346656037ull;  // FNV-1a over the folded bytes
    for (char c : s) h = (h ^ fold_case(c)) * 1099511628211ull;
    return h;
}

bool FunctionIndex::FoldedEqual::operator()(const std::string& a, const std::string& b) const {
    return same_ignoring_case(a, b);
}

FunctionIndex::FunctionIndex(RunContext& ctx) {
    preorder(ctx.toc.function_tree, [&](FunctionInfo& f) {
        by_name_.emplace(f.name, &f);  // keeps the first in walk order
        if (static_cast<size_t>(f.id) >= by_id_.size()) by_id_.resize(static_cast<size_t>(f.id) + 1);
        by_id_[static_cast<size_t>(f.id)] = &f;
        return false;
    });
}

FunctionInfo* FunctionIndex::by_name(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

FunctionInfo* FunctionIndex::by_id(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= by_id_.size()) return nullptr;
    return by_id_[static_cast<size_t>(id)];
}

void link_calls(RunContext& ctx, const FunctionIndex& index) {
    for (const CallRef& r : ctx.scan.call_refs) {
        FunctionInfo* f = index.by_name(r.callee);
        if (f == nullptr) continue;
        int c = f->id;
        int m = f->file_index;
        FunctionInfo* g = index.by_id(r.caller_id);
        if (g != nullptr) add_unique(ctx, g->calls, c);
        add_unique(ctx, f->called_by, r.caller_id);
        add_unique(ctx, ctx.xref.module_uses[static_cast<size_t>(r.file_index)], m);
        add_unique(ctx, ctx.xref.module_used_by[static_cast<size_t>(m)], r.file_index);
    }
}

void link_calls(RunContext& ctx) { link_calls(ctx, FunctionIndex(ctx)); }

void run_cross_reference(RunContext& ctx) {
    ctx.options.page_number = -1;
    ctx.run.line_count = 0;
    ctx.run.out = &ctx.standard_output();
    report(ctx, "\n\n\tLinking Cross References.....\n\n");
    FunctionIndex index(ctx);
    link_calls(ctx, index);
    print_maps(ctx, index);
}

}  // namespace zeb
