#include "xref/callee_lookup.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "model/settings.h"
#include "platform/quiet_thread.h"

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
    WithFileScope(const FunctionIndex& index, unsigned threads) : index_(index), threads_(threads) {}
    Meaning meaning(std::string_view name) const override {
        if (by_name_.empty()) {
            for_each_function([&](FunctionInfo* f) { add(by_name_[f->name], f); });
        }
        auto it = by_name_.find(name);
        if (it == by_name_.end()) return Meaning{};
        return it->second.meaning();
    }
    // The functions are taken to the names used, by their numbers: a name no
    // reference uses costs one look in the numbers and nothing more.
    std::vector<Meaning> meanings(const NameNumbers& numbers) const override {
        std::vector<Known>& known = by_number_;
        known.assign(numbers.names().size(), Known{});
        // the numbers looked up in parts (on more threads where the rules
        // allow them), then taken in the order of the ids
        const size_t count = static_cast<size_t>(index_.id_count());
        std::vector<int> number(count + 1, -1);
        parallel_for(count, threads_, [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k)
                if (const FunctionInfo* f = index_.by_id(static_cast<int>(k) + 1))
                    number[k + 1] = numbers.find(f->name);
        });
        for_each_function([&](FunctionInfo* f) {
            const int n = number[static_cast<size_t>(f->id)];
            if (n >= 0) add(known[static_cast<size_t>(n)], f);
        });
        std::vector<Meaning> m(known.size());
        for (size_t n = 0; n < known.size(); ++n) m[n] = known[n].meaning();
        return m;
    }

private:
    // What a name stands for: the function known everywhere, and the
    // statics of that name, each known in its own file only.
    struct Known {
        FunctionInfo* shared = nullptr;
        std::vector<FunctionInfo*> statics;
        Meaning meaning() const { return Meaning{shared, statics.empty() ? nullptr : &statics}; }
    };
    static void add(Known& known, FunctionInfo* f) {
        if (f->is_static) known.statics.push_back(f);
        else if (known.shared == nullptr) known.shared = f;
    }
    template <class Visit>
    void for_each_function(Visit visit) const {
        for (int id = 1; id <= index_.id_count(); ++id)
            if (FunctionInfo* f = index_.by_id(id)) visit(f);
    }
    const FunctionIndex& index_;
    unsigned threads_;
    mutable std::unordered_map<std::string_view, Known> by_name_;
    mutable std::vector<Known> by_number_;
};

}  // namespace

// The statics of a name are in the order they were defined, which is the
// order of their files: a name static in a thousand files is looked up
// among them by halves.
FunctionInfo* Meaning::in_file(int file_index) const {
    if (by_file != nullptr) {
        auto at = std::lower_bound(by_file->begin(), by_file->end(), file_index,
                                   [](const FunctionInfo* f, int file) { return f->file_index < file; });
        if (at != by_file->end() && (*at)->file_index == file_index) return *at;
    }
    return shared;
}

std::unique_ptr<CalleeLookup> lookup_ignoring_case(const FunctionIndex& index) {
    return std::make_unique<IgnoringCase>(index);
}

std::unique_ptr<CalleeLookup> lookup_with_file_scope(const FunctionIndex& index, unsigned threads) {
    return std::make_unique<WithFileScope>(index, threads);
}

std::unique_ptr<CalleeLookup> callee_lookup_of(const RunRules& rules, const FunctionIndex& index) {
    switch (rules.name_scope) {
    case NameScope::by_file:
        return lookup_with_file_scope(index, rules.linking_threads);
    case NameScope::everywhere_ignoring_case:
        break;
    }
    return lookup_ignoring_case(index);
}

}  // namespace zeb
