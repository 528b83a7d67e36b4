// Resolves the recorded calls against the defined functions, and builds the
// relations the maps and the outputs show: who calls whom, which module
// uses which.
#pragma once

namespace zeb {

struct Model;
struct RunRules;
class FunctionIndex;

// Sets each reference's callee_id and fills the functions' calls and
// called_by lists and the module_uses and module_used_by tables, each
// relation once, in the order of the references. `index` is of the
// model's finished tree. A use that several functions may answer (the
// rules' look-up says so) is CallRef::ambiguous: its caller's calls list
// holds the first of them negated, each of them lists the caller negated,
// and it makes no module relation.
void link_calls(Model& model, const RunRules& rules, const FunctionIndex& index);

}  // namespace zeb
