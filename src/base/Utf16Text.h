#pragma once
// UTF-16 texts held as std::u16string: case mapping unit by unit, so that a mapped text keeps
// the length and the positions of the original, and the way back to UTF-8.

#include <string>
#include <string_view>

namespace text {

// Each UTF-16 unit lower-cased by its simple (one-to-one) mapping; surrogates and units without
// a one-unit lower case stay as they are. The result has the text's length.
std::u16string lowerCaseUnits(std::u16string_view units);

// The units as UTF-8; unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view units);

}  // namespace text
