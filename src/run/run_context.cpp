#include "run/run_context.h"

namespace zeb {

const std::string& display_name(const FileEntry& entry) {
    static const std::string standard_input = "Standard Input";
    return entry.is_stdin ? standard_input : entry.name;
}

FdWriter& RunContext::standard_output() {
    if (!std_out) std_out = std::make_unique<FdWriter>(stdout_fd, Sink::standard_output, OnError::keep_state);
    return *std_out;
}

}  // namespace zeb
