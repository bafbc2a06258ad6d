/*
 * Compares and converts the case of UTF-8 text through ICU. Comparisons work on decomposed text,
 * so that an accented letter equals its base letter followed by the accent; the case-insensitive
 * ones fold case as well. ASCII text skips ICU there, being decomposed already. Upper and lower
 * case share mapCase, which goes through UTF-16. When ICU fails, the helpers carry on with the
 * text they were given.
 */
#include "base/TextCase.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <limits>
#include <vector>

#include "base/TextEncoding.h"

namespace text {

namespace {

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The canonical decomposition (NFD); ASCII text is its own.
std::string decomposed(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // ICU takes 32-bit lengths, so a longer text is left as it is.
    if (U_FAILURE(status) || utf8.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return std::string(utf8);
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(utf8.size()));
    nfd->normalizeUTF8(0, icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())), sink,
                       nullptr, status);
    return U_SUCCESS(status) ? out : std::string(utf8);
}

std::string folded(std::string_view utf8) {
    // A quarter of the 32-bit range leaves room for the buffer and for a folded text longer than
    // its source.
    if (utf8.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4))
        return std::string(utf8);
    const auto srcLength = static_cast<int32_t>(utf8.size());
    // Full folding can lengthen a text (one code point may fold to three).
    std::string out(utf8.size() + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, utf8.data(), srcLength, out.data(),
                                   static_cast<int32_t>(out.size()), nullptr, status);
        // On overflow ICU reports the length it needs, so the second attempt has a buffer of
        // exactly that size.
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

}  // namespace

int compareCanonical(std::string_view a, std::string_view b) {
    const int c = (isAscii(a) && isAscii(b)) ? a.compare(b) : decomposed(a).compare(decomposed(b));
    // Reduces the result of compare, which may be any integer, to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string foldCase(std::string_view utf8) {
    if (isAscii(utf8)) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    // Decomposing first lets both spellings of an accented letter fold alike; the outer pass
    // restores the decomposed form, which folding may disturb.
    return decomposed(folded(decomposed(utf8)));
}

int compareCaseInsensitive(std::string_view a, std::string_view b) {
    const int c = foldCase(a).compare(foldCase(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool startsWithCaseInsensitive(std::string_view utf8, std::string_view prefix) {
    const std::u16string prefixUnits = toUtf16(prefix);
    const std::u16string units = toUtf16(utf8);
    // Lengths are compared in UTF-16 units before folding: "HELLO world" is cut to "HELLO" for the
    // prefix "hello", but "ß" is too short for "ss". An empty prefix matches each text.
    if (units.size() < prefixUnits.size()) return false;
    // A surrogate pair cut by the prefix length decodes as U+FFFD and so never matches.
    const std::vector<uint16_t> head(
        units.begin(), units.begin() + static_cast<std::ptrdiff_t>(prefixUnits.size()));
    const std::string headUtf8 = fromUtf16(head);
    return compareCaseInsensitive(headUtf8, prefix) == 0;
}

namespace {

using CaseMapping = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// One ICU full case mapping in the root locale.
std::string mapCase(std::string_view utf8, CaseMapping mapping) {
    const std::u16string src = toUtf16(utf8);
    if (src.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4))
        return std::string(utf8);
    // Full mapping can lengthen a text (one code point may become three).
    std::u16string dst(src.size() + 16, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    // The empty locale name keeps language rules out: "i" becomes "I" even where the process's
    // locale is Turkish.
    int32_t n = mapping(dst.data(), static_cast<int32_t>(dst.size()), src.data(),
                        static_cast<int32_t>(src.size()), "", &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        dst.assign(static_cast<size_t>(n), u'\0');
        // ICU functions return at once when handed a failed status, so it is cleared before the
        // retry.
        err = U_ZERO_ERROR;
        // The exact size leaves no room for a terminator; ICU reports that as a warning, which
        // U_FAILURE does not count.
        n = mapping(dst.data(), n, src.data(), static_cast<int32_t>(src.size()), "", &err);
    }
    if (U_FAILURE(err)) return std::string(utf8);
    dst.resize(static_cast<size_t>(n));
    return fromUtf16({reinterpret_cast<const uint16_t*>(dst.data()), dst.size()});
}

}  // namespace

std::string upperCase(std::string_view utf8) {
    return mapCase(utf8, u_strToUpper);
}

std::string lowerCase(std::string_view utf8) {
    return mapCase(utf8, u_strToLower);
}

}  // namespace text
