/*
 * Stores the names met in a scan, numbers each distinct one and records the calls that use them.
 * The records and the name table hold views into the stored text, so it must outlive both.
 */
#include "run/run_context.h"

#include <algorithm>
#include <cstring>

#include "analysis/default_reader.h"

namespace zeb {

std::string_view TextStore::keep(std::string_view text) {
    if (text.empty()) return {};
    // After a text of block_size + 10 bytes used_ exceeds block_size; the test gives 0 where the
    // subtraction would wrap round.
    size_t room = used_ < block_size ? block_size - used_ : 0;
    if (blocks_.empty() || text.size() > room) {
        // a text longer than a block gets a block of its own size
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::max(text.size(), block_size)));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    return std::string_view(at, text.size());
}

void ScanState::record(int file_index, int caller_id, std::string_view name, int line,
                       int caller_definition) {
    // Numbers follow first appearance: the third distinct name gets 2, its index in
    // distinct_names, so the size is read before the name is pushed.
    auto at = name_numbers.find(name);
    if (at == name_numbers.end()) {
        std::string_view kept = names.keep(name);  // the key outlives the line it came from
        at = name_numbers.emplace(kept, static_cast<int>(distinct_names.size())).first;
        distinct_names.push_back(kept);
    }
    call_refs.push_back(
        CallRef{file_index, caller_id, at->first, line, caller_definition, at->second, 0});
}

const std::string& display_name(const FileEntry& entry) {
    static const std::string standard_input = "Standard Input";
    return entry.is_stdin ? standard_input : entry.name;
}

RunContext::RunContext(Platform& p) : platform(p), reader(std::make_unique<LineReaderOfC>()) {}

RunContext::~RunContext() = default;

FdWriter& RunContext::standard_output() {
    // Made at the first call; later calls share the same writer.
    if (!std_out) std_out = std::make_unique<FdWriter>(stdout_fd, Sink::standard_output, OnError::keep_state);
    return *std_out;
}

}  // namespace zeb
