// The module interaction maps and the procedure cross-reference maps.
#pragma once

namespace zeb {

struct RunContext;

void print_maps(RunContext& ctx);

}  // namespace zeb
