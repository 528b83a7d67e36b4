// How a recorded use finds the function it names. The run's mode chooses the
// rule (XrefState::make_callee_lookup); the linking asks only this.
#pragma once

#include <memory>
#include <string_view>

namespace zeb {

struct RunContext;
struct FunctionInfo;
class FunctionIndex;

class CalleeLookup {
public:
    virtual ~CalleeLookup() = default;
    // The function that `name`, used in the file `file_index`, stands for;
    // none when no listed file defines it so that it is known there.
    virtual FunctionInfo* find(std::string_view name, int file_index) const = 0;
    // False when find() gives the same for `name` in every file, so that the
    // linking may look the name up once for all its uses.
    virtual bool scoped_by_file(std::string_view) const { return false; }
};

// Every name is known in every file and letter case is ignored: of names
// alike but for case, the first of a pre-order walk of the tree wins.
std::unique_ptr<CalleeLookup> lookup_ignoring_case(RunContext& ctx, const FunctionIndex& index);
// Names match exactly, as C has them. A static function is known only in its
// own file, and there it stands before the one known everywhere.
std::unique_ptr<CalleeLookup> lookup_with_file_scope(RunContext& ctx, const FunctionIndex& index);

// The run's rule: the mode's, or lookup_ignoring_case when none is set.
std::unique_ptr<CalleeLookup> callee_lookup_of(RunContext& ctx, const FunctionIndex& index);

}  // namespace zeb
