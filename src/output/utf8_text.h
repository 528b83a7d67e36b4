// How the outputs spell bytes that are not UTF-8 (file names, texts and
// names taken from the sources): every byte at which no well-formed UTF-8
// sequence begins becomes U+FFFD, and decoding goes on at the next byte.
// Well-formed sequences (no overlong forms, no surrogates, nothing above
// U+10FFFF) are kept as they are.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zeb {

// Eight bytes at a time: nearly every text the outputs write is ASCII.
inline bool is_ascii(std::string_view text) {
    const char* p = text.data();
    size_t n = text.size();
    uint64_t any = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        any |= x;
    }
    for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
    return (any & 0x8080808080808080ull) == 0;
}

bool is_valid_utf8(std::string_view text);

// as_utf8 for a text that is not ASCII.
std::string_view spelled_as_utf8(std::string_view text, std::string& scratch);

// The text with the rule above applied; a valid text is returned unchanged.
// `scratch` holds the result when one has to be made, so that a writer that
// keeps one buffer allocates only while it grows.
inline std::string_view as_utf8(std::string_view text, std::string& scratch) {
    return is_ascii(text) ? text : spelled_as_utf8(text, scratch);
}

// The bytes as lower-case hexadecimal digits, two a byte.
std::string hex_bytes(std::string_view bytes);

}  // namespace zeb
