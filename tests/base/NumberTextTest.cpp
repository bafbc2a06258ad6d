/*
 * Checks how texts become numbers and numbers become texts, how conversions and sums stop at
 * integer limits, and how text is put in lower case. Most tests run a table of inputs and literal
 * results, with the input added to the failure message. One test switches the process's numeric
 * locale for a while and restores it before it can skip.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "base/NumberText.h"
#include "base/Saturating.h"
#include "base/TextCase.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A point, an exponent or a 'd' after the digits makes the result a double, and so does a decimal
// magnitude above 2147483647; that is why "-2147483648" is a double although it fits in 32 bits.
// Hexadecimal stays an integer and wraps instead. A leading plus or point is not read as part of a
// number and gives 0.
TEST(NumberText, TextToNumberReadsIntegersDoublesAndPrefixes) {
    struct {
        const char* text;
        bool isDouble;
        double value;
    } cases[] = {
        {"  42", false, 42},
        {"-7", false, -7},
        {"3.0", true, 3.0},
        {"1e3", true, 1000},
        {"1E+3", true, 1000},
        {"2.5e-1x", true, 0.25},
        {"1d5", true, 1},  // 'd' marks a double but the conversion stops at it
        {"0x1F", false, 31},
        {"0Xff", false, 255},
        {"0b101", false, 5},
        {"0b", false, 0},  // too short for a prefix: reads the 0
        {"0xFFFFFFFF", false, -1},
        {"0x1FFFFFFFF", false, -1},  // wraps at 32 bits
        {"+5", false, 0},
        {".5", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"12abc", false, 12},
        {"1.5.5", true, 1.5},
        {"2147483647", false, 2147483647},
        {"2147483648", true, 2147483648.0},
        {"-2147483647", false, -2147483647},
        {"-2147483648", true, -2147483648.0},
        {"1e400", true, kInf},
        {"99999999999999999999", true, 1e20},
    };
    for (const auto& c : cases) {
        const numtext::ParsedNumber n = numtext::stringToValue(c.text);
        EXPECT_EQ(n.isDouble, c.isDouble) << c.text;
        // Only the field that isDouble selects is compared; a 32-bit integer converts to double
        // exactly.
        EXPECT_EQ(n.isDouble ? n.doubleValue : n.intValue, c.value) << c.text;
    }
}

TEST(NumberText, DigitsAndDecimals) {
    // With digits above 0 and decimals at -1, digits counts significant digits: 123.456 at 5 is
    // "123.46", and 12345 at 3 needs an exponent, written with three digits. With digits at 0,
    // decimals sets the places after the point, as in 1.999 at 2, "2.00". Decimals of -2 count in
    // hundreds, so 1234 gives "12".
    struct {
        double value;
        int32_t digits, decimals;
        const char* text;
    } cases[] = {
        {3.14159, 0, 2, "3.14"},
        {1.999, 0, 2, "2.00"},
        {-1.5, 0, 0, "-1"},
        {-0.0, 0, 0, "0"},
        {0.05, 0, 1, "0.1"},
        {123.456, 5, -1, "123.46"},
        {1.05, 3, -1, "1.05"},
        {12345, 3, -1, "1.23e+004"},
        {0.5, 3, -1, "0.500"},
        {0, 3, -1, "0"},
        {0.000123456, 3, -1, "1.23e-004"},
        {1234, 0, -2, "12"},
        {1250, 0, -2, "13"},  // halves away from zero
        // Non-finite values first: no digit loop may run on them.
        {kInf, 3, -1, "inf"},
        {-kInf, 0, 2, "-inf"},
        {std::nan(""), 0, 0, "nan"},
        // Integer parts beyond 64 bits saturate; digits and decimals beyond a double's clamp.
        {1e300, 0, 0, "9223372036854775807"},
        {9.3e18, 0, 3, "9223372036854775807.000"},
        {0.25, 0, 1000, "0.250000000000000000"},
        {2.0, 1000, -1, "2"},
        {1e300, 0, -400, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numtext::formatDigits(c.value, c.digits, c.decimals), c.text)
            << c.value << " " << c.digits << " " << c.decimals;
    // The largest doubles with many significant digits: a short text in exponent form.
    for (double v : {1e300, std::numeric_limits<double>::max()}) {
        // A request for 1000 digits must be cut down, or the text would grow far past the length
        // allowed below.
        const std::string text = numtext::formatDigits(v, 1000, -1);
        EXPECT_LT(text.size(), 32u) << text;
        EXPECT_EQ(text.substr(text.size() - 5), v == 1e300 ? "e+300" : "e+308") << text;
    }
}

// A decimal comma in the process's locale never reaches the game's texts.
TEST(NumberText, IgnoresTheProcessLocale) {
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A null result means the locale is not installed and the current one stays in force; the
    // checks then still run, but prove less.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(numtext::formatGeneral(2.5), "2.5");
    EXPECT_EQ(numtext::formatDigits(2.5, 0, 1), "2.5");
    EXPECT_EQ(numtext::stringToValue("2.5").doubleValue, 2.5);
    std::setlocale(LC_NUMERIC, previous.c_str());
    // GTEST_SKIP leaves the test at once, so it comes after the locale has been restored.
    if (!german) GTEST_SKIP() << "no German locale to try";
}

// A plain cast of a double that is out of range, or of NaN, is undefined behaviour, so these
// inputs need defined answers: the nearest limit, and 0 for NaN. Conversion drops the fraction,
// -2.9 to -2, while roundToInt64 takes halves away from zero, -2.5 to -3.
TEST(Saturating, ConversionsStopAtTheLimits) {
    constexpr int64_t max64 = std::numeric_limits<int64_t>::max();
    constexpr int64_t min64 = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(saturating::toInt64(1e19), max64);
    EXPECT_EQ(saturating::toInt64(-1e19), min64);
    EXPECT_EQ(saturating::toInt64(kInf), max64);
    EXPECT_EQ(saturating::toInt64(std::nan("")), 0);
    EXPECT_EQ(saturating::toInt64(-2.9), -2);
    EXPECT_EQ(saturating::roundToInt64(-2.5), -3);
    EXPECT_EQ(saturating::toInt32(int64_t{1} << 40), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(saturating::toInt32(-1e12), std::numeric_limits<int32_t>::min());
}

TEST(Saturating, SumsAndDifferencesStopAtTheLimits) {
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t a, b, sum, difference;
    };
    // Subtracting lo cannot be done by adding its negation, which does not fit in 32 bits. So 0 -
    // lo is 2147483648 and stops at hi, while -1 - lo is exactly hi without any clamping.
    for (const Case& c : {Case{2, 3, 5, -1}, Case{hi, 1, hi, hi - 1}, Case{hi, -1, hi - 1, hi},
                          Case{lo, -1, lo, lo + 1}, Case{lo, 1, lo + 1, lo}, Case{hi, hi, hi, 0},
                          Case{lo, lo, lo, 0}, Case{0, lo, lo, hi}, Case{-1, lo, lo, hi},
                          Case{hi, lo, -1, hi}, Case{lo, hi, -1, lo}}) {
        EXPECT_EQ(saturating::add(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(saturating::sub(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
    // Evaluated by the compiler, which rejects signed overflow in a constant expression; this also
    // keeps both functions constexpr.
    static_assert(saturating::add(hi, 1) == hi && saturating::sub(lo, 1) == lo);
}

TEST(TextCase, LowerCaseIsTheRootLocalesFullMapping) {
    EXPECT_EQ(text::lowerCase("ABC \xC3\x89T\xC3\x89"), "abc \xC3\xA9t\xC3\xA9");
    // No Turkish rule: a capital I becomes a plain i.
    EXPECT_EQ(text::lowerCase("I"), "i");
    // A capital sigma alone becomes the ordinary small sigma; the final form is for the end of a
    // word, after another letter.
    EXPECT_EQ(text::lowerCase("\xCE\xA3"), "\xCF\x83");
}

}  // namespace
