/*
 * Holds the text, colour and number helpers to exact results, mostly at the edges: signs in padded
 * numbers, crossed limits, channels out of range and text without a terminator. The tests call the
 * helpers directly and share no state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/CServices.h"

namespace {

// The low four bits of the flags give the width. Longer text keeps its first characters, and
// shorter text gets zeros in front, even before a minus sign: -5 at width 3 becomes "0-5". Width 0
// leaves the number as it is.
TEST(CServices, IntToStringCutsOrPads) {
    struct {
        int32_t value, flags;
        const char* text;
    } cases[] = {{42, 5, "00042"},
                 {123456, 3, "123"},
                 {-5, 3, "0-5"},
                 {7, 0, "7"},
                 {-2147483647 - 1, 0, "-2147483648"},
                 {99, 2, "99"},
                 {5, 0x210, "5"}};  // only the low four bits count
    for (const auto& c : cases)
        EXPECT_EQ(CServices::intToString(c.value, c.flags), c.text) << c.value;
}

TEST(CServices, DoubleToStringFollowsDisplayFlags) {
    // The field from bit 4 stores the digit count less one, so 4 means five digits. Padded to five
    // digits plus the point, 3.14 becomes the six characters "003.14".
    const int32_t fiveDigitsTwoDecimalsPadded = 0x200 | (4 << 4) | 0x400 | (2 << 12) | 0x800;
    struct {
        double value;
        int32_t flags;
        const char* text;
    } cases[] = {
        {3.5, 0, "3.5"},
        {0.25, 0x220, "0.250"},
        {2.5, 0x220, "2.5"},
        {3.14159, fiveDigitsTwoDecimalsPadded, "003.14"},
        {-0.5, 0x210, "-0.50"},
        {12.0, 0x200 | (3 << 4) | 0x800, "0012"},   // no decimals: width = digits
        {0.5, 0x200 | (3 << 4) | 0x800, "0.5000"},  // decimals: width = digits + 1
        {3.75, 0x200 | 0x400, "4"},                 // explicit zero decimals
        {1e20, 0, "1e+20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CServices::doubleToString(c.value, c.flags), c.text) << c.value;
}

TEST(CServices, IndexOfCountsUtf16Units) {
    EXPECT_EQ(CServices::indexOf("abcabc", u'c', 0), 2);
    // The result counts from the start of the string, not from the start index: 5, not 2.
    EXPECT_EQ(CServices::indexOf("abcabc", u'c', 3), 5);
    EXPECT_EQ(CServices::indexOf("abc", u'c', 3), -1);
    EXPECT_EQ(CServices::indexOf("abc", u'c', 99), -1);
    EXPECT_EQ(CServices::indexOf("abc", u'z', 0), -1);
    EXPECT_EQ(CServices::indexOf("\xF0\x9F\x98\x80x", u'x', 0), 2);  // after a surrogate pair
}

TEST(CServices, TextTopPlacesTextVertically) {
    // One line of height 20 in a rectangle from 100 to 200.
    EXPECT_EQ(CServices::textTop(0x4, 100, 200, 20) + 20, 160);
    // Flag 0x8 aligns to the bottom, 200 - 20 = 180; flag 0x4 centres, 150 - 10 = 140.
    EXPECT_EQ(CServices::textTop(0x8, 100, 200, 20) + 20, 200);
    EXPECT_EQ(CServices::textTop(0, 100, 200, 20), 100);
    EXPECT_EQ(CServices::textTop(0x4, 100, 201, 21), 139);  // 150 - 10.5, kept as an integer
}

TEST(CServices, ColourHelpers) {
    EXPECT_EQ(swapRGBOpaque(0x332211), static_cast<int32_t>(0xFF112233u));
    EXPECT_EQ(RGBtoBGR(static_cast<int32_t>(0xAA112233u)), 0x332211);
    EXPECT_EQ(BGRtoRGB(0x332211), 0x112233);
    EXPECT_EQ(getRed(0x112233), 0x11);
    EXPECT_EQ(getGreen(0x112233), 0x22);
    EXPECT_EQ(getBlue(0x112233), 0x33);
    // Channels are cut to their low eight bits, not clamped: 0x111 gives 0x11 and -1 gives 0xFF.
    EXPECT_EQ(makeRGB(0x111, 0x22, -1), 0x1122FF);
    EXPECT_EQ(makeARGB(0x80, 0x1FF, 0x22, 0x33), static_cast<int32_t>(0x80FF2233u));
    EXPECT_EQ(makePremultipliedARGB(255, 255, 128, 0), static_cast<int32_t>(0xFFFF8000u));
    // Each channel is scaled by alpha / 255: 255 gives 128 (0x80), 100 gives 50 (0x32) and 2 gives
    // 1.
    EXPECT_EQ(makePremultipliedARGB(128, 255, 100, 2), static_cast<int32_t>(0x80803201u));
    EXPECT_EQ(makePremultipliedARGB(0, 255, 255, 255), 0);
}

TEST(CServices, NumberAndWordHelpers) {
    EXPECT_EQ(clamp(5, 10, 0), 0);  // the maximum wins when the limits cross
    EXPECT_EQ(clamp(-3, 0, 10), 0);
    EXPECT_EQ(clamp(12, 0, 10), 10);
    EXPECT_EQ(clamp(4, 0, 10), 4);
    EXPECT_EQ(maxDouble(1.5, -2.0), 1.5);
    EXPECT_EQ(minDouble(1.5, -2.0), -2.0);

    const int32_t v = makeLong(0x12345, 0x7ABC);
    // The low word keeps just 16 bits, so 0x12345 enters as 0x2345 and does not spill into the
    // high word.
    EXPECT_EQ(v, 0x7ABC2345);
    EXPECT_EQ(hiWord(v), 0x7ABC);
    EXPECT_EQ(loWord(v), 0x2345);
    // The high word comes back unsigned, as 65535 and not -1.
    EXPECT_EQ(hiWord(makeLong(1, 0xFFFF)), 0xFFFF);

    const std::vector<uint16_t> text = {'a', 'b', 0, 'c'};
    EXPECT_EQ(wideStringLength(text), 2u);
    const std::vector<uint16_t> unterminated = {'a', 'b'};
    // Without a terminating zero the length stops at the end of the buffer.
    EXPECT_EQ(wideStringLength(unterminated), 2u);
}

}  // namespace
