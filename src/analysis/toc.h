// The table of contents and the tree of function names.
#pragma once

#include <string>

namespace zeb {

struct RunContext;
struct FunctionNode;

void add_module_entry(RunContext& ctx);
void add_toc_entry(RunContext& ctx);
// Position in t where the function's name begins.
size_t name_start(const std::string& t);
// The bare function name of a collected header: from its name_start, with the
// parameter list blanked out and the spaces at both ends removed.
std::string function_name_of(const std::string& definition);
FunctionNode* insert_function_name(RunContext& ctx, FunctionNode* node, const std::string& name,
                                   int& counter, int& id);
void sort_toc(RunContext& ctx);
void print_toc(RunContext& ctx);

}  // namespace zeb
