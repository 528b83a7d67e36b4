// The module interaction maps and the procedure cross-reference maps.
#pragma once

namespace zeb {

struct RunContext;
class FunctionIndex;

void print_maps(RunContext& ctx, const FunctionIndex& index);
void print_maps(RunContext& ctx);

}  // namespace zeb
