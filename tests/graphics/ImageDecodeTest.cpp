/*
 * Builds image records in memory, damages some of them, and checks what the image reader makes of
 * each. A record is read in two stages: preload() takes the header and leaves the pixels alone,
 * while load() also decodes them. Pixels freed later are decoded again from the same reader when a
 * pixel is asked for, which is why RecordImage keeps file and image together. Failures must show
 * as a false result with no pixels left behind, not as a partly filled buffer.
 */
#include <gtest/gtest.h>

#include "ImageFixture.h"
#include "base/Log.h"

using bankwriters::ImageRecord;

namespace {

// Raw padded rows of a format, each byte a function of its position.
std::vector<uint8_t> patternRows(int format, int width, int height) {
    // The stride includes the padding, so the padding bytes carry the pattern too. Since 7 is odd,
    // the byte values run through all 256 before repeating, and a row that is shifted or lost
    // shows up in the comparison.
    std::vector<uint8_t> rows(static_cast<size_t>(bankwriters::rowStride(format, width) * height));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 7 + 3);
    return rows;
}

// Here lineWidth is the bytes of the pixels in a row and bLineWidth the same rounded up to a
// multiple of 4: five 3-byte pixels give 15 and 16.
struct StrideCase {
    int format, width, lineWidth, bLineWidth;
};

TEST(ImageDecode, EveryZlibFormatDecodesToPaddedRows) {
    const StrideCase cases[] = {
        {0, 5, 20, 20}, {1, 5, 10, 12}, {1, 4, 8, 8},   {2, 3, 6, 8},
        {3, 5, 15, 16}, {3, 4, 12, 12}, {4, 7, 14, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " width " << c.width);
        const auto rows = patternRows(c.format, c.width, 3);
        RecordImage r(bankwriters::zlibImage(1, static_cast<int16_t>(c.format),
                                             static_cast<int16_t>(c.width), 3, rows));
        ASSERT_TRUE(r.load());
        EXPECT_EQ(r.image.lineWidth, c.lineWidth);
        EXPECT_EQ(r.image.bLineWidth, c.bLineWidth);
        EXPECT_EQ(r.image.bytesPrPixel, CImage::getFormatByteSize(c.format));
        ASSERT_TRUE(r.image.hasPixels());
        EXPECT_TRUE(
            std::equal(rows.begin(), rows.end(), r.image.pixels().begin(), r.image.pixels().end()));
    }
}

TEST(ImageDecode, HeaderFieldsAreRead) {
    ImageRecord rec = bankwriters::zlibImage(7, 0, 2, 2, std::vector<uint8_t>(16, 1));
    rec.xSpot = -3;
    rec.ySpot = 4;
    rec.xAP = 5;
    rec.yAP = 6;
    rec.flags = 0x10;
    RecordImage r(rec);
    ASSERT_TRUE(r.preload());
    EXPECT_EQ(r.image.handle, 7);
    EXPECT_EQ(r.image.xSpot, -3);
    EXPECT_EQ(r.image.yAP, 6);
    EXPECT_EQ(r.image.flags, 0x10);
    EXPECT_FALSE(r.image.hasPixels());
    // The reader stands right after the header, which shows that preload() did not consume the
    // pixel data.
    EXPECT_EQ(r.file.getFilePointer(), static_cast<uint64_t>(CImage::kRecordHeaderSize));
    EXPECT_EQ(r.image.description(), "Tex[2,2] h:7");
}

TEST(ImageDecode, JpegDecodesToOpaqueRgba) {
    std::vector<uint8_t> rgb(16 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 40, rgb[i + 2] = 90;
    RecordImage r(bankwriters::jpegImage(2, 16, 8, rgb));
    ASSERT_TRUE(r.load());
    ASSERT_EQ(r.image.dataLength(), 16u * 8 * 4);
    const auto px = r.image.pixels();
    // JPEG is lossy, so the colours may be off by a little; the alpha is filled in and must be
    // exact.
    EXPECT_NEAR(px[0], 200, 3);
    EXPECT_NEAR(px[1], 40, 3);
    EXPECT_NEAR(px[2], 90, 3);
    EXPECT_EQ(px[3], 255);
}

// Records that must not give pixels, each failure logged once.
TEST(ImageDecode, MalformedRecordsFailWithOneLogLine) {
    std::vector<uint8_t> rgb(8 * 8 * 3, 128);
    // A 4 × 4 image of format 0 needs 4 · 4 · 4 = 64 bytes, so these two streams are valid zlib
    // that comes out 4 bytes short and 1 byte long.
    auto shortStream = bankwriters::zlibImage(1, 0, 4, 4, std::vector<uint8_t>(60, 1));
    auto longStream = bankwriters::zlibImage(1, 0, 4, 4, std::vector<uint8_t>(65, 1));
    auto damaged = bankwriters::zlibImage(1, 3, 4, 4, patternRows(3, 4, 4));
    damaged.stored[damaged.stored.size() / 2] ^= 0xFF;
    damaged.stored[2] ^= 0x55;
    auto truncated = bankwriters::zlibImage(1, 0, 4, 4, std::vector<uint8_t>(64, 1));
    // A zlib stream ends in a 4-byte checksum, so all the pixels may be there and the record must
    // still fail.
    truncated.stored.resize(truncated.stored.size() - 4);
    auto notZlib = bankwriters::zlibImage(1, 0, 4, 4, {});
    notZlib.stored = {1, 2, 3, 4, 5};
    auto jpegWrongWidth = bankwriters::jpegImage(1, 8, 8, rgb);
    // The JPEG itself stays 8 wide, so only the record header disagrees with it.
    jpegWrongWidth.width = 9;
    auto jpegGarbage = bankwriters::jpegImage(1, 8, 8, rgb);
    jpegGarbage.stored.resize(10);
    auto jpegCut = bankwriters::jpegImage(1, 8, 8, rgb);
    jpegCut.stored.resize(jpegCut.stored.size() / 2);
    auto emptyData = bankwriters::zlibImage(1, 0, 2, 2, {});
    emptyData.stored.clear();
    const std::pair<const char*, ImageRecord> cases[] = {
        {"zlib inflates short", shortStream},
        {"zlib inflates long", longStream},
        {"zlib damaged", damaged},
        {"zlib truncated", truncated},
        {"not zlib", notZlib},
        {"jpeg of another size", jpegWrongWidth},
        {"jpeg header unreadable", jpegGarbage},
        {"jpeg cut short", jpegCut},
        {"no data for pixels", emptyData},
    };
    for (const auto& [what, record] : cases) {
        SCOPED_TRACE(what);
        RecordImage r(record);
        // The log count is global to the process, so it is taken afresh for each record. The pixel
        // read has to stay after the count is compared, because it tries the decoding again and
        // may log once more.
        const auto errors = plog::errorCount();
        EXPECT_FALSE(r.load());
        EXPECT_FALSE(r.image.hasPixels());
        EXPECT_EQ(plog::errorCount(), errors + 1);
        EXPECT_EQ(r.image.getPixel(0, 0), 0);  // reads stay safe (and decode again)
    }
}

TEST(ImageDecode, MalformedHeadersAreRefused) {
    auto unknownFormat = bankwriters::zlibImage(1, 6, 2, 2, std::vector<uint8_t>(16));
    auto negativeWidth = bankwriters::zlibImage(1, 0, -2, 2, std::vector<uint8_t>(16));
    auto sizePastData = bankwriters::zlibImage(1, 0, 2, 2, std::vector<uint8_t>(16));
    // This damage is made in the serialized bytes, so the case needs its own reader instead of
    // RecordImage, which starts from an ImageRecord.
    auto bytes = bankwriters::imageRecordBytes(sizePastData);
    bytes[18] = 0xFF;  // data size larger than what follows
    for (const auto& record : {unknownFormat, negativeWidth}) {
        RecordImage r(record);
        EXPECT_FALSE(r.preload());
    }
    CFile file = CFile::initWithNSData(bytes);
    CImage image;
    EXPECT_FALSE(image.preload(file));
}

TEST(ImageDecode, EmptyImageWithEmptyStreamHasNoPixelsToRead) {
    auto record = bankwriters::zlibImage(1, 0, 0, 0, {});
    // With 0 × 0 pixels no bytes are needed, so an empty stream is a success here, while the 2 × 2
    // record with no data above is a failure.
    record.stored.clear();
    RecordImage r(record);
    EXPECT_TRUE(r.load());
    EXPECT_EQ(r.image.dataLength(), 0u);
}

TEST(ImageDecode, FormatByteSizes) {
    const int expected[] = {4, 2, 2, 3, 2, 4};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(CImage::getFormatByteSize(f), expected[f]);
    // Zero stands for an unknown format, on both sides of the range 0 to 5.
    EXPECT_EQ(CImage::getFormatByteSize(6), 0);
    EXPECT_EQ(CImage::getFormatByteSize(-1), 0);
}

TEST(ImageDecode, FreedPixelsAreDecodedAgainWithTheirReplacedColours) {
    std::vector<uint8_t> rows = {255, 0, 255, 200, 10, 20, 30, 255};
    RecordImage r(bankwriters::zlibImage(1, 0, 2, 1, rows));
    ASSERT_TRUE(r.load());
    // The second replacement matches only what the first one produced, so the order counts:
    // reversed, the pixel would end up green instead of (1, 2, 3).
    r.image.replacedColors.push_back({255, 0, 255, 0, 255, 0, false});
    r.image.replacedColors.push_back({0, 255, 0, 1, 2, 3, false});
    r.image.replaceColors();
    // Freeing the pixels also clears the applied marks, so that the next decoding knows the
    // colours have to be replaced again.
    r.image.cleanPixelBuffer();
    EXPECT_FALSE(r.image.hasPixels());
    EXPECT_FALSE(r.image.replacedColors[0].isApplied);
    // Both replacements again, in the order they were made: magenta → green → (1, 2, 3).
    EXPECT_EQ(r.image.getPixel(0, 0) & 0xFFFFFF,
              (3 * 200 / 255) << 16 | (2 * 200 / 255) << 8 | (1 * 200 / 255));
    EXPECT_EQ(static_cast<uint32_t>(r.image.getPixel(0, 0)) >> 24, 200u);
}

}  // namespace
