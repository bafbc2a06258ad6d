/*
 * Converts text between Windows-1252, ICU code pages, UTF-16 and UTF-8. What becomes UTF-8 goes
 * through appendUtf8 one code point at a time; fromCodePage lets ICU produce UTF-16 first and
 * hands that to fromUtf16. What reads UTF-8 goes through decodeUtf8, which moves the position only
 * on success, so its callers choose what a malformed byte means: toUtf16 and utf16Length count it
 * as U+FFFD and step one byte, isValidUtf8 stops. The functions keep no state between calls.
 */
#include "base/TextEncoding.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace text {

namespace {
// Code points of Windows-1252 bytes 0x80..0x9F; the other bytes equal their code point.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Decodes one code point at i; returns false on a malformed sequence.
bool decodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
    // The caller ensures i < s.size(). On failure i stays where it was but cp may already hold
    // partial bits, so a caller that goes on must set both.
    const auto b0 = static_cast<uint8_t>(s[i]);
    int extra;
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    // The lead byte's high bits tell how many continuation bytes follow: 0xE2 gives extra = 2 and
    // starts cp at 2. A stray continuation byte (0x80 to 0xBF) or 0xF8 and above matches no case
    // and fails.
    if ((b0 & 0xE0) == 0xC0) {
        cp = b0 & 0x1F;
        extra = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
        cp = b0 & 0x0F;
        extra = 2;
    } else if ((b0 & 0xF8) == 0xF0) {
        cp = b0 & 0x07;
        extra = 3;
    } else
        return false;
    // The whole sequence takes extra + 1 bytes, so two bytes left are too few for extra = 2.
    if (s.size() - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms fail here: C0 80 decodes to 0, below the 0x80 that a two-byte sequence must
    // reach. Surrogates and values above 0x10FFFF fail as well.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
    return true;
}
}  // namespace

// The value's range picks one to four bytes: 0x20AC gives E2 82 AC. Surrogates are not filtered
// here; fromUtf16 replaces them before it calls.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string fromWindows1252(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (uint8_t b : bytes) {
        // Bytes from 0xA0 up equal their code point but still take two bytes in UTF-8: 0xE9
        // becomes C3 A9.
        if (b >= 0x80 && b < 0xA0)
            appendUtf8(out, kCp1252High[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

std::optional<std::string> fromCodePage(const char* name, std::span<const uint8_t> bytes) {
    // Keeps the buffer size below within int32_t: at the limit of 1073741823 bytes, twice that
    // plus 1 is exactly INT32_MAX.
    if (bytes.size() > INT32_MAX / 2) return std::nullopt;
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(name, &err), ucnv_close);
    if (U_FAILURE(err)) return std::nullopt;
    // ICU's default is to substitute bytes it can't map; the stop callback turns them into an
    // error, which the check after the conversion sees.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    std::u16string units(bytes.size() * 2 + 1, u'\0');
    // The count returned leaves out the terminating zero, for which the buffer has its extra unit.
    const int32_t n = ucnv_toUChars(
        converter.get(), units.data(), static_cast<int32_t>(units.size()),
        reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), &err);
    if (U_FAILURE(err)) return std::nullopt;
    units.resize(static_cast<size_t>(n));
    const bool unassigned = std::any_of(units.begin(), units.end(), [](char16_t u) {
        return (u >= 0x80 && u <= 0x9F) || (u >= 0xE000 && u <= 0xF8FF);
    });
    if (unassigned) return std::nullopt;
    return fromUtf16({reinterpret_cast<const uint16_t*>(units.data()), units.size()});
}

std::string fromUtf16(std::span<const uint16_t> units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // A high surrogate joins the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The bounds check comes first, so a high surrogate at the very end is
        // not paired.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // Only the lone surrogate is replaced; the unit after it is looked at in its own right
            // on the next turn.
            u = 0xFFFD;
        }
        appendUtf8(out, u);
    }
    return out;
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    // This is enough room, since no sequence yields more units than it has bytes: four bytes give
    // two units, a malformed byte gives one.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp;
        if (!decodeUtf8(utf8, i, cp)) {
            // One byte is skipped, not the whole broken sequence, so a text ending in E2 82 yields
            // two U+FFFD.
            cp = 0xFFFD;
            ++i;
        }
        if (cp >= 0x10000) {
            // For 0x1F600 the remainder 0xF600 splits into its upper ten bits 0x3D and lower ten
            // 0x200, giving D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    char32_t cp;
    while (i < bytes.size())
        if (!decodeUtf8(bytes, i, cp)) return false;
    return true;
}

size_t utf16Length(std::string_view utf8) {
    size_t n = 0, i = 0;
    char32_t cp;
    while (i < utf8.size()) {
        // Malformed bytes must be stepped over just as in toUtf16, or the length would differ from
        // that of the converted text.
        if (!decodeUtf8(utf8, i, cp)) {
            cp = 0xFFFD;
            ++i;
        }
        n += cp >= 0x10000 ? 2 : 1;
    }
    return n;
}

size_t utf16Length(std::span<const uint16_t> units) {
    size_t n = 0;
    while (n < units.size() && units[n] != 0) ++n;
    return n;
}

}  // namespace text
