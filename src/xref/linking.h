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
// model's finished tree.
void link_calls(Model& model, const RunRules& rules, const FunctionIndex& index);

}  // namespace zeb
