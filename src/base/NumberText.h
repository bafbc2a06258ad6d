#pragma once
// Numbers to text and text to numbers as the game's expressions write and read them, always in
// the C locale whatever the process's locale is.

#include <cstdint>
#include <string>
#include <string_view>

namespace numtext {

// "%g" and "%i".
std::string formatGeneral(double v);
std::string formatInt(int32_t n);

// A value written with a number of significant digits or of decimals:
// - decimals 0: the integer part, no rounding;
// - decimals above 0: that many decimals, rounded (halves away from zero);
// - decimals below -1: the value times 10^decimals, rounded to an integer;
// - decimals -1: `digits` significant digits, in exponent form ("1.23e+004") when the value
//   does not fit them.
// Infinite and NaN values are written as "%g" writes them. Digits and decimals beyond what a
// double holds are clamped (MAX_DIGITS), and integer parts beyond 64 bits saturate.
std::string formatDigits(double v, int32_t digits, int32_t decimals);
constexpr int32_t MAX_DIGITS = 18;

// The number a text starts with: a 0b or 0x prefix reads binary or hexadecimal digits (32-bit,
// wrapping); otherwise a decimal number, with '.', or an exponent letter 'e', 'E', 'd', 'D',
// making it a double. A whole number within +-2147483647 is an integer, anything else a double.
// Leading spaces are skipped; a text that does not start with '-' or a digit reads as 0.
struct ParsedNumber {
    bool isDouble = false;
    int32_t intValue = 0;
    double doubleValue = 0;
};
ParsedNumber stringToValue(std::string_view text);

}  // namespace numtext
