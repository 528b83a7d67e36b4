#include "analysis/file_names.h"

#include <bit>

#include "model/calls.h"

namespace zeb {

FileNames FileNames::of(const std::vector<std::string_view>& callees) {
    FileNames n;
    n.of_call.resize(callees.size());
    std::vector<uint32_t> slots(std::bit_ceil(2 * callees.size() + 2), UINT32_MAX);
    const size_t mask = slots.size() - 1;
    for (size_t c = 0; c < callees.size(); ++c) {
        const std::string_view name = callees[c];
        const uint64_t hash = NameNumbers::hash_of(name);
        size_t i = hash & mask;
        for (; slots[i] != UINT32_MAX; i = (i + 1) & mask) {
            const uint32_t k = slots[i];
            if (n.hashes[k] == hash && n.names[k] == name) break;
        }
        if (slots[i] == UINT32_MAX) {
            slots[i] = static_cast<uint32_t>(n.names.size());
            n.names.push_back(name);
            n.hashes.push_back(hash);
        }
        n.of_call[c] = slots[i];
    }
    return n;
}

std::vector<int> FileNames::numbers_in(CallTable& calls) const {
    std::vector<int> numbers(names.size());
    for (size_t k = 0; k < numbers.size(); ++k)
        numbers[k] = calls.name_numbers.number_of(names[k], hashes[k], calls.names);
    return numbers;
}

}  // namespace zeb
