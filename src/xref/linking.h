// Resolves the recorded calls against the defined functions.
#pragma once

#include <string>

namespace zeb {

struct RunContext;
struct FunctionInfo;
struct XrefNode;

void run_cross_reference(RunContext& ctx);
void link_calls(RunContext& ctx);
FunctionInfo* find_function_by_name(RunContext& ctx, const std::string& name);
FunctionInfo* find_function_by_id(RunContext& ctx, int id);
void add_unique(RunContext& ctx, XrefNode*& list, int value);

}  // namespace zeb
