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
    // (a rule of its own may keep every function of a name in by_file)
    WithFileScope(const FunctionIndex& index, unsigned threads, bool all_by_file = false)
        : index_(index), threads_(threads), all_by_file_(all_by_file) {}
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
        // each name's functions in the order of the ids: the names shared
        // out among the parts by their numbers
        const size_t parts = count < 2 * part_size ? 1 : std::min<size_t>(threads_ + 1, count / part_size);
        std::vector<Meaning> m(known.size());
        run_parts(parts, [&](size_t part) {
            for_each_function([&](FunctionInfo* f) {
                const int n = number[static_cast<size_t>(f->id)];
                if (n >= 0 && static_cast<size_t>(n) % parts == part) add(known[static_cast<size_t>(n)], f);
            });
            for (size_t n = part; n < known.size(); n += parts) m[n] = known[n].meaning();
        });
        return m;
    }

private:
    static constexpr size_t part_size = 16384;
    // body(part) for each of `parts` parts, on more threads when there are several.
    void run_parts(size_t parts, const std::function<void(size_t)>& body) const {
        share_out(parts, static_cast<unsigned>(parts - 1), body);
    }
    // What a name stands for: the function known everywhere, and the
    // statics of that name, each known in its own file only.
    struct Known {
        FunctionInfo* shared = nullptr;
        std::vector<FunctionInfo*> statics;
        Meaning meaning() const { return Meaning{shared, statics.empty() ? nullptr : &statics}; }
    };
    void add(Known& known, FunctionInfo* f) const {
        if (f->is_static || all_by_file_) known.statics.push_back(f);
        else if (known.shared == nullptr) known.shared = f;
    }
    template <class Visit>
    void for_each_function(Visit visit) const {
        for (int id = 1; id <= index_.id_count(); ++id)
            if (FunctionInfo* f = index_.by_id(id)) visit(f);
    }
    const FunctionIndex& index_;
    unsigned threads_;
    bool all_by_file_;
    mutable std::unordered_map<std::string_view, Known> by_name_;
    mutable std::vector<Known> by_number_;
};

// Each file's functions its own, and a use in another file resolved to the
// nearest directory: every function of a name is kept in by_file.
class NearestFile : public WithFileScope {
public:
    NearestFile(const FunctionIndex& index, const FileList& files, unsigned threads)
        : WithFileScope(index, threads, true) {
        for (const FileEntry& f : files.entries) paths_.push_back(f.is_stdin ? std::string_view() : f.name);
    }
    bool can_be_ambiguous() const override { return true; }
    Resolution resolve(const Meaning& m, int file_index) const override {
        if (FunctionInfo* own = m.in_file(file_index)) return Resolution{own};
        if (m.by_file == nullptr) return Resolution{m.shared};
        const std::string_view here = path(file_index);
        FunctionInfo* best = nullptr;
        size_t nearest = 0, found = 0;
        for (FunctionInfo* f : *m.by_file) {
            if (f->is_static) continue;  // known in its own file only
            const size_t shared = shared_directories(here, path(f->file_index));
            if (best == nullptr || shared > nearest) {
                best = f;
                nearest = shared;
                found = 1;
            } else if (shared == nearest) {
                ++found;
            }
        }
        if (found < 2) return Resolution{best};
        // as near as one another: every one of them may be meant
        Resolution r;
        r.ambiguous = true;
        for (FunctionInfo* f : *m.by_file)
            if (!f->is_static && shared_directories(here, path(f->file_index)) == nearest) r.candidates.push_back(f);
        return r;
    }

private:
    std::string_view path(int file) const {
        const size_t i = static_cast<size_t>(file);
        return file >= 0 && i < paths_.size() ? paths_[i] : std::string_view();
    }
    std::vector<std::string_view> paths_;
};

}  // namespace

size_t shared_directories(std::string_view a, std::string_view b) {
    size_t shared = 0;
    for (size_t i = 0;; ++i) {
        const size_t slash_a = a.find('/', i), slash_b = b.find('/', i);
        if (slash_a == std::string_view::npos || slash_a != slash_b) return shared;
        if (a.compare(i, slash_a - i, b, i, slash_b - i) != 0) return shared;
        ++shared;
        i = slash_a;
    }
}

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

std::unique_ptr<CalleeLookup> lookup_nearest_file(const FunctionIndex& index, const FileList& files,
                                                  unsigned threads) {
    return std::make_unique<NearestFile>(index, files, threads);
}

std::unique_ptr<CalleeLookup> callee_lookup_of(const RunRules& rules, const FunctionIndex& index,
                                               const FileList& files) {
    switch (rules.name_scope) {
    case NameScope::by_file:
        return lookup_with_file_scope(index, rules.linking_threads);
    case NameScope::nearest_file:
        return lookup_nearest_file(index, files, rules.linking_threads);
    case NameScope::everywhere_ignoring_case:
        break;
    }
    return lookup_ignoring_case(index);
}

}  // namespace zeb
