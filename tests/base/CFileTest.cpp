/*
 * Checks the binary reader that the game's data goes through, from single numbers and strings up
 * to font records and chunk headers. Each test lays out bytes by hand or with ByteWriter, wraps
 * them in a reader and compares both the decoded values and the position left behind, since a
 * wrong width would shift whatever is read next. The Unicode setting belongs to the reader and
 * changes how strings are read, so tests set it before the first string. Later tests cover data
 * that ends too early and copies that must not disturb the reading position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "PxtWriter.h"
#include "app/CChunk.h"
#include "base/CFile.h"
#include "graphics/CFontInfo.h"

namespace {

// Callers pass temporary vectors and read after these are gone, so the tests depend on the reader
// keeping the bytes available itself.
CFile over(const std::vector<uint8_t>& bytes) {
    return CFile::initWithNSData(bytes);
}

TEST(CFile, NumbersAreLittleEndian) {
    auto f = over({0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(f.readAShort(), 0x1234);
    EXPECT_EQ(f.readAShort(), -1);
    // Steps back over the last two bytes to read the same FF FF again, this time unsigned: 65535
    // instead of -1.
    f.skipBack(2);
    EXPECT_EQ(f.readAUnichar(), 65535);
    EXPECT_FALSE(f.hasError());
}

// The short form is a signed 32-bit integer divided by 65536: 00 80 01 00 is 0x00018000, and 98304
// / 65536 = 1.5. The long form is a signed 64-bit integer divided by 2 to the 32nd, so 0x80000000
// gives 0.5.
TEST(CFile, FixedPointNumbers) {
    auto f = over({0x00, 0x80, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_FLOAT_EQ(f.readAFloat(), 1.5f);
    EXPECT_FLOAT_EQ(f.readAFloat(), -1.0f / 65536.0f);
    auto d = over({0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_DOUBLE_EQ(d.readADouble(), 0.5);
    EXPECT_DOUBLE_EQ(d.readADouble(), -1.0);
}

TEST(CFile, ColourDropsFourthByte) {
    auto f = over({0x11, 0x22, 0x33, 0x44});
    EXPECT_EQ(f.readAColor(), 0x332211);
    // The fourth byte is left out of the colour but still consumed, which keeps the next field
    // aligned.
    EXPECT_EQ(f.getFilePointer(), 4u);
}

// An empty string still consumes its terminator, one byte or, in Unicode, two. Results are UTF-8
// in both settings, so the wide character 0xE9 comes back as the two bytes C3 A9.
TEST(CFile, ZeroTerminatedStrings) {
    auto f = over({0, 'a', 'b', 0});
    EXPECT_EQ(f.readAString(), "");
    EXPECT_EQ(f.getFilePointer(), 1u);
    EXPECT_EQ(f.readAString(), "ab");
    auto u = over({0, 0, 'x', 0, 0xE9, 0, 0, 0});
    u.setUnicode(true);
    EXPECT_EQ(u.readAString(), "");
    EXPECT_EQ(u.getFilePointer(), 2u);
    EXPECT_EQ(u.readAString(), "x\xC3\xA9");
}

TEST(CFile, Windows1252Decoding) {
    auto f = over({0x80, 0xE9, 0});
    EXPECT_EQ(f.readAString(), "\xE2\x82\xAC\xC3\xA9");
}

// The size counts characters, so 32 takes 32 bytes or 64 in Unicode, however short the text. The 7
// written behind the field shows that reading resumes exactly after it.
TEST(CFile, FixedFieldStringMovesWholeField) {
    for (bool unicode : {false, true}) {
        ByteWriter w(unicode);
        w.fixedString("Arial", 32);
        w.u8(7);
        auto f = over(w.bytes);
        f.setUnicode(unicode);
        EXPECT_EQ(f.readAStringWithSize(32), "Arial");
        EXPECT_EQ(f.getFilePointer(), unicode ? 64u : 32u);
        EXPECT_EQ(f.readAByte(), 7);
    }
}

// 13 10 and 10 13 each count as one line end. Two 10s are no pair: each ends a line of its own,
// which gives the empty string between "ab" and "cd". A zero character does not end a line, so the
// expected text needs an explicit length.
TEST(CFile, LinesEndWithEitherPair) {
    auto f = over({'a', 'b', 13, 10, 'c', 'd'});
    EXPECT_EQ(f.readAStringEOL(), "ab");
    EXPECT_EQ(f.readAStringEOL(), "cd");
    EXPECT_TRUE(f.IsEOF());
    auto g = over({'a', 'b', 10, 10, 'c', 'd'});
    EXPECT_EQ(g.readAStringEOL(), "ab");
    EXPECT_EQ(g.readAStringEOL(), "");
    EXPECT_EQ(g.readAStringEOL(), "cd");
    auto u = over({'a', 0, 0, 0, 'b', 0, 10, 0, 13, 0, 'c', 0});
    u.setUnicode(true);
    EXPECT_EQ(u.readAStringEOL(), std::string("a\0b", 3));
    EXPECT_EQ(u.readAStringEOL(), "c");
}

// Rounds the position up to a multiple of 8: 9 becomes 16, while 8 is already aligned and stays.
TEST(CFile, AdjustTo8) {
    auto f = over(std::vector<uint8_t>(32));
    f.seek(8);
    f.adjustTo8();
    EXPECT_EQ(f.getFilePointer(), 8u);
    f.seek(9);
    f.adjustTo8();
    EXPECT_EQ(f.getFilePointer(), 16u);
}

TEST(CFile, LogFontReadsHeightAsMagnitude) {
    for (bool unicode : {false, true}) {
        ByteWriter w(unicode);
        w.i32(-12);
        w.zeros(12);
        w.i32(700);
        w.u8(1), w.u8(0), w.u8(1);
        w.zeros(5);
        w.fixedString("Courier", 32);
        auto f = over(w.bytes);
        f.setUnicode(unicode);
        CFontInfo info = readLogFont(f);
        EXPECT_EQ(info.lfHeight, 12);
        EXPECT_EQ(info.lfWeight, 700);
        EXPECT_EQ(info.lfItalic, 1);
        EXPECT_EQ(info.lfStrikeOut, 1);
        EXPECT_EQ(info.lfFaceName, "Courier");
        // 4 + 12 + 4 + 3 + 5 bytes come before the name, 28 in all, plus 32 or 64 for the name.
        EXPECT_EQ(f.getFilePointer(), unicode ? 92u : 60u);
    }
    ByteWriter w16(true);
    w16.i16(-9);
    w16.zeros(6);
    w16.i16(400);
    w16.zeros(8);
    // The 16-bit record stores its name in single bytes even in a Unicode file, giving 2 + 6 + 2 +
    // 8 + 32 = 50 bytes. The reader therefore has to leave Unicode for the name and restore the
    // setting afterwards, or later strings would be misread.
    w16.unicode = false;
    w16.fixedString("Tahoma", 32);
    auto f = over(w16.bytes);
    f.setUnicode(true);
    CFontInfo info = readLogFont16(f);
    EXPECT_EQ(info.lfHeight, 9);
    EXPECT_EQ(info.lfFaceName, "Tahoma");
    EXPECT_EQ(f.getFilePointer(), 50u);
    EXPECT_TRUE(f.isUnicode());
}

// Reads past the end never touch memory outside the data: they yield zeros or empty strings
// and set the sticky error flag.
TEST(CFile, ReadsPastTheEndYieldZerosAndSetError) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool unicode;
        // Does the read and checks its result; the loop below then checks the error flag and end
        // position shared by all cases.
        std::function<void(CFile&)> read;
    };
    const std::vector<Case> cases = {
        {"int from 3 bytes", {1, 2, 3}, false, [](CFile& f) { EXPECT_EQ(f.readAInt(), 0x030201); }},
        {"short from empty", {}, false, [](CFile& f) { EXPECT_EQ(f.readAShort(), 0); }},
        {"unterminated string",
         {'a', 'b'},
         false,
         [](CFile& f) { EXPECT_EQ(f.readAString(), "ab"); }},
        {"unterminated wide string",
         {'a', 0, 'b'},
         true,
         [](CFile& f) { EXPECT_EQ(f.readAString(), "a"); }},
        {"fixed field too long",
         {'a', 'b'},
         false,
         [](CFile& f) { EXPECT_EQ(f.readAStringWithSize(100), "ab"); }},
        {"wide fixed field too long",
         {'a', 0, 'b'},
         true,
         [](CFile& f) { EXPECT_EQ(f.readAStringWithSize(100), "a"); }},
        {"data view too long",
         {1, 2},
         false,
         [](CFile& f) { EXPECT_TRUE(f.readNSData(3).empty()); }},
        {"seek beyond",
         {1, 2},
         false,
         [](CFile& f) {
             f.seek(100);
             EXPECT_EQ(f.readAByte(), 0);
         }},
        {"huge skip",
         {1, 2},
         false,
         [](CFile& f) {
             // Adding this count to the position would wrap around in 64 bits, so the skip has to
             // stop at the end of the data.
             f.skipBytes(UINT64_MAX);
             EXPECT_EQ(f.readAInt(), 0);
         }},
        {"buffer",
         {1, 2},
         false,
         [](CFile& f) {
             // Filled with 9 so that the zero expected past the data must have been written by the
             // read.
             uint8_t buf[4] = {9, 9, 9, 9};
             f.readACharBuffer(buf, 4);
             EXPECT_EQ(buf[1], 2);
             EXPECT_EQ(buf[2], 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = over(c.bytes);
        f.setUnicode(c.unicode);
        c.read(f);
        EXPECT_TRUE(f.hasError());
        EXPECT_TRUE(f.IsEOF());
    }
    CFile empty;
    EXPECT_FALSE(empty.hasData());
    EXPECT_EQ(empty.readAString(), "");
    EXPECT_TRUE(empty.hasError());
}

// A memory reader and a mapped one (read through its descriptor) copy the same bytes, short
// at the end, and neither moves nor sets the error flag.
TEST(CFile, CopyAtLeavesPositionAndErrorAlone) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    const auto path = std::filesystem::path(PLAYER_TEST_TMP) / "base" / "copy-at.bin";
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the file is mapped.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 5);
    struct Case {
        uint64_t pos;
        size_t size;
        std::vector<uint8_t> expected;
    };
    // From position 3 only two of the four bytes exist, so two are copied. UINT64_MAX + 1 would
    // wrap to 0 and seem to be in range, yet nothing may be copied.
    const std::vector<Case> cases = {
        {0, 3, {1, 2, 3}}, {3, 4, {4, 5}}, {5, 2, {}}, {UINT64_MAX, 1, {}}, {1, 0, {}}};
    CFile memory = over(bytes);
    CFile mapped = CFile::initWithMemoryMappedFile(path.string());
    ASSERT_TRUE(mapped.hasData());
    for (CFile* file : {&memory, &mapped}) {
        // A position other than 0, so that a copy which rewound the reader would be noticed.
        file->seek(1);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pos);
            std::vector<uint8_t> out(c.size, 0xEE);
            const uint64_t n = file->copyAt(c.pos, out);
            ASSERT_EQ(n, c.expected.size());
            EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), out.begin()));
        }
        EXPECT_EQ(file->getFilePointer(), 1u);
        EXPECT_FALSE(file->hasError());
    }
    std::filesystem::remove(path);
}

// A header is 8 bytes: a 16-bit id, 16-bit flags and a 32-bit size of the data that follows.
// skipChunk relies on the size from the last readHeader and is called straight after it; here it
// passes 3 bytes to reach the closing chunk.
TEST(CChunk, HeaderAndSkip) {
    ByteWriter w;
    w.i16(0x2223), w.i16(0), w.i32(0);
    w.i16(0x2224), w.i16(5), w.i32(3), w.u8(1), w.u8(2), w.u8(3);
    w.i16(CChunk::CHUNK_LAST), w.i16(0), w.i32(0);
    auto f = over(w.bytes);
    CChunk chunk;
    EXPECT_EQ(chunk.readHeader(f), 0x2223);
    EXPECT_EQ(chunk.chSize, 0);
    EXPECT_EQ(chunk.readHeader(f), 0x2224);
    EXPECT_EQ(chunk.chFlags, 5);
    chunk.skipChunk(f);
    EXPECT_EQ(chunk.readHeader(f), CChunk::CHUNK_LAST);
    EXPECT_FALSE(f.hasError());
}

}  // namespace
