// Pixel access in every pixel format, and colour replacement.
#include <cmath>
#include <cstring>

#include "graphics/CImage.h"

namespace {

constexpr float kByteScale = 0.003921569f;   // 1 / 255
constexpr float kNibbleScale = 0.06666667f;  // 1 / 15

int expand5(uint32_t n) {
    // Integer scaling that maps 0 to 0 and 31 to 255; 16 gives 4080 / 31 = 131.
    return static_cast<int>(n * 255 / 31);
}
int expand6(uint32_t n) {
    return static_cast<int>(n * 255 / 63);
}

// One pixel's channels expanded to 8 bits.
struct Channels {
    // Opaque by default, so a format 3 pixel beyond the end of the buffer comes out as opaque
    // black in getPixel.
    int r = 0, g = 0, b = 0, a = 255;
};

// Rounds to the nearest step: 128 with max 15 gives 7.53 + 0.49999, so 8. A channel of 255 gives
// exactly max; one above 255 would spill into the neighbouring bits of the packed colour.
uint32_t reduce(uint32_t c, double max) {
    return static_cast<uint32_t>(c * max / 255.0 + 0.49999);
}

}  // namespace

// Also false while no pixels are loaded, so callers that need them call reload() first.
bool CImage::inside(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < width && y < height && pixelsPresent;
}

// Formats 1, 2 and 4 pad each row to an even number of pixels, which keeps rows 4-byte aligned: at
// width 5, pixel (3, 2) is at (2 * 6 + 3) * 2 = 30. Format 3 relies on bLineWidth being up to
// date. Coordinates must already be checked, since a negative one would wrap to a huge offset.
size_t CImage::pixelOffset(int32_t x, int32_t y) const {
    const auto ux = static_cast<size_t>(x), uy = static_cast<size_t>(y),
               w = static_cast<size_t>(width);
    switch (format) {
        case 1:
        case 2:
        case 4:
            return (uy * (w + w % 2) + ux) * 2;
        case 3:
            return uy * static_cast<size_t>(bLineWidth) + ux * 3;
        default:
            return (uy * w + ux) * 4;
    }
}

// Assembled low byte first whatever the platform's byte order, so red is in bits 0-7 and alpha in
// bits 24-31. A read that would pass the end of the buffer gives 0.
uint32_t CImage::readWord(size_t at) const {
    if (at + 4 > data.size()) return 0;
    return static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
           (static_cast<uint32_t>(data[at + 2]) << 16) |
           (static_cast<uint32_t>(data[at + 3]) << 24);
}

uint16_t CImage::readShort(size_t at) const {
    if (at + 2 > data.size()) return 0;
    return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
}

// Mirrors readWord's byte order; a write that would pass the end of the buffer is dropped whole.
void CImage::writeWord(size_t at, uint32_t v) {
    if (at + 4 > data.size()) return;
    for (int k = 0; k < 4; ++k)
        data[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
}

void CImage::writeShort(size_t at, uint16_t v) {
    if (at + 2 > data.size()) return;
    data[at] = static_cast<uint8_t>(v);
    data[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Returns alpha in the top byte, then blue, green and red in the lowest, with colours multiplied
// by alpha. The first bounds test spares a reload for a miss; inside() then repeats it because the
// pixels may still be absent after reload().
int32_t CImage::getPixel(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    (void)reload();
    if (!inside(x, y)) return 0;
    const size_t at = pixelOffset(x, y);
    Channels c;
    switch (format) {
        case 1: {
            const uint16_t v = readShort(at);
            // Multiplying by 17 spreads 0-15 exactly over 0-255: 15 becomes 255 and 8 becomes 136.
            c = {((v >> 12) & 15) * 17, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17};
            break;
        }
        case 2: {
            const uint16_t v = readShort(at);
            c = {expand5((v >> 11) & 31), expand5((v >> 6) & 31), expand5((v >> 1) & 31),
                 (v & 1) ? 255 : 0};
            break;
        }
        case 3:
            if (at + 3 <= data.size()) c = {data[at], data[at + 1], data[at + 2], 255};
            break;
        case 4: {
            const uint16_t v = readShort(at);
            c = {expand5((v >> 11) & 31), expand6((v >> 5) & 63), expand5(v & 31), 255};
            break;
        }
        default: {
            const uint32_t v = readWord(at);
            c = {static_cast<int>(v & 255), static_cast<int>((v >> 8) & 255),
                 static_cast<int>((v >> 16) & 255), static_cast<int>(v >> 24)};
        }
    }
    // Colours premultiplied by alpha, in single precision and truncated.
    const float alpha = static_cast<float>(c.a) * kByteScale;
    // A channel of 200 at alpha 128 gives 200 * 0.50196 = 100.39, stored as 100.
    const auto pm = [&](int ch) {
        return static_cast<uint32_t>(static_cast<float>(ch) * alpha) & 255;
    };
    return static_cast<int32_t>((static_cast<uint32_t>(c.a) << 24) | (pm(c.b) << 16) |
                                (pm(c.g) << 8) | pm(c.r));
}

// Unlike getPixel, it leaves colours unmultiplied by alpha, and a miss gives opaque black instead
// of 0.
ColorRGBA CImage::getPixelRGBA(int32_t x, int32_t y) {
    const ColorRGBA black(0, 0, 0, 1);
    if (x < 0 || y < 0 || x >= width || y >= height) return black;
    (void)reload();
    if (!inside(x, y)) return black;
    const size_t at = pixelOffset(x, y);
    const auto byte = [](uint32_t v) { return static_cast<float>(v) * kByteScale; };
    const auto nibble = [](uint32_t v) { return static_cast<float>(v) * kNibbleScale; };
    switch (format) {
        case 1: {
            const uint16_t v = readShort(at);
            return {nibble((v >> 12) & 15), nibble((v >> 8) & 15), nibble((v >> 4) & 15),
                    nibble(v & 15)};
        }
        case 2: {
            const uint16_t v = readShort(at);
            return {byte(expand5((v >> 11) & 31)), byte(expand5((v >> 6) & 31)),
                    byte(expand5((v >> 1) & 31)), (v & 1) ? 1.0f : 0.0f};
        }
        case 3:
            if (at + 3 > data.size()) return black;
            return {byte(data[at]), byte(data[at + 1]), byte(data[at + 2]), 1.0f};
        case 4: {
            const uint16_t v = readShort(at);
            return {byte(expand5((v >> 11) & 31)), byte(expand6((v >> 5) & 63)),
                    byte(expand5(v & 31)), 1.0f};
        }
        default: {
            const uint32_t v = readWord(at);
            return {byte(v & 255), byte((v >> 8) & 255), byte((v >> 16) & 255), byte(v >> 24)};
        }
    }
}

// Blends the four pixels around (x, y) by the fractional parts. The right and lower neighbours
// wrap round the edge: at width 10, x = 9.25 gives x1 = 0.25, so column 9 counts for 75% and
// column 0 for 25%. An empty image is turned away first, because fmod by zero gives NaN.
ColorRGBA CImage::getPixelF(float x, float y) {
    if (width <= 0 || height <= 0) return ColorRGBA(0, 0, 0, 1);
    const float x1 = std::fmod(x + 1.0f, static_cast<float>(width));
    const float y1 = std::fmod(y + 1.0f, static_cast<float>(height));
    const auto at = [this](float px, float py) {
        return getPixelRGBA(static_cast<int32_t>(px), static_cast<int32_t>(py));
    };
    const ColorRGBA p00 = at(x, y), p10 = at(x1, y), p01 = at(x, y1), p11 = at(x1, y1);
    const float fx = std::fmod(x, 1.0f), fy = std::fmod(y, 1.0f);
    const auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
    const auto blend = [&](float a00, float a10, float a01, float a11) {
        const float top = mix(a00, a10, fx);
        const float bottom = mix(a01, a11, fx);
        return mix(top, bottom, fy);
    };
    return {blend(p00.r, p10.r, p01.r, p11.r), blend(p00.g, p10.g, p01.g, p11.g),
            blend(p00.b, p10.b, p01.b, p11.b), blend(p00.a, p10.a, p01.a, p11.a)};
}

// The colour has red in bits 16-23 and blue in the lowest byte, the reverse of what getPixel
// returns. Its top byte is ignored and the pixel keeps its own alpha. Pixels are not reloaded
// here, so without a buffer nothing is written; a texture already uploaded shows the change only
// after a re-upload.
void CImage::setPixel(int32_t colour, int32_t x, int32_t y) {
    // pixelOffset reads bLineWidth for format 3, so the widths are brought up to date before any
    // offset is taken.
    computeLineWidths();
    if (!inside(x, y)) return;
    const auto c = static_cast<uint32_t>(colour);
    const uint32_t reduced =
        getReducedColorFromRed((c >> 16) & 255, (c >> 8) & 255, c & 255, format);
    const size_t at = pixelOffset(x, y);
    switch (format) {
        case 0:
        case 5:
            writeWord(at, (readWord(at) & 0xFF000000u) | reduced);
            break;
        case 1:
            writeShort(at, static_cast<uint16_t>((readShort(at) & 0x000F) | reduced));
            break;
        case 2:
            writeShort(at, static_cast<uint16_t>((readShort(at) & 0x0001) | reduced));
            break;
        case 3:
            if (at + 3 <= data.size())
                for (int k = 0; k < 3; ++k)
                    data[at + static_cast<size_t>(k)] = static_cast<uint8_t>(reduced >> (8 * k));
            break;
        case 4:
            writeShort(at, static_cast<uint16_t>(reduced));
            break;
        default:
            break;
    }
}

// Formats 0 and 5 take the alpha of the given colour, while formats 1 and 2 keep the alpha bits
// already in the pixel.
void CImage::setPixelF(const ColorRGBA& colour, int32_t x, int32_t y) {
    computeLineWidths();
    if (!inside(x, y)) return;
    const uint32_t v = colour.getPixelValueForFormat(format);
    const size_t at = pixelOffset(x, y);
    switch (format) {
        case 0:
        case 5:
            writeWord(at, v);
            break;
        case 1:
            writeShort(at, static_cast<uint16_t>((v & 0xFFF0) | (readShort(at) & 0x000F)));
            break;
        case 2:
            writeShort(at, static_cast<uint16_t>((v & 0xFFFE) | (readShort(at) & 0x0001)));
            break;
        case 3:
            if (at + 3 <= data.size())
                for (int k = 0; k < 3; ++k)
                    data[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
            break;
        case 4:
            writeShort(at, static_cast<uint16_t>(v));
            break;
        default:
            break;
    }
}

// Packs a colour at the bit positions of the format and leaves the alpha bits 0, so callers can OR
// the old alpha back in. Pure red in format 4 gives 31 << 11 = 0xF800. Formats 0, 3 and 5 keep all
// 8 bits with red lowest.
uint32_t CImage::getReducedColorFromRed(uint32_t red, uint32_t green, uint32_t blue, int32_t f) {
    switch (f) {
        case 1:
            return (reduce(red, 15) << 12) | (reduce(green, 15) << 8) | (reduce(blue, 15) << 4);
        case 2:
            return (reduce(red, 31) << 11) | (reduce(green, 31) << 6) | (reduce(blue, 31) << 1);
        case 4:
            return (reduce(red, 31) << 11) | (reduce(green, 63) << 5) | reduce(blue, 31);
        case 0:
        case 3:
        case 5:
            return red | (green << 8) | (blue << 16);
        default:
            return 0;
    }
}

// The result tells that pixels were there to search, not that one matched. The entry is marked as
// applied at once, so replaceColors does not search for it again.
bool CImage::replaceColor(ReplacedColor& rc) {
    rc.isApplied = true;
    if (!pixelsPresent) return false;
    // Both colours are reduced to the image's own precision before comparing, so nearby colours
    // can match too: in format 1, reds of 250 and 255 both become 15.
    const uint32_t from = getReducedColorFromRed(rc.oldRed, rc.oldGreen, rc.oldBlue, format);
    const uint32_t to = getReducedColorFromRed(rc.newRed, rc.newGreen, rc.newBlue, format);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = pixelOffset(x, y);
            switch (format) {
                case 0:
                case 5: {
                    const uint32_t v = readWord(at);
                    // Alpha takes no part in the comparison and is carried over, so a colour is
                    // replaced at every degree of transparency.
                    if ((v & 0x00FFFFFFu) == from) writeWord(at, (v & 0xFF000000u) | to);
                    break;
                }
                case 1: {
                    const uint16_t v = readShort(at);
                    if ((v & 0xFFF0u) == from)
                        writeShort(at, static_cast<uint16_t>(to | (v & 0x000Fu)));
                    break;
                }
                case 2: {
                    const uint16_t v = readShort(at);
                    if ((v & 0xFFFEu) == from)
                        writeShort(at, static_cast<uint16_t>(to | (v & 0x0001u)));
                    break;
                }
                case 3:
                    if (at + 3 <= data.size() && (data[at] | (data[at + 1] << 8) |
                                                  (data[at + 2] << 16)) == static_cast<int>(from))
                        for (int k = 0; k < 3; ++k)
                            data[at + static_cast<size_t>(k)] = static_cast<uint8_t>(to >> (8 * k));
                    break;
                case 4:
                    if (readShort(at) == from) writeShort(at, static_cast<uint16_t>(to));
                    break;
                default:
                    // An unknown format has no layout to search, so the scan ends at its first
                    // pixel.
                    return true;
            }
        }
    }
    return true;
}

// Applies the pending replacements in list order, so a later one also sees the colours written by
// an earlier one. The texture is sent again once, after all of them; an image without a texture
// gets the new colours at its first upload.
void CImage::replaceColors() {
    (void)reload();
    bool changed = false;
    for (auto& rc : replacedColors)
        if (!rc.isApplied && replaceColor(rc)) changed = true;
    if (changed && hasTexture()) (void)reUploadTexture();
}

void CImage::setReplacedColorFlag(bool on) {
    // The bit operations are done in int, hence the cast back to the 16-bit field.
    flags = static_cast<int16_t>(on ? (flags | FLAG_REPLACEDCOLOR) : (flags & ~FLAG_REPLACEDCOLOR));
}

// Converts formats 0 and 1 in place; the other formats are left as they are. Nothing records that
// it has run, so it must be called once per set of premultiplied pixels: a second call would
// convert straight colours again.
void CImage::unpremultiply() {
    (void)reload();
    if (!pixelsPresent) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (format == 0) {
        // The second condition stops at the last whole pixel when the buffer is shorter than width
        // * height * 4.
        for (size_t i = 0; i < count && (i + 1) * 4 <= data.size(); ++i) {
            const uint32_t v = readWord(i * 4);
            const uint32_t a = v >> 24;
            // At alpha 0 the original colour cannot be recovered by division, so the whole pixel
            // is cleared.
            if (a == 0) {
                writeWord(i * 4, 0);
                continue;
            }
            ColorRGBA c(static_cast<float>(v & 255) * kByteScale,
                        static_cast<float>((v >> 8) & 255) * kByteScale,
                        static_cast<float>((v >> 16) & 255) * kByteScale,
                        static_cast<float>(a) * kByteScale);
            c.unpremultiply();
            // Alpha is put back from the original byte, so it does not pass through the float
            // conversion.
            writeWord(i * 4, (c.getColorAsInt() & 0x00FFFFFFu) | (a << 24));
        }
    } else if (format == 1) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const size_t at = pixelOffset(x, y);
                const uint16_t v = readShort(at);
                ColorRGBA c(static_cast<float>((v >> 12) & 15) * kNibbleScale,
                            static_cast<float>((v >> 8) & 15) * kNibbleScale,
                            static_cast<float>((v >> 4) & 15) * kNibbleScale,
                            static_cast<float>(v & 15) * kNibbleScale);
                c.unpremultiply();
                writeShort(at, static_cast<uint16_t>((c.getRGBA4444WithoutAlpha() & 0xFFF0u) |
                                                     (v & 0x000Fu)));
            }
        }
    }
}
