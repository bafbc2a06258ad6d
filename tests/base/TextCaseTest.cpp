#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/TextCase.h"
#include "base/TextEncoding.h"

namespace {

TEST(TextCase, ComparesWithoutCaseAndCanonically) {
    struct {
        const char* a;
        const char* b;
        int plain;
        int caseless;
    } cases[] = {
        {"abc", "ABC", 1, 0},
        {"Stra\xC3\x9F"
         "e",
         "STRASSE", 1, 0},                                   // full folding: sharp s is "ss"
        {"\xC3\x89t\xC3\xA9", "E\xCC\x81TE\xCC\x81", 1, 0},  // composed vs decomposed, other case
        {"\xC3\xA9", "e\xCC\x81", 0, 0},
        {"a", "b", -1, -1},
        {"", "", 0, 0},
        {"", "a", -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::compareCanonical(c.a, c.b), c.plain) << c.a << " / " << c.b;
        EXPECT_EQ(text::compareCaseInsensitive(c.a, c.b), c.caseless) << c.a << " / " << c.b;
        EXPECT_EQ(text::compareCaseInsensitive(c.b, c.a), -c.caseless) << c.b << " / " << c.a;
    }
}

TEST(TextCase, PrefixCountsUtf16Units) {
    EXPECT_TRUE(text::startsWithCaseInsensitive("Hello", "hE"));
    EXPECT_FALSE(text::startsWithCaseInsensitive("h", "hE"));
    EXPECT_TRUE(text::startsWithCaseInsensitive("x", ""));
    // A prefix that would cut a surrogate pair in half never matches.
    EXPECT_FALSE(text::startsWithCaseInsensitive("\xF0\x9F\x98\x80z", "a"));
    EXPECT_TRUE(text::startsWithCaseInsensitive("\xF0\x9F\x98\x80z", "\xF0\x9F\x98\x80"));
}

TEST(TextCase, UpperCaseMapsFullyWithoutLanguageRules) {
    std::string ligatures, ligaturesUpper;
    for (int i = 0; i < 20; ++i) {
        ligatures += "\xEF\xAC\x83";  // the "ffi" ligature becomes three letters
        ligaturesUpper += "FFI";
    }
    struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"c:/Games/a.txt", "C:/GAMES/A.TXT"},
        {"stra\xC3\x9F"
         "e",
         "STRASSE"},
        {"i\xC4\xB1", "II"},                       // no Turkish dotted capital I
        {"\xCF\x82\xCE\xB5", "\xCE\xA3\xCE\x95"},  // final sigma, epsilon
        {"\xC7\x86", "\xC7\x84"},                  // the "dz" digraph with caron
        {"a\xFF", "A\xEF\xBF\xBD"},                // an invalid byte becomes U+FFFD
        {ligatures, ligaturesUpper},               // longer than its source
    };
    for (const auto& c : cases) EXPECT_EQ(text::upperCase(c.in), c.out) << c.in;
}

TEST(TextEncoding, CodePagesDecodeOnlyAssignedBytes) {
    using Bytes = std::vector<uint8_t>;
    struct {
        const char* codePage;
        Bytes in;
        std::optional<std::string> out;
    } cases[] = {
        {"windows-1251", {0xCF, 0xF0, 0xE8, '!'}, "\xD0\x9F\xD1\x80\xD0\xB8!"},
        {"windows-1253", {0xE1, 0xE2}, "\xCE\xB1\xCE\xB2"},
        {"windows-1250", {}, ""},
        {"windows-1251", {'a', 0x98}, std::nullopt},  // 0x98 has no character there
        {"windows-1253", {0xD2}, std::nullopt},       // nor 0xD2 here
        {"no-such-code-page", {'a'}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::fromCodePage(c.codePage, c.in), c.out) << c.codePage;
}

}  // namespace
