// How a recorded use finds the function it names. The run's rules choose the
// rule (RunRules::name_scope); the linking asks only this.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "model/calls.h"
#include "model/functions.h"

namespace zeb {

struct RunRules;

// What a name can stand for: the function known in every file, and the
// functions of that name known only in their own file (none, or a list
// that lives as long as the lookup).
struct Meaning {
    FunctionInfo* shared = nullptr;
    const std::vector<FunctionInfo*>* by_file = nullptr;

    // The function the name stands for in the file file_index, or none.
    FunctionInfo* in_file(int file_index) const;
};

class CalleeLookup {
public:
    virtual ~CalleeLookup() = default;
    // Looked up once for a name, whatever the files it is used in.
    virtual Meaning meaning(std::string_view name) const = 0;
    // The meanings of all the names used, that of number n at n; valid as
    // long as the lookup.
    virtual std::vector<Meaning> meanings(const NameNumbers& numbers) const {
        const std::vector<std::string_view>& names = numbers.names();
        std::vector<Meaning> m(names.size());
        for (size_t n = 0; n < names.size(); ++n) m[n] = meaning(names[n]);
        return m;
    }
    // The function that `name`, used in the file `file_index`, stands for;
    // none when no listed file defines it so that it is known there.
    FunctionInfo* find(std::string_view name, int file_index) const {
        return meaning(name).in_file(file_index);
    }
};

// Every name is known in every file and letter case is ignored: of names
// alike but for case, the first of a pre-order walk of the tree wins.
std::unique_ptr<CalleeLookup> lookup_ignoring_case(const FunctionIndex& index);
// Names match exactly, as C has them. A static function is known only in its
// own file, and there it stands before the one known everywhere. The look-up
// of the names used may add `threads` to the caller's.
std::unique_ptr<CalleeLookup> lookup_with_file_scope(const FunctionIndex& index, unsigned threads);

// The rule of the run's rules (RunRules::name_scope).
std::unique_ptr<CalleeLookup> callee_lookup_of(const RunRules& rules, const FunctionIndex& index);

}  // namespace zeb
