/*
 * Turns numbers into display strings, places text vertically, finds UTF-16 units and premultiplies
 * colours, keeping no state between calls. The formatting functions read their options from bit
 * fields in flags, so callers combine masks and counts in one integer.
 */
#include "app/CServices.h"

#include <cstdio>
#include <memory>

#include "base/IntMath.h"
#include "base/TextEncoding.h"
#include "graphics/CFont.h"
#include "graphics/RenderTypes.h"
#include "graphics/TextDrawing.h"

// The sum is widened to 64 bits so that large edges cannot overflow. Edges 0 and 25 with height 10
// give middle 12 and top 7. If both flags are set, 0x4 wins.
int CServices::textTop(int16_t flags, int rectTop, int rectBottom, double textHeight) {
    const int64_t middle = (static_cast<int64_t>(rectTop) + rectBottom) / 2;  // integer halving
    if (flags & 0x4) return intmath::doubleToInt(static_cast<double>(middle) - textHeight / 2);
    if (flags & 0x8) return intmath::doubleToInt(rectBottom - textHeight);
    return rectTop;
}

// The sign counts as a character: -5 with n = 4 gives "00-5", and 12345 with n = 3 gives "123".
std::string CServices::intToString(int32_t value, int32_t flags) {
    std::string s = std::to_string(value);
    const size_t n = static_cast<size_t>(flags & 0xF);
    if (n == 0) return s;
    if (s.size() > n)
        s.resize(n);
    else
        s.insert(0, n - s.size(), '0');
    return s;
}

// Builds a printf format first, then applies it. Flags 0x2E20 mean 3 digits, 2 decimals and
// padding: the width is 4, one more for the point, so "%04.2f" turns 1.5 into "1.50". Flags 0x220
// give 0.5 as "0.500". With neither decimals nor padding the digit count has no effect.
std::string CServices::doubleToString(double value, int32_t flags) {
    char format[32] = "%g";
    if (flags & 0x200) {
        const int digits = ((flags >> 4) & 0xF) + 1;
        int decimals = -1;  // none
        if (flags & 0x400)
            decimals = (flags >> 12) & 0xF;
        else if (value > -1.0 && value < 1.0)
            decimals = digits;
        const int width = decimals >= 0 ? digits + 1 : digits;
        const bool pad = (flags & 0x800) != 0;
        if (decimals >= 0 && pad)
            std::snprintf(format, sizeof format, "%%0%d.%df", width, decimals);
        else if (decimals >= 0)
            std::snprintf(format, sizeof format, "%%.%df", decimals);
        else if (pad)
            std::snprintf(format, sizeof format, "%%0%dg", width);
    }
    // Large enough for the longest "%f" result: 309 integer digits, sign, point and 15 decimals.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

int CServices::indexOf(std::string_view text, char16_t c, int start) {
    if (start < 0) start = 0;
    const std::u16string units = text::toUtf16(text);
    for (size_t i = static_cast<size_t>(start); i < units.size(); ++i)
        if (units[i] == c) return static_cast<int>(i);
    return -1;
}

// Alpha 128 scales a channel of 100 to 50.196, stored as 50.
int32_t makePremultipliedARGB(int32_t a, int32_t r, int32_t g, int32_t b) {
    const float f = static_cast<float>(a) * (1.0f / 255.0f);
    const auto channel = [f](int32_t v) {
        return static_cast<uint32_t>(
            intmath::doubleToInt(static_cast<double>(f * static_cast<float>(v))));
    };
    return static_cast<int32_t>(static_cast<uint32_t>(a) << 24 | ((channel(r) << 16) & 0xFFFFFF) |
                                ((channel(g) << 8) & 0xFFFF) | (channel(b) & 0xFF));
}

int CServices::drawText(CBitmap* bitmap, std::string_view text, int16_t flags, const CRect& rect,
                        int32_t color, const CFontInfo& font, int /*effect*/, int /*effectParam*/) {
    std::unique_ptr<CFont> platformFont = CFont::createFromFontInfo(font);
    return textdrawing::drawText(bitmap, text, flags, rect, color, platformFont.get());
}
