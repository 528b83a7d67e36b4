#include "model/messages.h"

#include <cstdarg>
#include <cstdio>

#include "model/settings.h"
#include "platform/file_io.h"
#include "platform/system.h"

namespace zeb {

void end_run(int status) { throw RunExit{status}; }

std::string format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char small[256];
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    std::string result;
    if (n < 0) {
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

std::string with_reason(std::string_view message, int error) {
    std::string line(message.substr(0, message.size() - (message.ends_with('\n') ? 1 : 0)));
    line += ": ";
    line += system_reason(error);
    line += '\n';
    return line;
}

void report(Messages& messages, std::string_view text) {
    // errors on stderr are not reportable
    std::string& held = messages.held_progress;
    if (held.empty()) {
        write_all(messages.fd, text.data(), text.size());
        return;
    }
    // What was held back goes first, in the same write (no allocation: this
    // may be the way out of a full heap).
    GatheredWrites both(messages.fd);
    both.add(held.data(), held.size());
    both.add(text.data(), text.size());
    both.flush();
    held.clear();
}

namespace {

// The text as the rules show it: as it is, or as a line of its own; none
// when progress is not shown or the text is nothing but line ends.
bool shown_as(const Messages& messages, std::string_view text, std::string& shown) {
    const RunRules& rules = messages.settings.rules;
    if (!rules.show_progress) return false;
    if (!rules.progress_as_lines) {
        shown.assign(text);
        return true;
    }
    size_t first = text.find_first_not_of('\n');
    if (first == std::string_view::npos) return false;
    size_t last = text.find_last_not_of('\n');
    shown.assign(text.substr(first, last - first + 1));
    shown += '\n';
    return true;
}

}  // namespace

void progress(Messages& messages, std::string_view text) {
    std::string shown;
    if (shown_as(messages, text, shown)) report(messages, shown);
}

void hold_progress(Messages& messages, std::string_view text) {
    std::string shown;
    if (shown_as(messages, text, shown)) messages.held_progress += shown;
}

}  // namespace zeb
