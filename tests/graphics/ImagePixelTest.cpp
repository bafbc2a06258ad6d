/*
 * Checks reading, writing, replacing and copying single pixels in the packed and byte formats.
 * Images come either from a one-row record that is decoded first, or from a blank run-time image
 * whose bytes are filled in directly. Integer reads return premultiplied colours with red in the
 * low byte, while float reads return the stored channels unmultiplied. Writes and colour
 * replacement change the colour channels and leave the stored alpha as it was.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ImageFixture.h"

namespace {

// A 2 × 1 image of one format from raw row bytes.
std::unique_ptr<RecordImage> twoPixels(int16_t format, std::vector<uint8_t> rows) {
    // Cases may give just the bytes they care about: the rest of the row, padding included,
    // becomes zero. Two 3-byte pixels, for example, take 6 bytes in a row of 8.
    rows.resize(static_cast<size_t>(bankwriters::rowStride(format, 2)), 0);
    auto r = std::make_unique<RecordImage>(bankwriters::zlibImage(1, format, 2, 1, rows));
    // A fatal gtest assertion needs a function returning void, so a failed load is only recorded
    // here and the test goes on.
    EXPECT_TRUE(r->load());
    return r;
}

// Two 16-bit pixels as they lie in a record, low byte first.
std::vector<uint8_t> le16(uint16_t a, uint16_t b) {
    return {static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(b),
            static_cast<uint8_t>(b >> 8)};
}

struct PixelCase {
    const char* what;
    int16_t format;
    std::vector<uint8_t> rows;
    uint32_t expected;  // 0xAABBGGRR, premultiplied
};

TEST(ImagePixels, IntegerReadsInEveryFormat) {
    // In the half transparent case each channel is scaled by 128 / 255: 200, 100 and 50 become
    // 100, 50 and 25, or 0x64, 0x32 and 0x19. Packed channels are stretched to the full range, so
    // nibble 15 and 5-bit 31 both read as 255. Without its alpha bit a 5551 pixel reads as 0
    // whatever its colour.
    const PixelCase cases[] = {
        {"RGBA 8888", 0, {200, 100, 50, 255}, 0xFF3264C8},
        {"RGBA 8888 transparent", 0, {200, 100, 50, 0}, 0},
        {"RGBA 8888 half", 0, {200, 100, 50, 128}, 0x80193264},
        {"RGBA 4444 red", 1, le16(0xF00F, 0), 0xFF0000FF},
        {"RGBA 5551 green opaque", 2, le16(0x07C1, 0), 0xFF00FF00},
        {"RGBA 5551 no alpha bit", 2, le16(0x07C0, 0), 0},
        {"RGB 888", 3, {1, 2, 3, 4, 5, 6}, 0xFF030201},
        {"RGB 565 red", 4, le16(0xF800, 0), 0xFF0000FF},
        {"RGB 565 green", 4, le16(0x07E0, 0), 0xFF00FF00},
        {"JPEG layout", 5, {9, 8, 7, 255}, 0xFF070809},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.format == 5) {  // format 5 pixels are RGBA words; only run-time images give them raw
            CImage image(2, 1);
            image.format = 5;
            std::copy(c.rows.begin(), c.rows.end(), image.mutablePixels().begin());
            EXPECT_EQ(static_cast<uint32_t>(image.getPixel(0, 0)), c.expected);
            continue;
        }
        auto r = twoPixels(c.format, c.rows);
        EXPECT_EQ(static_cast<uint32_t>(r->image.getPixel(0, 0)), c.expected);
    }
}

TEST(ImagePixels, ReadsOutsideTheImage) {
    CImage image(2, 2);
    EXPECT_EQ(image.getPixel(-1, 0), 0);
    EXPECT_EQ(image.getPixel(2, 0), 0);
    // Outside the image the float read gives opaque black, unlike the integer read, which gives 0
    // with no alpha.
    EXPECT_EQ(image.getPixelRGBA(0, 2), ColorRGBA(0, 0, 0, 1));
}

TEST(ImagePixels, FloatReadsOfNibbles) {
    auto r = twoPixels(1, le16(0x8888, 0));
    const ColorRGBA c = r->image.getPixelRGBA(0, 0);
    // Each nibble is 8 of 15, about 0.533. Premultiplied colours would be about 0.284 instead, so
    // this also shows that the float read does not multiply by alpha.
    for (float v : {c.r, c.g, c.b, c.a}) EXPECT_NEAR(v, 8.0f / 15.0f, 1e-6);
}

TEST(ImagePixels, ReducedColours) {
    // The last argument is the format. The alpha bits of the packed result stay 0, hence 0xFFF0
    // for 4444 and 0xFFFE for 5551, while 565 has none and fills all 16 bits.
    EXPECT_EQ(CImage::getReducedColorFromRed(255, 255, 255, 1), 0xFFF0u);
    EXPECT_EQ(CImage::getReducedColorFromRed(255, 255, 255, 2), 0xFFFEu);
    EXPECT_EQ(CImage::getReducedColorFromRed(255, 255, 255, 4), 0xFFFFu);
    EXPECT_EQ(CImage::getReducedColorFromRed(255, 255, 255, 0), 0xFFFFFFu);
    EXPECT_EQ(CImage::getReducedColorFromRed(255, 255, 255, 6), 0u);
    // In the 3-byte format red goes to the low byte: 1, 2, 3 gives 0x030201.
    EXPECT_EQ(CImage::getReducedColorFromRed(1, 2, 3, 3), 0x030201u);
}

TEST(ImagePixels, ReplaceColourKeepsAlphaAndMatchesExactly) {
    CImage image(3, 1);
    // The middle pixel differs from the searched colour by one step of blue and must stay; the
    // first matches in spite of its alpha of 77.
    const uint8_t px[] = {255, 0, 255, 77, 255, 0, 254, 255, 255, 0, 255, 255};
    std::copy(std::begin(px), std::end(px), image.mutablePixels().begin());
    ReplacedColor rc{255, 0, 255, 0, 0, 0, false};
    EXPECT_TRUE(image.replaceColor(rc));
    EXPECT_TRUE(rc.isApplied);
    const auto p = image.pixels();
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.end()),
              (std::vector<uint8_t>{0, 0, 0, 77, 255, 0, 254, 255, 0, 0, 0, 255}));
}

TEST(ImagePixels, ReplaceColourInPackedFormats) {
    struct Case {
        int16_t format;
        std::vector<uint8_t> before, after;
    };
    // Magenta is replaced by green in each format. In 4444, 0xF0F5 splits into F, 0, F and alpha 5
    // and becomes 0x0F05, while 0xF0E5 has blue E and stays. In 5551 both pixels are magenta and
    // differ only in the alpha bit, so both change.
    const Case cases[] = {
        {1, le16(0xF0F5, 0xF0E5), le16(0x0F05, 0xF0E5)},  // alpha nibble kept
        {2, le16(0xF83F, 0xF83E), le16(0x07C1, 0x07C0)},  // alpha bit kept
        {4, le16(0xF81F, 0xF81E), le16(0x07E0, 0xF81E)},
        {3, {255, 0, 255, 255, 0, 254, 0, 0}, {0, 255, 0, 255, 0, 254, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        auto r = twoPixels(c.format, c.before);
        ReplacedColor rc{255, 0, 255, 0, 255, 0, false};
        EXPECT_TRUE(r->image.replaceColor(rc));
        const auto p = r->image.pixels();
        EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + static_cast<long>(c.after.size())),
                  c.after);
    }
}

TEST(ImagePixels, ReplaceColourWithoutPixelsOnlyMarksTheRecord) {
    RecordImage r(bankwriters::zlibImage(1, 0, 1, 1, {1, 2, 3, 4}));
    ASSERT_TRUE(r.preload());
    ReplacedColor rc{1, 2, 3, 4, 5, 6, false};
    // False means that no pixels were changed, yet the replacement is still marked as applied.
    EXPECT_FALSE(r.image.replaceColor(rc));
    EXPECT_TRUE(rc.isApplied);
}

TEST(ImagePixels, BilinearSampleWrapsAtTheRightEdge) {
    CImage image(2, 1);
    const uint8_t px[] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::copy(std::begin(px), std::end(px), image.mutablePixels().begin());
    // Halfway past the last column the right neighbour is column 0, so blue and red mix in equal
    // parts.
    const ColorRGBA c = image.getPixelF(1.5f, 0);
    EXPECT_NEAR(c.r, 0.5f, 1e-6);
    EXPECT_NEAR(c.b, 0.5f, 1e-6);
    EXPECT_NEAR(c.a, 1.0f, 1e-6);
}

TEST(ImagePixels, WritesKeepTheAlphaOfTheirFormat) {
    CImage image(1, 1);
    image.mutablePixels()[3] = 90;
    // Here red is the high byte of the colour, the reverse of what getPixel() returns, so the
    // bytes are stored as 0x11, 0x22, 0x33.
    image.setPixel(0x112233, 0, 0);
    const auto p = image.pixels();
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.end()),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 90}));
    auto r = twoPixels(1, le16(0x0007, 0));
    // The alpha of 0 passed in is ignored: nibble 7 stays and only red is set, giving 0xF007.
    r->image.setPixelF(ColorRGBA(1, 0, 0, 0), 0, 0);
    EXPECT_EQ(r->image.pixels()[0] | (r->image.pixels()[1] << 8), 0xF007);
    image.setPixel(0, 5, 5);  // outside: nothing
}

TEST(ImagePixels, CopyImageTakesSizeSpotsAndPixels) {
    RecordImage r(bankwriters::zlibImage(1, 3, 5, 2, std::vector<uint8_t>(32, 6)));
    ASSERT_TRUE(r.preload());
    r.image.xSpot = 4;
    CImage copy;
    // The source has only its header read so far, so its pixels must be decoded for the copy to
    // have any.
    copy.copyImage(r.image);
    EXPECT_EQ(copy.width, 5);
    EXPECT_EQ(copy.bLineWidth, 16);
    EXPECT_EQ(copy.xSpot, 4);
    EXPECT_EQ(copy.format, 3);
    ASSERT_EQ(copy.dataLength(), 32u);
    // Rows hold 15 pixel bytes and 1 of padding, so byte 31 is the padding of the second row:
    // whole rows are copied.
    EXPECT_EQ(copy.pixels()[31], 6);
}

TEST(ImagePixels, UnpremultiplyMakesStraightColours) {
    // Dividing by alpha gives 64 · 255 / 128 = 127.5, cut to 127. With alpha 0 there is nothing to
    // divide by, and the pixel becomes all zero.
    const uint8_t px[] = {64, 0, 0, 128, 10, 20, 30, 0};
    auto image = CImage::loadPremultiplied(px, 2, 1);
    const auto p = image->pixels();
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.end()),
              (std::vector<uint8_t>{127, 0, 0, 128, 0, 0, 0, 0}));
}

TEST(ImagePixels, ReplacedColourFlagIsOneBit) {
    CImage image;
    image.flags = 0x0001;
    image.setReplacedColorFlag(true);
    EXPECT_TRUE(image.isReplacedColorFlag());
    EXPECT_EQ(image.flags, 0x1001);
    image.setReplacedColorFlag(false);
    EXPECT_EQ(image.flags, 0x0001);
}

}  // namespace
