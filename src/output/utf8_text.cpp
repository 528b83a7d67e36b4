#include "output/utf8_text.h"

#include <rapidjson/encodings.h>

namespace zeb {

namespace {

// The stream the decoder reads: the bytes of one text, then zero bytes,
// which no multi-byte sequence accepts, so a sequence cut off by the end
// fails without reading past it.
class ByteStream {
public:
    using Ch = char;
    ByteStream(const char* from, const char* end) : p_(from), end_(end) {}
    char Peek() const { return p_ < end_ ? *p_ : '\0'; }
    char Take() { return p_ < end_ ? *p_++ : '\0'; }
    const char* position() const { return p_; }

private:
    const char* p_;
    const char* end_;
};

// The length of the well-formed sequence at `from`, or 0 when none begins there.
size_t sequence_at(const char* from, const char* end) {
    if (static_cast<unsigned char>(*from) < 0x80) return 1;
    ByteStream in(from, end);
    unsigned code_point = 0;
    if (!rapidjson::UTF8<>::Decode(in, &code_point)) return 0;
    return static_cast<size_t>(in.position() - from);
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    if (is_ascii(text)) return true;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
        size_t n = sequence_at(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

std::string_view spelled_as_utf8(std::string_view text, std::string& scratch) {
    if (is_valid_utf8(text)) return text;
    static constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD
    scratch.clear();
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
        size_t n = sequence_at(p, end);
        if (n == 0) {
            scratch.append(replacement, 3);
            ++p;
        } else {
            scratch.append(p, n);
            p += n;
        }
    }
    return scratch;
}

std::string hex_bytes(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (char c : bytes) {
        unsigned char b = static_cast<unsigned char>(c);
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

}  // namespace zeb
