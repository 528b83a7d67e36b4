#include "xref/callee_lookup.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "run/run_context.h"
#include "xref/linking.h"

namespace zeb {

namespace {

class IgnoringCase : public CalleeLookup {
public:
    explicit IgnoringCase(const FunctionIndex& index) : index_(index) {}
    Meaning meaning(std::string_view name) const override { return Meaning{index_.by_name(name)}; }

private:
    const FunctionIndex& index_;
};

class WithFileScope : public CalleeLookup {
public:
    WithFileScope(RunContext& ctx, const FunctionIndex& index) {
        for (int id = 1; id <= ctx.toc.function_id_count; ++id) {
            FunctionInfo* f = index.by_id(id);
            if (f == nullptr) continue;
            Known& known = by_name_[f->name];
            if (f->is_static) known.statics.push_back(f);
            else if (known.shared == nullptr) known.shared = f;
        }
    }
    Meaning meaning(std::string_view name) const override {
        auto it = by_name_.find(name);
        if (it == by_name_.end()) return Meaning{};
        const Known& known = it->second;
        return Meaning{known.shared, known.statics.empty() ? nullptr : &known.statics};
    }

private:
    // What a name stands for: the function known everywhere, and the
    // statics of that name, each known in its own file only.
    struct Known {
        FunctionInfo* shared = nullptr;
        std::vector<FunctionInfo*> statics;
    };
    std::unordered_map<std::string_view, Known> by_name_;
};

}  // namespace

FunctionInfo* Meaning::in_file(int file_index) const {
    if (by_file != nullptr)
        for (FunctionInfo* f : *by_file)
            if (f->file_index == file_index) return f;
    return shared;
}

std::unique_ptr<CalleeLookup> lookup_ignoring_case(RunContext&, const FunctionIndex& index) {
    return std::make_unique<IgnoringCase>(index);
}

std::unique_ptr<CalleeLookup> lookup_with_file_scope(RunContext& ctx, const FunctionIndex& index) {
    return std::make_unique<WithFileScope>(ctx, index);
}

std::unique_ptr<CalleeLookup> callee_lookup_of(RunContext& ctx, const FunctionIndex& index) {
    auto make = ctx.xref.make_callee_lookup ? ctx.xref.make_callee_lookup : lookup_ignoring_case;
    return make(ctx, index);
}

}  // namespace zeb
