/*
 * Lower-cases a copy of the units one by one through ICU, and leaves conversion to UTF-8 to
 * fromUtf16.
 */
#include "base/Utf16Text.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <span>

#include "base/TextEncoding.h"

namespace text {

std::u16string lowerCaseUnits(std::u16string_view units) {
    std::u16string out(units);
    for (char16_t& u : out) {
        if (U16_IS_SURROGATE(u)) continue;
        const UChar32 lower = u_tolower(u);
        // A result that needs a surrogate pair would not fit in the unit, so the original stays.
        if (lower <= 0xFFFF && !U16_IS_SURROGATE(lower)) u = static_cast<char16_t>(lower);
    }
    return out;
}

std::string toUtf8(std::u16string_view units) {
    return fromUtf16(
        std::span<const uint16_t>(reinterpret_cast<const uint16_t*>(units.data()), units.size()));
}

}  // namespace text
