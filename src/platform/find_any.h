// Searching a line for the first of a few characters. The walks over every
// line (line ends, call scanning, brace tracking, tabs) spend most of their
// time passing over characters they do not act on; on x86-64 this passes
// over 16 at a time, inline, which beats a library call on lines this short.
#pragma once

#include <array>
#include <bit>
#include <cstddef>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zeb {

template <char... Set>
struct ByteTable {
    static constexpr std::array<bool, 256> member = [] {
        std::array<bool, 256> t{};
        ((t[static_cast<unsigned char>(Set)] = true), ...);
        return t;
    }();
};

// The position of the first character of s[from, size) that is one of Set,
// or size when there is none. Reads nothing outside s[from, size).
template <char... Set>
size_t find_any(const char* s, size_t from, size_t size) {
#ifdef __SSE2__
    // One bit for each of the 16 characters at s + at that is one of Set.
    auto hits = [s](size_t at) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        __m128i hit = _mm_setzero_si128();
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8(Set)))), ...);
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    };
    if (size >= 16) {
        for (; from + 16 <= size; from += 16)
            if (unsigned mask = hits(from)) return from + static_cast<size_t>(std::countr_zero(mask));
        if (from == size) return size;
        // the rest: the last 16 characters, without those before `from`
        unsigned mask = hits(size - 16) >> (from - (size - 16));
        return mask ? from + static_cast<size_t>(std::countr_zero(mask)) : size;
    }
#endif
    while (from < size && !ByteTable<Set...>::member[static_cast<unsigned char>(s[from])]) ++from;
    return from;
}

}  // namespace zeb
