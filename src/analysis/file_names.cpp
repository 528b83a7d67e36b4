#include "analysis/file_names.h"

#include <algorithm>

#include "model/calls.h"
#include "model/hash_table.h"

namespace zeb {

FileNames FileNames::of(const std::vector<std::string_view>& callees) {
    FileNames n;
    n.of_call.resize(callees.size());
    HashTable<uint32_t, UINT32_MAX> known;  // grown to the distinct names: far fewer than the calls
    for (size_t c = 0; c < callees.size(); ++c) {
        const std::string_view name = callees[c];
        const uint64_t hash = NameNumbers::hash_of(name);
        bool added;
        uint32_t& k = known.find_or_add(hash, [&](uint32_t i) { return n.names[i] == name; }, added);
        if (added) {
            k = static_cast<uint32_t>(n.names.size());
            n.names.push_back(name);
            n.hashes.push_back(hash);
        }
        n.of_call[c] = k;
    }
    return n;
}

std::vector<int> FileNames::numbers_in(CallTable& calls) const {
    std::vector<int> numbers(names.size());
    // (each look-up a few ahead of the one at hand: most miss the caches)
    constexpr size_t ahead = 8;
    for (size_t k = 0; k < std::min(ahead, numbers.size()); ++k) calls.name_numbers.prefetch(hashes[k]);
    for (size_t k = 0; k < numbers.size(); ++k) {
        if (k + ahead < numbers.size()) calls.name_numbers.prefetch(hashes[k + ahead]);
        numbers[k] = calls.name_numbers.number_of(names[k], hashes[k], calls.names);
    }
    return numbers;
}

}  // namespace zeb
