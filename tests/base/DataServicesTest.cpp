/*
 * Checks Base64, zlib and gzip streams, MD5 and URL encoding against literal answers, round trips
 * and deliberately broken input. Short texts enter through bytesOf, and sample makes the larger
 * repeatable buffers for the Base64 and compression tests. Inflate results are optionals compared
 * directly with the original bytes, so a failed inflate shows as an unequal value. The two tests
 * of broken streams also compare the log's error count before and after, because zlibInflate and
 * gzipInflate log their failures while zlibInflateExact leaves that to its caller.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "base/Compression.h"
#include "base/Log.h"
#include "base/Md5.h"
#include "base/UrlEncoding.h"

namespace {

// The terminating zero of a literal is not part of the result: "foo" gives three bytes.
std::vector<uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

// Gives the same bytes on each run, since x starts at 7 and unsigned arithmetic wraps at 32 bits.
// The values lie between 0 and 15, taken from the top byte of x, so a shorter sample is also the
// start of a longer one.
std::vector<uint8_t> sample(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t x = 7;
    for (auto& b : v) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>((x >> 24) % 16);  // compressible but not trivial
    }
    return v;
}

TEST(DataServices, Base64) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) EXPECT_EQ(base64::encode(bytesOf(c.in)), c.out);
    // The 24 bits split into the six-bit values 62, 63, 62, 63, which reach the last two
    // characters of the alphabet.
    const std::vector<uint8_t> high = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(base64::encode(high), "+/+/");
}

// Each group of three bytes encodes on its own, so a slice of the input that starts at a multiple
// of three encodes to the matching slice of the text, wherever the encoder cut its work.
TEST(DataServices, Base64OfLargeInputs) {
    const size_t n = (size_t{64} << 20) + 1;  // ends with a group of two bytes
    const auto data = sample(n);
    const std::string text = base64::encode(data);
    // Rounding up to whole groups counts the padded one: 5 bytes would give 7 / 3 * 4 = 8
    // characters.
    ASSERT_EQ(text.size(), (n + 2) / 3 * 4);
    EXPECT_EQ(text.find('='), text.size() - 1);
    const std::span<const uint8_t> bytes(data);
    constexpr size_t kStep = size_t{3} << 20;
    // Each slice runs from 12 bytes before a multiple of 3 MiB to 12 bytes after it. Both kStep
    // and 12 are multiples of three, so the slice starts on a group, and its 24 bytes match 32
    // characters.
    for (size_t at = kStep - 12; at + 24 <= n; at += kStep)
        EXPECT_EQ(base64::encode(bytes.subspan(at, 24)), text.substr(at / 3 * 4, 32)) << at;
    // Here n % 3 is 2, so tail is n - 5: the last whole group and the two bytes after it, which
    // give eight characters with the padding.
    const size_t tail = n - n % 3 - 3;
    EXPECT_EQ(base64::encode(bytes.subspan(tail)), text.substr(tail / 3 * 4));
}

TEST(DataServices, DeflateInflateRoundTrips) {
    for (size_t n : {1, 100, 16384, 200000}) {
        const auto data = sample(n);
        const auto z = compression::zlibDeflate(data);
        // ASSERT rather than EXPECT, because the next lines index into the buffer.
        ASSERT_GE(z.size(), 2u);
        EXPECT_EQ(z[0], 0x78);  // zlib header
        EXPECT_EQ(compression::zlibInflate(z), data) << n;
        EXPECT_EQ(compression::gzipInflate(z), data) << n;  // the gzip reader takes zlib too

        const auto gz = compression::gzipDeflate(data);
        ASSERT_GE(gz.size(), 2u);
        EXPECT_EQ(gz[0], 0x1F);
        EXPECT_EQ(gz[1], 0x8B);
        EXPECT_EQ(compression::gzipInflate(gz), data) << n;
        EXPECT_FALSE(compression::zlibInflate(gz).has_value());  // not a zlib stream
    }
}

// The output is at least 500 times the size of the stream, so an output buffer sized from the
// input has to grow many times over without losing anything.
TEST(DataServices, HighlyCompressedDataInflatesWholly) {
    const std::vector<uint8_t> zeros(5'000'000, 0);
    const auto z = compression::zlibDeflate(zeros);
    EXPECT_LT(z.size(), 10000u);
    EXPECT_EQ(compression::zlibInflate(z), zeros);
}

// Empty input is no error in either direction: deflating it yields no header or checksum, and
// inflating it yields an empty value rather than no value.
TEST(DataServices, EmptyBuffersPassThrough) {
    const std::vector<uint8_t> empty;
    ASSERT_TRUE(compression::zlibInflate(empty).has_value());
    EXPECT_TRUE(compression::zlibInflate(empty)->empty());
    EXPECT_TRUE(compression::gzipInflate(empty)->empty());
    EXPECT_TRUE(compression::zlibDeflate(empty).empty());
    EXPECT_TRUE(compression::gzipDeflate(empty).empty());
}

TEST(DataServices, DamagedTruncatedOrOversizedStreamsGiveNothing) {
    const auto data = sample(50000);
    const auto z = compression::zlibDeflate(data);
    auto truncated = z;
    truncated.resize(z.size() / 2);
    auto damaged = z;
    // Flipping bits in the middle leaves the header and the length intact, so the fault has to be
    // found in the compressed data or by the checksum.
    damaged[z.size() / 2] ^= 0xFF;
    damaged[z.size() / 2 + 1] ^= 0x55;
    const auto noTrailer = std::vector<uint8_t>(z.begin(), z.end() - 4);  // checksum missing
    const auto gz = compression::gzipDeflate(data);
    // One byte short of the gzip trailer: the data is complete, yet the stream has not ended.
    const auto gzTruncated = std::vector<uint8_t>(gz.begin(), gz.end() - 1);

    // Read as a starting point, since tests run earlier in the process may have logged errors too.
    const unsigned long errors = plog::errorCount();
    EXPECT_FALSE(compression::zlibInflate(truncated).has_value());
    EXPECT_FALSE(compression::zlibInflate(damaged).has_value());
    EXPECT_FALSE(compression::zlibInflate(noTrailer).has_value());
    EXPECT_FALSE(compression::gzipInflate(gzTruncated).has_value());
    EXPECT_FALSE(compression::zlibInflate(bytesOf("not compressed")).has_value());
    // One error for each of the five failures above. The check stands before the limit cases,
    // whose failures would otherwise count as well.
    EXPECT_EQ(plog::errorCount(), errors + 5);

    // A limit: exactly the size passes, one byte less fails.
    EXPECT_EQ(compression::zlibInflate(z, data.size()), data);
    EXPECT_FALSE(compression::zlibInflate(z, data.size() - 1).has_value());
    EXPECT_FALSE(compression::gzipInflate(gz, 1000).has_value());
}

TEST(DataServices, ExactInflateTellsShortLongAndDamaged) {
    using compression::InflateResult;
    const auto data = sample(50000);
    const auto z = compression::zlibDeflate(data);
    auto badChecksum = z;
    badChecksum.back() ^= 0x01;
    const std::vector<uint8_t> half(z.begin(), z.begin() + static_cast<long>(z.size() / 2));
    const std::vector<uint8_t> empty;
    // The name describes the stream as seen from the expected size: told 49999, the 50000 bytes
    // are one too many, which is TooLong; told 50001, they are TooShort.
    struct {
        const char* what;
        std::vector<uint8_t> stream;
        uint64_t expected;
        InflateResult result;
    } cases[] = {
        {"exact", z, data.size(), InflateResult::Ok},
        {"one byte long", z, data.size() - 1, InflateResult::TooLong},
        {"one byte short", z, data.size() + 1, InflateResult::TooShort},
        {"no size at all", z, UINT64_MAX, InflateResult::TooShort},
        {"cut in half", half, data.size(), InflateResult::TooShort},
        // All the bytes but no checksum: the stream never ends.
        {"no trailer", {z.begin(), z.end() - 4}, data.size(), InflateResult::Damaged},
        {"wrong checksum", badChecksum, data.size(), InflateResult::Damaged},
        {"gzip", compression::gzipDeflate(data), data.size(), InflateResult::Damaged},
        {"not compressed", bytesOf("not compressed"), 14, InflateResult::Damaged},
        {"empty for nothing", empty, 0, InflateResult::Ok},
        {"empty for something", empty, 5, InflateResult::TooShort},
    };
    const unsigned long errors = plog::errorCount();
    for (const auto& c : cases) {
        // Starts with leftover bytes, so a call that fails without clearing out is noticed.
        std::vector<uint8_t> out = {1, 2, 3};
        EXPECT_EQ(compression::zlibInflateExact(c.stream, c.expected, out), c.result) << c.what;
        // The whole data comes back only for Ok with a size above 0; in the other cases out must
        // be empty, with no partial result.
        EXPECT_EQ(out, c.result == InflateResult::Ok && c.expected > 0 ? data : empty) << c.what;
    }
    EXPECT_EQ(plog::errorCount(), errors);  // the caller logs, naming what it inflated
}

TEST(DataServices, Md5) {
    EXPECT_EQ(text::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(text::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The explicit length keeps the zero byte and "def" in the string. The digest still equals
    // that of "abc", so hashing stops at the first zero byte.
    EXPECT_EQ(text::md5(std::string("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(text::md5("\xC3\xA9"), text::md5(std::string("\xC3\xA9")));
}

TEST(DataServices, UrlEncodeKeepsQueryCharacters) {
    EXPECT_EQ(text::urlEncode("a b&c=d/e?f"), "a%20b&c=d/e?f");
    EXPECT_EQ(text::urlEncode("100%#[]\"<>"), "100%25%23%5B%5D%22%3C%3E");
    // Bytes outside ASCII are escaped one by one, so a two-byte UTF-8 character becomes two
    // escapes.
    EXPECT_EQ(text::urlEncode("\xC3\xA9~-._"), "%C3%A9~-._");
}

}  // namespace
