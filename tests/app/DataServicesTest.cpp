/*
 * Checks the data helpers: Base64, zlib and gzip compression, MD5 and URL encoding. Compression is
 * tested by round trips over repeatable sample data, then with streams that are cut, altered or
 * larger than a limit. Inflating returns an optional, so a failure can be told from an empty
 * result, and failures are also counted through the error log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AES.h"
#include "app/Log.h"
#include "app/NSStringExtension.h"

namespace {

std::vector<uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

// Gives the same bytes on each run. Values stay within 0 to 15, so about half of every byte is
// redundant and the data shrinks without collapsing to almost nothing.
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
    for (const auto& c : cases) EXPECT_EQ(AES::base64encode(bytesOf(c.in)), c.out);
    // These bytes split into the six-bit values 62, 63, 62, 63, the two whose characters are + and
    // /.
    const std::vector<uint8_t> high = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(AES::base64encode(high), "+/+/");
}

TEST(DataServices, DeflateInflateRoundTrips) {
    for (size_t n : {1, 100, 16384, 200000}) {
        const auto data = sample(n);
        const auto z = AES::zlibDeflate(data);
        ASSERT_GE(z.size(), 2u);
        EXPECT_EQ(z[0], 0x78);  // zlib header
        EXPECT_EQ(AES::zlibInflate(z), data) << n;
        EXPECT_EQ(AES::gzipInflate(z), data) << n;  // the gzip reader takes zlib too

        const auto gz = AES::gzipDeflate(data);
        ASSERT_GE(gz.size(), 2u);
        EXPECT_EQ(gz[0], 0x1F);
        EXPECT_EQ(gz[1], 0x8B);
        EXPECT_EQ(AES::gzipInflate(gz), data) << n;
        // The two readers are not symmetrical: the gzip reader takes both formats, the zlib reader
        // only its own.
        EXPECT_FALSE(AES::zlibInflate(gz).has_value());  // not a zlib stream
    }
}

// The output is over 500 times the size of the input, so an output buffer sized from the input
// must be able to grow many times.
TEST(DataServices, HighlyCompressedDataInflatesWholly) {
    const std::vector<uint8_t> zeros(5'000'000, 0);
    const auto z = AES::zlibDeflate(zeros);
    EXPECT_LT(z.size(), 10000u);
    EXPECT_EQ(AES::zlibInflate(z), zeros);
}

// Empty input is a success with an empty result, not a failure, and deflating nothing gives no
// bytes at all, not even a header.
TEST(DataServices, EmptyBuffersPassThrough) {
    const std::vector<uint8_t> empty;
    ASSERT_TRUE(AES::zlibInflate(empty).has_value());
    EXPECT_TRUE(AES::zlibInflate(empty)->empty());
    EXPECT_TRUE(AES::gzipInflate(empty)->empty());
    EXPECT_TRUE(AES::zlibDeflate(empty).empty());
    EXPECT_TRUE(AES::gzipDeflate(empty).empty());
}

TEST(DataServices, DamagedTruncatedOrOversizedStreamsGiveNothing) {
    const auto data = sample(50000);
    const auto z = AES::zlibDeflate(data);
    auto truncated = z;
    truncated.resize(z.size() / 2);
    auto damaged = z;
    damaged[z.size() / 2] ^= 0xFF;
    damaged[z.size() / 2 + 1] ^= 0x55;
    // All the compressed data is there, but without the four checksum bytes the result cannot be
    // verified, so it counts as a failure.
    const auto noTrailer = std::vector<uint8_t>(z.begin(), z.end() - 4);  // checksum missing
    const auto gz = AES::gzipDeflate(data);
    const auto gzTruncated = std::vector<uint8_t>(gz.begin(), gz.end() - 1);

    const unsigned long errors = plog::errorCount();
    EXPECT_FALSE(AES::zlibInflate(truncated).has_value());
    EXPECT_FALSE(AES::zlibInflate(damaged).has_value());
    EXPECT_FALSE(AES::zlibInflate(noTrailer).has_value());
    EXPECT_FALSE(AES::gzipInflate(gzTruncated).has_value());
    EXPECT_FALSE(AES::zlibInflate(bytesOf("not compressed")).has_value());
    // Each of the five refused streams logs exactly one error.
    EXPECT_EQ(plog::errorCount(), errors + 5);

    // A limit: exactly the size passes, one byte less fails.
    EXPECT_EQ(AES::zlibInflate(z, data.size()), data);
    EXPECT_FALSE(AES::zlibInflate(z, data.size() - 1).has_value());
    EXPECT_FALSE(AES::gzipInflate(gz, 1000).has_value());
}

TEST(DataServices, Md5) {
    EXPECT_EQ(NSStringExtension::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(NSStringExtension::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The explicit length keeps the zero byte and "def" in the string. The digest is still that of
    // "abc", so hashing stops at the first zero byte.
    EXPECT_EQ(NSStringExtension::md5(std::string("abc\0def", 7)),
              "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(NSStringExtension::md5("\xC3\xA9"), NSStringExtension::md5(std::string("\xC3\xA9")));
}

// Separators such as & = / ? pass unchanged, so a value that contains them is not escaped by this
// call. A percent sign is encoded, so text that is already encoded would be encoded twice.
TEST(DataServices, UrlEncodeKeepsQueryCharacters) {
    EXPECT_EQ(NSStringExtension::urlEncode("a b&c=d/e?f"), "a%20b&c=d/e?f");
    EXPECT_EQ(NSStringExtension::urlEncode("100%#[]\"<>"), "100%25%23%5B%5D%22%3C%3E");
    EXPECT_EQ(NSStringExtension::urlEncode("\xC3\xA9~-._"), "%C3%A9~-._");
}

}  // namespace
