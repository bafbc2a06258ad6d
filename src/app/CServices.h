#pragma once
// Stateless services shared across the player: text drawing, number formatting for display, and
// the colour-word and 16-bit word helpers.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/TextEncoding.h"

class CBitmap;
class CFontInfo;
struct CRect;

class CServices {
  public:
    CServices() = delete;

    // Draws the text in the rectangle (or only measures it when there is no bitmap) and answers
    // the y just below the text; 0 for an empty text. Flags: 0x1 centred, 0x2 right, 0x4
    // vertically centred, 0x8 bottom-aligned, 0x20 one line (0x2000 truncated at its end,
    // 0x4000 at its start), otherwise wrapped at words. The colour is 0x00RRGGBB; the effect and
    // its parameter are not used. The body lives with the platform font layer, which lays the
    // text out and then places it with textTop().
    static int drawText(CBitmap* bitmap, std::string_view text, int16_t flags, const CRect& rect,
                        int32_t color, const CFontInfo& font, int effect, int effectParam);
    // The top of a text of the given height in a rectangle, kept as an integer: flag 0x4 centres
    // it ((top + bottom) / 2 in integers, minus half the height), 0x8 aligns its bottom with the
    // rectangle's, otherwise the rectangle's top.
    static int textTop(int16_t flags, int rectTop, int rectBottom, double textHeight);

    // The value in decimal; with n = flags & 0xF non-zero, cut to its first n characters when
    // longer, else padded on the left with "0" to n characters (before any sign).
    static std::string intToString(int32_t value, int32_t flags);
    // The value for display: "%g", or with flag 0x200 a digit count ((flags >> 4) & 0xF) + 1,
    // decimals (flag 0x400: (flags >> 12) & 0xF) and zero padding (flag 0x800).
    static std::string doubleToString(double value, int32_t flags);
    // The UTF-16 index of the first such unit at or after start; -1 when there is none.
    static int indexOf(std::string_view text, char16_t c, int start);
};

inline double maxDouble(double a, double b) {
    return a > b ? a : b;
}
inline double minDouble(double a, double b) {
    return a < b ? a : b;
}

// Channels of a 0x00RRGGBB drawing colour.
inline int32_t getRed(int32_t rgb) {
    return (rgb >> 16) & 0xFF;
}
inline int32_t getGreen(int32_t rgb) {
    return (rgb >> 8) & 0xFF;
}
inline int32_t getBlue(int32_t rgb) {
    return rgb & 0xFF;
}

inline int32_t makeRGB(int32_t r, int32_t g, int32_t b) {
    return static_cast<int32_t>((static_cast<uint32_t>(r) & 0xFF) << 16 |
                                (static_cast<uint32_t>(g) & 0xFF) << 8 |
                                (static_cast<uint32_t>(b) & 0xFF));
}

inline int32_t makeARGB(int32_t a, int32_t r, int32_t g, int32_t b) {
    return static_cast<int32_t>(
        static_cast<uint32_t>(a) << 24 | ((static_cast<uint32_t>(r) << 16) & 0xFFFFFF) |
        (static_cast<uint32_t>(g) & 0xFF) << 8 | (static_cast<uint32_t>(b) & 0xFF));
}

// ARGB with the colour channels multiplied by alpha / 255 in single precision, truncated.
int32_t makePremultipliedARGB(int32_t a, int32_t r, int32_t g, int32_t b);

// Red and blue exchanged, green kept: 0x00BBGGRR file colours to 0xAARRGGBB drawing colours and
// back. swapRGBOpaque sets the top byte to 0xFF, the other two to 0.
inline int32_t RGBtoBGR(int32_t c) {
    const auto u = static_cast<uint32_t>(c);
    return static_cast<int32_t>((u & 0xFF) << 16 | (u & 0xFF00) | ((u >> 16) & 0xFF));
}
inline int32_t BGRtoRGB(int32_t c) {
    return RGBtoBGR(c);
}
inline int32_t swapRGBOpaque(int32_t c) {
    return static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(RGBtoBGR(c)));
}

// min(max(value, minimum), maximum): the maximum wins when the limits cross.
inline int32_t clamp(int32_t value, int32_t minimum, int32_t maximum) {
    const int32_t v = value > minimum ? value : minimum;
    return v < maximum ? v : maximum;
}

inline int32_t hiWord(int32_t v) {
    return static_cast<int32_t>((static_cast<uint32_t>(v) >> 16) & 0xFFFF);
}
inline int32_t loWord(int32_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(v) & 0xFFFF);
}
inline int32_t makeLong(int32_t low, int32_t high) {
    return static_cast<int32_t>(static_cast<uint32_t>(high) << 16 |
                                (static_cast<uint32_t>(low) & 0xFFFF));
}

// Units before the terminating 0 (or all of them when there is none).
inline size_t wideStringLength(std::span<const uint16_t> units) {
    return text::utf16Length(units);
}
