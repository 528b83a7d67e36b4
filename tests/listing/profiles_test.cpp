/*
 * Pins the exact control bytes of the three printer profiles. Profiles are picked by index, so
 * each test checks the name first to show that the order of the table still holds. Other tests
 * depend on that order too, as the output fixture takes index 2.
 */
#include <gtest/gtest.h>

#include "listing/profiles.h"

using zeb::profiles;

namespace {

std::string bytes(const zeb::ControlString& s) { return std::string(s.view()); }

// Expected values carry an explicit length because the last byte of underline_off is zero, which
// would end a plain literal after two bytes.
TEST(Profiles, EpsonBytesIncludingTheZeroOfUnderlineOff) {
    const auto& p = profiles[0];
    EXPECT_STREQ(p.name, "Epson FX");
    EXPECT_EQ(bytes(p.reset), std::string("\x1b\x40", 2));
    EXPECT_EQ(bytes(p.condensed_on), std::string("\x0f", 1));
    EXPECT_EQ(bytes(p.body_mode), std::string("\x12", 1));
    EXPECT_EQ(bytes(p.title_mode), std::string("\x0e", 1));
    EXPECT_EQ(bytes(p.title_mode_off), std::string("\x14", 1));
    // The letter needs its own escape: in "\x1bE" the E would be read as another hex digit.
    EXPECT_EQ(bytes(p.bold_on), std::string("\x1b\x45", 2));
    EXPECT_EQ(bytes(p.bold_off), std::string("\x1b\x46", 2));
    EXPECT_EQ(bytes(p.page_eject), std::string("\x0c", 1));
    EXPECT_EQ(bytes(p.underline_on), std::string("\x1b\x2d\x01", 3));
    EXPECT_EQ(bytes(p.underline_off), std::string("\x1b\x2d\x00", 3));
}

TEST(Profiles, DeskJetBytes) {
    const auto& p = profiles[1];
    EXPECT_STREQ(p.name, "DeskJet ");
    // 11 bytes for the first sequence and 6 for the second make 17.
    EXPECT_EQ(p.reset.length, 17u);
    EXPECT_EQ(bytes(p.reset), "\x1b(s16.67h0B\x1b&a10L");
    EXPECT_EQ(bytes(p.condensed_on), "");
    EXPECT_EQ(bytes(p.body_mode), "\x1b(s16.67h0B");
    EXPECT_EQ(bytes(p.title_mode), "\x1b(s5h3B");
    // Leaving title mode sends the same bytes as body_mode.
    EXPECT_EQ(bytes(p.title_mode_off), "\x1b(s16.67h0B");
    EXPECT_EQ(bytes(p.bold_on), "\x1b(s3B");
    EXPECT_EQ(bytes(p.bold_off), "\x1b(s0B");
    EXPECT_EQ(bytes(p.page_eject), "\x1b&l0H");
    EXPECT_EQ(bytes(p.underline_on), "\x1b&d2D");
    EXPECT_EQ(bytes(p.underline_off), "\x1b&d@");
}

TEST(Profiles, AsciiTextHasOnlyTheFormFeed) {
    const auto& p = profiles[2];
    EXPECT_STREQ(p.name, "ASCII Text");
    for (const zeb::ControlString* s : {&p.reset, &p.condensed_on, &p.body_mode, &p.title_mode,
                                        &p.title_mode_off, &p.bold_on, &p.bold_off,
                                        &p.underline_on, &p.underline_off})
        EXPECT_EQ(s->length, 0u);
    EXPECT_EQ(bytes(p.page_eject), "\f");
}

}  // namespace
