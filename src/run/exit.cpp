/*
 * Ends a run by throwing, and formats and writes its messages; progress text is filtered by the
 * run's rules, then leaves through the same call as errors.
 */
#include "run/exit.h"

#include <cstdarg>
#include <cstdio>

#include "platform/file_io.h"
#include "run/run_context.h"

namespace zeb {

void end_run(int status) { throw RunExit{status}; }

std::string format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char small[256];
    va_list copy;
    va_copy(copy, ap);
    // This pass reads the copy, since vsnprintf uses up its va_list and a long text needs ap for a
    // second pass.
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    std::string result;
    if (n < 0) {
        // n excludes the terminating null: 255 characters fit in small, 256 do not.
        result.clear();
    } else if (static_cast<size_t>(n) < sizeof small) {
        result.assign(small, static_cast<size_t>(n));
    } else {
        result.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(result.data(), result.size(), fmt, ap);
        result.resize(static_cast<size_t>(n));
    }
    va_end(ap);
    return result;
}

void report(RunContext& ctx, std::string_view text) {
    write_all(ctx.stderr_fd, text.data(), text.size());  // errors on stderr are not reportable
}

void progress(RunContext& ctx, std::string_view text) {
    if (!ctx.rules.show_progress) return;
    if (!ctx.rules.progress_as_lines) {
        report(ctx, text);
        return;
    }
    // For "\n\nab\n", first is 2 and last is 3, so two characters are kept.
    size_t first = text.find_first_not_of('\n');
    if (first == std::string_view::npos) return;  // nothing but line ends
    size_t last = text.find_last_not_of('\n');
    std::string line(text.substr(first, last - first + 1));
    line += '\n';
    report(ctx, line);
}

}  // namespace zeb
