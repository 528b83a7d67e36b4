/*
 * Turns callee names into numbers and appends the references that carry them. A name is hashed,
 * looked up by hash and text, and copied into a text store only when new, so a view of a passing
 * line may be handed in. Once shared, the top hash bits pick one of the locked parts; share comes
 * before the first name and finish after the last, before names are read by number.
 */
#include "model/calls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace zeb {

std::string_view TextStore::keep(std::string_view text) {
    if (text.empty()) return {};
    // A text of 20000 bytes leaves used_ past block_size, where a plain subtraction would wrap;
    // room is then 0 and the next text opens a new block.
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

// Eight bytes at a time; the last few come in one more word, read with
// loads that overlap the bytes before them rather than one at a time.
uint64_t NameNumbers::hash_of(std::string_view s) {
    const char* p = s.data();
    const size_t n = s.size();
    auto load8 = [p](size_t at) {
        uint64_t w;
        std::memcpy(&w, p + at, 8);
        return w;
    };
    auto load4 = [p](size_t at) {
        uint32_t w;
        std::memcpy(&w, p + at, 4);
        return static_cast<uint64_t>(w);
    };
    // The length goes into the start value because short tails repeat bytes: "a" and "aa" give the
    // same last word.
    uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    for (size_t i = 0; i + 8 <= n; i += 8) {
        h = (h ^ load8(i)) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    // For 11 bytes the loop takes 0 to 7 and this word 3 to 10; for 5 bytes it joins 0 to 3 with 1
    // to 4. No read passes the end.
    uint64_t w = 0;
    if (n >= 8) {
        w = load8(n - 8);
    } else if (n >= 4) {
        w = load4(0) | load4(n - 4) << 32;
    } else if (n > 0) {
        auto byte = [p](size_t at) { return static_cast<uint64_t>(static_cast<unsigned char>(p[at])); };
        w = byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
    }
    h = (h ^ w) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

struct NameNumbers::Part {
    std::mutex mutex;
    HashTable<int, -1> numbers{64};
    std::vector<std::string_view> names;  // by number >> part_bits
    TextStore store;
};

// Defined here, where Part is complete, as destroying the array of parts needs its full type.
NameNumbers::NameNumbers() = default;
NameNumbers::~NameNumbers() = default;

void NameNumbers::share() {
    // (only before the first name: a name numbered before keeps its number)
    if (shared() || !names_.empty()) return;
    parts_ = std::make_unique<Part[]>(size_t{1} << part_bits);
}

int NameNumbers::number_of(std::string_view name, TextStore& store) {
    return number_of(name, hash_of(name), store);
}

int NameNumbers::number_of(std::string_view name, uint64_t hash, TextStore& store) {
    if (shared()) {
        // a name's part by the top bits of its hash (the table reads the low ones)
        const unsigned p = static_cast<unsigned>(hash >> (64 - part_bits));
        Part& part = parts_[p];
        const std::lock_guard<std::mutex> lock(part.mutex);
        bool added;
        int& number = part.numbers.find_or_add(
            hash, [&](int n) { return part.names[static_cast<size_t>(n) >> part_bits] == name; }, added);
        if (added) {
            // The part's index fills the low 8 bits: the third name of part 5 gets 2 * 256 + 5 =
            // 517, and 517 >> 8 finds it again.
            number = static_cast<int>(part.names.size() << part_bits | p);
            part.names.push_back(part.store.keep(name));
        }
        // The number is copied out before the lock is released.
        return number;
    }
    bool added;
    int& number = numbers_.find_or_add(
        hash, [&](int n) { return names_[static_cast<size_t>(n)] == name; }, added);
    if (added) {
        number = static_cast<int>(names_.size());
        names_.push_back(store.keep(name));  // kept: the name outlives its line
    }
    return number;
}

void NameNumbers::finish() {
    if (!shared()) return;
    const size_t count = size_t{1} << part_bits;
    size_t longest = 0;
    for (size_t p = 0; p < count; ++p) longest = std::max(longest, parts_[p].names.size());
    // If the fullest part holds 3 names, this makes 768 slots; shorter parts leave theirs empty.
    // The views still point into the parts' stores, so parts_ stays.
    names_.assign(longest << part_bits, std::string_view());
    for (size_t p = 0; p < count; ++p)
        for (size_t k = 0; k < parts_[p].names.size(); ++k) names_[k << part_bits | p] = parts_[p].names[k];
}

// Takes no lock, so no thread may still be adding names.
int NameNumbers::find(std::string_view name) const {
    if (shared()) {
        const uint64_t hash = hash_of(name);
        const Part& part = parts_[static_cast<unsigned>(hash >> (64 - part_bits))];
        const int* number = part.numbers.find(
            hash, [&](int n) { return part.names[static_cast<size_t>(n) >> part_bits] == name; });
        return number != nullptr ? *number : -1;
    }
    const int* number =
        numbers_.find(hash_of(name), [&](int n) { return names_[static_cast<size_t>(n)] == name; });
    return number != nullptr ? *number : -1;
}

void CallTable::record(int file_index, int caller_id, std::string_view name, int line,
                       int caller_definition, bool is_reference) {
    record_numbered(file_index, caller_id, name_numbers.number_of(name, names), line,
                    caller_definition, is_reference);
}

void CallTable::record_numbered(int file_index, int caller_id, int number, int line,
                                int caller_definition, bool is_reference) {
    // Number 5 used as a reference is stored as 0x80000005, so numbers must stay below 2^31.
    call_refs.push_back(CallRef{file_index, caller_id, line, caller_definition,
                                static_cast<uint32_t>(number) | (is_reference ? 0x80000000u : 0u), 0});
}

}  // namespace zeb
