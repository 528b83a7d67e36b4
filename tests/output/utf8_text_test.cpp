#include "output/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zeb::as_utf8;
using zeb::hex_bytes;
using zeb::is_valid_utf8;

const std::string fffd = "\xEF\xBF\xBD";

struct Spelling {
    std::string in;
    std::string out;
};

TEST(Utf8Text, BytesThatBeginNoSequenceBecomeReplacementCharacters) {
    const Spelling cases[] = {
        {"main.c", "main.c"},
        {"", ""},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"caf\xC3\xA9.c", "caf\xC3\xA9.c"},               // é, two bytes
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},                 // €, three bytes
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},         // four bytes
        {"caf\xE9.c", "caf" + fffd + ".c"},               // Latin-1 é
        {"\xC3", fffd},                                   // cut off by the end
        {"\xC3(", fffd + "("},                            // cut off by a byte
        {"\xC0\xAF", fffd + fffd},                        // overlong '/'
        {"\xED\xA0\x80", fffd + fffd + fffd},             // a surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"\x80x\xFF", fffd + "x" + fffd},                 // lone continuation, 0xFF
        {"\xE2\x82", fffd + fffd},                        // the lead accepts, the end does not
    };
    for (const Spelling& c : cases) {
        std::string scratch;
        EXPECT_EQ(std::string(as_utf8(c.in, scratch)), c.out) << hex_bytes(c.in);
        EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out) << hex_bytes(c.in);
        EXPECT_TRUE(is_valid_utf8(c.out)) << hex_bytes(c.out);
    }
}

TEST(Utf8Text, HexBytesAreTwoLowerCaseDigitsEach) {
    EXPECT_EQ(hex_bytes(""), "");
    EXPECT_EQ(hex_bytes("a\xE9\x0F"), "61e90f");
    EXPECT_EQ(hex_bytes(std::string("\0\xFF", 2)), "00ff");
}

}  // namespace
