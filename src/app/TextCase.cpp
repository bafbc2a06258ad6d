/*
 * Compares UTF-8 texts without case by folding both and comparing the resulting bytes, which in
 * UTF-8 is code-point order. The prefix test cuts the text by UTF-16 units and then uses the same
 * comparison.
 */
#include "app/TextCase.h"

#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/utypes.h>

#include <limits>
#include <vector>

#include "app/TextEncoding.h"

namespace text {

std::string foldCase(std::string_view utf8) {
    if (utf8.empty()) return {};
    // A quarter of the int32_t range leaves room for threefold growth; a longer text comes back
    // unfolded.
    if (utf8.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4)) return std::string(utf8);
    const auto srcLength = static_cast<int32_t>(utf8.size());
    // Full folding can lengthen a text (one code point may fold to three).
    std::string out(utf8.size() + 16, '\0');
    // The second round runs only after an overflow, with the buffer at the length ICU reported.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, utf8.data(), srcLength, out.data(),
                                                      static_cast<int32_t>(out.size()), nullptr, status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<size_t>(length), '\0');
            continue;
        }
        if (U_FAILURE(status)) return std::string(utf8);
        out.resize(static_cast<size_t>(length));
        return out;
    }
    return std::string(utf8);
}

int compareCaseInsensitive(std::string_view a, std::string_view b) {
    const int c = foldCase(a).compare(foldCase(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool startsWithCaseInsensitive(std::string_view utf8, std::string_view prefix) {
    const std::u16string prefixUnits = toUtf16(prefix);
    const std::u16string units = toUtf16(utf8);
    // Lengths are compared before folding: "ß" (one unit) does not start with "ss" (two), though
    // it folds to "ss".
    if (units.size() < prefixUnits.size()) return false;
    // A surrogate pair cut by the prefix length decodes as U+FFFD and so never matches.
    const std::vector<uint16_t> head(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(prefixUnits.size()));
    const std::string headUtf8 = fromUtf16(head);
    return compareCaseInsensitive(headUtf8, prefix) == 0;
}

}  // namespace text
