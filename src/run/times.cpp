/*
 * Times a run by taking a monotonic clock reading at the start and at the end of each phase; the
 * report prints the differences between neighbouring readings.
 */
#include "run/times.h"

#include <string>

#include "model/messages.h"
#include "platform/system.h"
#include "run/run_context.h"

namespace zeb {

void start_times(RunContext& ctx) {
    ctx.run.timed = environment("ZEB_TIMES") != nullptr;
    if (ctx.run.timed) ctx.run.started = monotonic_seconds();
}

void end_phase(RunContext& ctx, const char* name) {
    if (ctx.run.timed) ctx.run.phases.emplace_back(name, monotonic_seconds());
}

void report_times(RunContext& ctx) {
    if (!ctx.run.timed) return;
    std::string line = ctx.messages.program_name + ": times:";
    double last = ctx.run.started;
    for (const auto& [name, at] : ctx.run.phases) {
        line += format(" %s %.3f,", name, at - last);
        last = at;
    }
    // Reads the clock afresh, so the total also includes time spent after the last phase.
    line += format(" total %.3f\n", monotonic_seconds() - ctx.run.started);
    report(ctx.messages, line);
}

}  // namespace zeb
