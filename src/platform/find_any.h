// Searching a line for the first of a few characters. The walks over every
// line (line ends, call scanning, brace tracking, tabs) spend most of their
// time passing over characters they do not act on; on x86-64 this passes
// over 16 at a time, inline, which beats a library call on lines this short.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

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

#ifdef __SSE2__
inline __m128i load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// One bit for each of the 16 characters of block that is one of Set.
template <char... Set>
unsigned hits(__m128i block) {
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8(Set)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

// The position of the first character of s[from, size) that is one of Set,
// or size when there is none. Reads nothing outside s[from, size).
template <char... Set>
size_t find_any(const char* s, size_t from, size_t size) {
#ifdef __SSE2__
    if (size >= 16) {
        for (; from + 16 <= size; from += 16)
            if (unsigned mask = hits<Set...>(load16(s + from)))
                return from + static_cast<size_t>(std::countr_zero(mask));
        if (from == size) return size;
        // the rest: the last 16 characters, without those before `from`
        unsigned mask = hits<Set...>(load16(s + size - 16)) >> (from - (size - 16));
        return mask ? from + static_cast<size_t>(std::countr_zero(mask)) : size;
    }
#endif
    while (from < size && !ByteTable<Set...>::member[static_cast<unsigned char>(s[from])]) ++from;
    return from;
}

// Bit i of bits (64 a word, the lowest first) tells whether s[i] is C, for
// every i below size; bits has (size + 63) / 64 words.
template <char C>
void mark_all(const char* s, size_t size, uint64_t* bits) {
    size_t i = 0;
#ifdef __SSE2__
    for (; i + 64 <= size; i += 64) {
        uint64_t word = 0;
        for (size_t k = 0; k < 64; k += 16) word |= static_cast<uint64_t>(hits<C>(load16(s + i + k))) << k;
        bits[i / 64] = word;
    }
#endif
    for (size_t w = i / 64; w < (size + 63) / 64; ++w) bits[w] = 0;
    for (; i < size; ++i)
        if (s[i] == C) bits[i / 64] |= uint64_t{1} << (i % 64);
}

// Copies s[from, stop) to d, where stop is the position of the first C from
// `from` on, or size; returns stop. It may also write the characters after
// stop, up to d[size - from - 1], for the caller to write over.
template <char C>
size_t copy_until(const char* s, size_t from, size_t size, char* d) {
#ifdef __SSE2__
    const size_t start = from;
    for (; from + 16 <= size; from += 16, d += 16) {
        __m128i block = load16(s + from);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), block);
        if (unsigned mask = hits<C>(block)) return from + static_cast<size_t>(std::countr_zero(mask));
    }
    if (from < size && size >= start + 16) {
        // the rest: the last 16 characters again, over what this call has
        // already copied of them
        size_t back = from - (size - 16);
        __m128i block = load16(s + size - 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d - back), block);
        unsigned mask = hits<C>(block) >> back;
        return mask ? from + static_cast<size_t>(std::countr_zero(mask)) : size;
    }
#endif
    for (; from < size && s[from] != C; ++from) *d++ = s[from];
    return from;
}

// The lines of a listing lie in buffers with at least line_slack readable
// bytes after each: searches over them may read that far, which spares them
// the short-line and last-block cases and the branches between these.
constexpr size_t line_slack = 16;

// find_any for a line followed by line_slack readable bytes.
template <char... Set>
size_t find_any_in_slack(const char* s, size_t from, size_t size) {
#ifdef __SSE2__
    for (; from < size; from += 16) {
        if (unsigned mask = hits<Set...>(load16(s + from))) {
            size_t at = from + static_cast<size_t>(std::countr_zero(mask));
            return at < size ? at : size;
        }
    }
    return size;
#else
    return find_any<Set...>(s, from, size);
#endif
}

// copy_until for a line followed by line_slack readable bytes; it may also
// write up to line_slack bytes past d[size - from - 1].
template <char C>
size_t copy_until_in_slack(const char* s, size_t from, size_t size, char* d) {
#ifdef __SSE2__
    for (; from < size; from += 16, d += 16) {
        __m128i block = load16(s + from);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), block);
        if (unsigned mask = hits<C>(block)) {
            size_t at = from + static_cast<size_t>(std::countr_zero(mask));
            return at < size ? at : size;
        }
    }
    return size;
#else
    return copy_until<C>(s, from, size, d);
#endif
}

// The search or copy for a line with slack after it when it has slack, else
// the one that keeps to the line.
template <char... Set>
size_t find_any(const char* s, size_t from, size_t size, bool slack) {
    return slack ? find_any_in_slack<Set...>(s, from, size) : find_any<Set...>(s, from, size);
}

template <char C>
size_t copy_until(const char* s, size_t from, size_t size, char* d, bool slack) {
    return slack ? copy_until_in_slack<C>(s, from, size, d) : copy_until<C>(s, from, size, d);
}

}  // namespace zeb
