#include "run/mode.h"

#include <memory>

#include "analysis/default_reader.h"
#include "run/run_context.h"

namespace zeb {

void choose_mode(RunContext& ctx) {
    ctx.reader = std::make_unique<LineReaderOfC>();
}

}  // namespace zeb
