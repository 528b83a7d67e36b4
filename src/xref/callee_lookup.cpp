#include "xref/callee_lookup.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "run/run_context.h"
#include "xref/linking.h"

namespace zeb {

namespace {

class IgnoringCase : public CalleeLookup {
public:
    explicit IgnoringCase(const FunctionIndex& index) : index_(index) {}
    FunctionInfo* find(std::string_view name, int) const override { return index_.by_name(name); }

private:
    const FunctionIndex& index_;
};

class WithFileScope : public CalleeLookup {
public:
    WithFileScope(RunContext& ctx, const FunctionIndex& index) {
        for (int id = 1; id <= ctx.toc.function_id_count; ++id) {
            FunctionInfo* f = index.by_id(id);
            if (f == nullptr) continue;
            by_scope_.emplace(Key{f->name, f->is_static ? f->file_index : everywhere}, f);
            if (f->is_static) static_names_.insert(f->name);
        }
    }
    bool scoped_by_file(std::string_view name) const override {
        return static_names_.count(name) != 0;
    }
    FunctionInfo* find(std::string_view name, int file_index) const override {
        auto own = by_scope_.find(Key{name, file_index});
        if (own != by_scope_.end()) return own->second;
        auto shared = by_scope_.find(Key{name, everywhere});
        return shared != by_scope_.end() ? shared->second : nullptr;
    }

private:
    static constexpr int everywhere = -1;
    struct Key {
        std::string_view name;
        int scope;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::string_view>{}(k.name) ^
                   (static_cast<size_t>(static_cast<uint32_t>(k.scope)) * 0x9e3779b97f4a7c15ull);
        }
    };
    std::unordered_map<Key, FunctionInfo*, KeyHash> by_scope_;
    std::unordered_set<std::string_view> static_names_;
};

}  // namespace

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
