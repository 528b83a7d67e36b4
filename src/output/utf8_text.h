// How the outputs spell bytes that are not UTF-8 (file names, texts and
// names taken from the sources): every byte at which no well-formed UTF-8
// sequence begins becomes U+FFFD, and decoding goes on at the next byte.
// Well-formed sequences (no overlong forms, no surrogates, nothing above
// U+10FFFF) are kept as they are.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

bool is_valid_utf8(std::string_view text);

// The text with the rule above applied; a valid text is returned unchanged.
// `scratch` holds the result when one has to be made, so that a writer that
// keeps one buffer allocates only while it grows.
std::string_view as_utf8(std::string_view text, std::string& scratch);

// The bytes as lower-case hexadecimal digits, two a byte.
std::string hex_bytes(std::string_view bytes);

}  // namespace zeb
