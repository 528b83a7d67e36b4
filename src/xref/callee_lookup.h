// How a recorded use finds the function it names. The run's rules choose the
// rule (RunRules::name_scope); the linking asks only this.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "model/calls.h"
#include "model/files.h"
#include "model/functions.h"

namespace zeb {

struct RunRules;

// What a name can stand for: the function known in every file, and the
// functions of that name known only in their own file (none, or a list in
// the order of their files that lives as long as the lookup).
struct Meaning {
    FunctionInfo* shared = nullptr;
    const std::vector<FunctionInfo*>* by_file = nullptr;

    // The function of that name known in the file file_index, or none.
    FunctionInfo* in_file(int file_index) const;
};

// What a use of a name in a file stands for: one function, or none; or,
// where several stand equally near, none of them for certain.
struct Resolution {
    Resolution() = default;
    explicit Resolution(FunctionInfo* f) : function(f) {}
    FunctionInfo* function = nullptr;
    bool ambiguous = false;
    std::vector<FunctionInfo*> candidates;  // when ambiguous, in the order of their files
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
    // What a name of that meaning, used in the file file_index, stands for.
    virtual Resolution resolve(const Meaning& meaning, int file_index) const {
        return Resolution{meaning.in_file(file_index)};
    }
    // Whether resolve can answer that a use is ambiguous.
    virtual bool can_be_ambiguous() const { return false; }
    // The function that `name`, used in the file `file_index`, stands for;
    // none when no listed file defines it so that it is known there.
    FunctionInfo* find(std::string_view name, int file_index) const {
        return resolve(meaning(name), file_index).function;
    }
};

// Every name is known in every file and letter case is ignored: of names
// alike but for case, the first of a pre-order walk of the tree wins.
std::unique_ptr<CalleeLookup> lookup_ignoring_case(const FunctionIndex& index);
// Names match exactly, as C has them. A static function is known only in its
// own file, and there it stands before the one known everywhere. The look-up
// of the names used may add `threads` to the caller's.
std::unique_ptr<CalleeLookup> lookup_with_file_scope(const FunctionIndex& index, unsigned threads);
// Names match exactly, and each file's functions are its own: a use stands
// for the static of its own file, else a function of its own file, else the
// function defined in the nearest directory (the longest leading path the
// two files share); where several stand equally near it is ambiguous.
std::unique_ptr<CalleeLookup> lookup_nearest_file(const FunctionIndex& index, const FileList& files,
                                                  unsigned threads);

// The rule of the run's rules (RunRules::name_scope).
std::unique_ptr<CalleeLookup> callee_lookup_of(const RunRules& rules, const FunctionIndex& index,
                                               const FileList& files);

// The directories two paths share, counted from their start: "fs/ext2/a.c"
// and "fs/ext4/b.c" share one, "a.c" and "b.c" none.
size_t shared_directories(std::string_view a, std::string_view b);

}  // namespace zeb
