#include <gtest/gtest.h>

#include "base/TextCase.h"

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

}  // namespace
