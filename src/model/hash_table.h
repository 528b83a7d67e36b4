// The one hash table of the program: open addressing in a power-of-two
// number of slots, kept at most half full, probed one slot after another.
// Each slot holds a small value (an index, a pointer) and 32 bits of the
// hash of what it stands for, so that a probe compares hashes before it
// looks at anything else and growing hashes nothing again (no table here
// comes near 2^32 slots). What a value stands for
// is the caller's: a look-up is given the hash and a test of a value.
//
// With `Fixed` slots the table lives where it is declared, in no memory of
// its own, holds at most Fixed / 2 values and never grows: the small
// constant tables of keywords, made before the program has a heap it may
// rely on.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace zeb {

template <class Value, Value Empty, size_t Fixed = 0>
class HashTable {
    static_assert(Fixed == 0 || std::has_single_bit(Fixed), "a power of two of slots");

public:
    // Room for `count` values before the table grows.
    explicit HashTable(size_t count = 0) {
        if constexpr (Fixed != 0) empty_all(slots_.data(), Fixed);
        reserve(count);
        first_size_ = capacity();
    }

    void reserve(size_t count) {
        if constexpr (Fixed == 0) {
            const size_t wanted = std::bit_ceil(2 * count + 2);
            if (wanted > capacity_) rehash(wanted);
        }
    }
    size_t size() const { return used_; }

    // The value of this hash that `same` accepts; nullptr when none.
    template <class Same>
    const Value* find(uint64_t full_hash, Same same) const {
        if (capacity() == 0) return nullptr;
        const uint32_t hash = static_cast<uint32_t>(full_hash);
        const Slot* slots = data();
        const size_t mask = capacity() - 1;
        for (size_t i = hash & mask; slots[i].value != Empty; i = (i + 1) & mask) {
            const Slot& s = slots[i];
            if (s.hash == hash && same(s.value)) return &s.value;
        }
        return nullptr;
    }

    // Asks the processor for the first slot a look-up of this hash reads,
    // ahead of that look-up: a table far larger than the caches costs a
    // miss a look-up otherwise.
    void prefetch(uint64_t full_hash) const {
        if (capacity() == 0) return;
        __builtin_prefetch(&data()[static_cast<uint32_t>(full_hash) & (capacity() - 1)]);
    }

    // The value of this hash that `same` accepts, or a new slot for one:
    // `added` tells which, and the caller stores the new value there (a
    // value other than Empty) before the table is used again.
    template <class Same>
    Value& find_or_add(uint64_t full_hash, Same same, bool& added) {
        const uint32_t hash = static_cast<uint32_t>(full_hash);
        if constexpr (Fixed == 0) {
            if (2 * (used_ + 1) > capacity_) rehash(capacity_ == 0 ? 64 : 2 * capacity_);
        }
        Slot* slots = data();
        const size_t mask = capacity() - 1;
        size_t i = hash & mask;
        for (; slots[i].value != Empty; i = (i + 1) & mask) {
            Slot& s = slots[i];
            if (s.hash == hash && same(s.value)) {
                added = false;
                return s.value;
            }
        }
        added = true;
        ++used_;
        slots[i].hash = hash;
        return slots[i].value;
    }

    // Adds a value known not to be there yet.
    void add(uint64_t hash, Value value) {
        bool added;
        find_or_add(hash, [](const Value&) { return false; }, added) = value;
    }

    // Empties the table. Its slots are kept for the next values, but not
    // many more than the table began with: emptying costs what they cost
    // to clear, and a table emptied often is most often small.
    void clear() {
        used_ = 0;
        if constexpr (Fixed == 0) {
            if (capacity_ > 16 * first_size_) {
                capacity_ = 0;
                rehash(first_size_);
                return;
            }
        }
        empty_all(data(), capacity());
    }

private:
    struct Slot {
        uint32_t hash;
        Value value;
    };
    static constexpr bool empty_is_all_ones() {
        if constexpr (std::is_integral_v<Value>) return Empty == static_cast<Value>(~Value{});
        else return false;
    }
    // Every slot empty. (An empty slot's hash is never read: where Empty is
    // all zero bits or all one bits, the slots are set as bytes.)
    static void empty_all(Slot* slots, size_t count) {
        if constexpr (empty_is_all_ones())
            std::memset(static_cast<void*>(slots), 0xff, count * sizeof(Slot));
        else if constexpr (Empty == Value{})
            std::memset(static_cast<void*>(slots), 0, count * sizeof(Slot));
        else
            for (size_t i = 0; i < count; ++i) slots[i].value = Empty;
    }
    size_t capacity() const {
        if constexpr (Fixed != 0) return Fixed;
        else return capacity_;
    }
    Slot* data() {
        if constexpr (Fixed != 0) return slots_.data();
        else return slots_.get();
    }
    const Slot* data() const {
        if constexpr (Fixed != 0) return slots_.data();
        else return slots_.get();
    }
    void rehash(size_t size) {
        std::unique_ptr<Slot[]> old = std::make_unique_for_overwrite<Slot[]>(size);
        empty_all(old.get(), size);
        old.swap(slots_);
        const size_t old_size = capacity_;
        capacity_ = size;
        const size_t mask = size - 1;
        for (size_t k = 0; k < old_size; ++k) {
            const Slot& s = old[k];
            if (s.value == Empty) continue;
            size_t i = s.hash & mask;
            while (slots_[i].value != Empty) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    std::conditional_t<Fixed == 0, std::unique_ptr<Slot[]>, std::array<Slot, Fixed>> slots_;
    size_t capacity_ = 0;  // the slots of a table that grows
    size_t used_ = 0;
    size_t first_size_ = 0;
};

// A set of pairs of 32-bit numbers (a caller and a callee, a list and a
// value).
class PairSet {
public:
    // Room for `count` pairs before the set grows.
    explicit PairSet(size_t count = 0) : pairs_(count) {}
    // False when the pair was in the set already.
    bool add(uint32_t first, uint32_t second) {
        const uint64_t pair = static_cast<uint64_t>(first) << 32 | second;
        uint64_t h = pair * 0x9e3779b97f4a7c15ull;
        bool added;
        pairs_.find_or_add(h ^ (h >> 31), [&](uint64_t p) { return p == pair; }, added) = pair;
        return added;
    }

private:
    HashTable<uint64_t, ~uint64_t{0}> pairs_;
};

}  // namespace zeb
