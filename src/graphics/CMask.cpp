/*
 * Stores which pixels of an image are solid, one bit each, and answers whether a point, a
 * rectangle or another mask touches them. Pixel x of a row lies in word x >> 4 under the bit
 * 0x8000 >> (x & 15), so the leftmost pixel is the highest bit. The create methods size the mask
 * with allocate, set bits and finish with findSolid; the tests then only read. Bits beyond the
 * width must stay clear, because testBits compares whole words. A turned mask is made from a
 * finished one and turns around its hot spot, which must be set by then.
 */
#include "graphics/CMask.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "graphics/CImage.h"

// Entry n drops the n leftmost pixels of a word, and entry n of rightMasks keeps only those: for n
// = 4 they are 0x0FFF and 0xF000.
const uint16_t CMask::leftMasks[17] = {0xFFFF, 0x7FFF, 0x3FFF, 0x1FFF, 0x0FFF, 0x07FF,
                                       0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F,
                                       0x000F, 0x0007, 0x0003, 0x0001, 0x0000};
const uint16_t CMask::rightMasks[17] = {0x0000, 0x8000, 0xC000, 0xE000, 0xF000, 0xF800,
                                        0xFC00, 0xFE00, 0xFF00, 0xFF80, 0xFFC0, 0xFFE0,
                                        0xFFF0, 0xFFF8, 0xFFFC, 0xFFFE, 0xFFFF};

namespace {

constexpr float kDegToRad = 0.017453292f;
// Turned and scaled masks larger than this many pixels are refused rather than allocated.
constexpr int64_t kMaxRotatedPixels = int64_t{1} << 28;

int32_t clampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Truncation toward zero of a value that may lie outside the 64-bit range.
int64_t truncate64(double v) {
    // Written as a negation so that NaN lands here too and gives 0; converting NaN or an
    // out-of-range double to int64_t is undefined.
    if (!(v > -9.0e18)) return v != v ? 0 : INT64_MIN;
    if (v > 9.0e18) return INT64_MAX;
    return static_cast<int64_t>(v);
}

// Whether pixel (x, y) of the image is solid, by the image's pixel format.
class PixelSolidity {
  public:
    // Keeps a view of the image's pixels, not a copy, so the image must outlive this object and
    // keep its buffer meanwhile.
    explicit PixelSolidity(const CImage& image)
        : pixels(image.pixels()),
          format(image.format),
          width(image.width),
          stride(image.bLineWidth) {}

    // Any alpha other than 0 counts as solid. Formats without alpha are solid everywhere.
    bool operator()(int32_t x, int32_t y) const {
        switch (format) {
            case 0:
            case 5:
                return byteAt((static_cast<size_t>(y) * width + x) * 4 + 3) != 0;
            case 1:
                return (shortAt(y, x) & 0x000F) != 0;
            case 2:
                return (shortAt(y, x) & 0x0001) != 0;
            default:
                return true;
        }
    }

  private:
    // Bytes beyond a short buffer read as 0, which makes their pixels transparent in the formats
    // with alpha.
    uint8_t byteAt(size_t at) const { return at < pixels.size() ? pixels[at] : 0; }
    uint16_t shortAt(int32_t y, int32_t x) const {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(stride) + x * size_t{2};
        return static_cast<uint16_t>(byteAt(at) | (byteAt(at + 1) << 8));
    }

    std::span<const uint8_t> pixels;
    int16_t format;
    size_t width;
    int32_t stride;
};

}  // namespace

// Clears all bits and the solid flag but leaves the hot spot alone. Rows are rounded up to whole
// words, so a width of 20 takes 2, and one spare word follows the last row.
void CMask::allocate(int32_t w, int32_t h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    lineWidth = (width + 15) >> 4;
    mask.assign(static_cast<size_t>(lineWidth) * static_cast<size_t>(height) + 1, 0);
    solid = false;
}

// Sets solid only if every pixel is set; an empty mask is not solid. In a partial last word just
// the real pixels are compared: at width 20, the top four bits.
void CMask::findSolid() {
    solid = false;
    if (isEmpty()) return;
    const int32_t fullWords = width >> 4;
    const uint16_t last = rightMasks[width & 15];
    for (int32_t y = 0; y < height; ++y) {
        const uint16_t* words = row(y);
        for (int32_t k = 0; k < fullWords; ++k)
            if (words[k] != 0xFFFF) return;
        if ((width & 15) != 0 && (words[fullWords] & last) != last) return;
    }
    solid = true;
}

// Without pixels the mask keeps the image's size but has no bit set. Bit 0 of flags asks for the
// platform form.
void CMask::createMask(const CImage& image, int32_t flags) {
    allocate(image.width, image.height);
    if (!image.hasPixels()) return;
    const PixelSolidity solidAt(image);
    if ((flags & 1) == 0) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (solidAt(x, y)) setBit(x, y);
        findSolid();
        return;
    }
    // Platform band: six rows from each column's first solid pixel.
    for (int32_t x = 0; x < width; ++x) {
        int32_t g = 0;
        while (g < height && !solidAt(x, g)) ++g;
        // With the first solid pixel at row 3 the band is rows 3 to 8, and holes inside it stay
        // clear. An empty column leaves g at height, so no row is visited.
        const int32_t end = std::min(g + 6, height);
        for (int32_t y = g; y < end; ++y)
            if (solidAt(x, y)) setBit(x, y);
    }
    findSolid();
}

// Takes every pixel as solid without reading any. Each column then starts at row 0, so the
// platform band is simply the top six rows.
void CMask::createOpaqueMask(const CImage& image, int32_t flags) {
    allocate(image.width, image.height);
    const int32_t rows = ((flags & 1) != 0 && height > 6) ? 6 : height;
    const int32_t fullWords = width >> 4;
    for (int32_t y = 0; y < rows; ++y) {
        uint16_t* words = mask.data() + static_cast<size_t>(y) * static_cast<size_t>(lineWidth);
        // Whole words are filled first; a partial last word gets only its width & 15 leading bits,
        // so the padding stays clear.
        std::fill(words, words + fullWords, uint16_t{0xFFFF});
        if ((width & 15) != 0) words[fullWords] = rightMasks[width & 15];
    }
    findSolid();
}

// Replaces the size by that of the box around the turned rectangle, and the hot spot by its place
// in that box. A 10 x 4 rectangle with its hot spot at (0, 0), turned by 90, becomes 4 x 10 with
// the hot spot at (0, 10). Either hot spot pointer may be null and then counts as 0.
void CMask::rotateRect(int32_t* pWidth, int32_t* pHeight, int32_t* hotX, int32_t* hotY,
                       float angle) {
    float s;
    float c;
    // Sine and cosine of these angles in radians do not come out as exact zeros, and the
    // truncation below could then lose a pixel.
    if (angle == 90.0f) {
        s = 1, c = 0;
    } else if (angle == 180.0f) {
        s = 0, c = -1;
    } else if (angle == 270.0f) {
        s = -1, c = 0;
    } else {
        s = std::sin(angle * kDegToRad);
        c = std::cos(angle * kDegToRad);
    }
    const float hx = hotX != nullptr ? static_cast<float>(*hotX) : 0.0f;
    const float hy = hotY != nullptr ? static_cast<float>(*hotY) : 0.0f;
    const float w = static_cast<float>(*pWidth);
    const float h = static_cast<float>(*pHeight);
    // Single-precision products, summed in double precision, truncated.
    auto turnX = [&](float x, float y) {
        return truncate64(static_cast<double>(c * x) + static_cast<double>(s * y));
    };
    auto turnY = [&](float x, float y) {
        return truncate64(static_cast<double>(c * y) - static_cast<double>(s * x));
    };
    const int64_t x1 = turnX(-hx, -hy), y1 = turnY(-hx, -hy);
    const int64_t x2 = turnX(w - hx, -hy), y2 = turnY(w - hx, -hy);
    const int64_t x3 = turnX(w - hx, h - hy), y3 = turnY(w - hx, h - hy);
    // The fourth corner of a parallelogram follows from the other three, here from their truncated
    // values.
    const int64_t x4 = x1 + x3 - x2, y4 = y1 + y3 - y2;
    const int64_t minX = std::min({x1, x2, x3, x4}), maxX = std::max({x1, x2, x3, x4});
    const int64_t minY = std::min({y1, y2, y3, y4}), maxY = std::max({y1, y2, y3, y4});
    *pWidth = clampToInt32(maxX - minX);
    *pHeight = clampToInt32(maxY - minY);
    // The corners were taken relative to the hot spot, so it lies at the origin, -minX and -minY
    // from the box's top left.
    if (hotX != nullptr) *hotX = clampToInt32(-minX);
    if (hotY != nullptr) *hotY = clampToInt32(-minY);
}

// Resets this mask first, so on a false result it is empty and every test on it answers no. The
// source must be another mask, since its bits are read after the reset.
bool CMask::createRotatedMask(const CMask& source, float angle, float scaleX, float scaleY) {
    mask.clear();
    width = height = lineWidth = xSpot = ySpot = 0;
    solid = false;
    // A zero, negative or undefined scale has no pixel (and would divide by zero below).
    if (!(scaleX > 0.0f) || !(scaleY > 0.0f) || source.isEmpty() || !std::isfinite(angle))
        return false;
    // The box of the pixels the renderer draws: the image's corners turned and scaled around
    // the hot spot as it draws them; the hot spot is the position's place in it. Sampling at
    // the pixel centres below decides which of them are solid.
    const double s = std::sin(static_cast<double>(angle * kDegToRad));
    const double c = std::cos(static_cast<double>(angle * kDegToRad));
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const double u : {0.0, static_cast<double>(source.width)})
        for (const double v : {0.0, static_cast<double>(source.height)}) {
            // Scaling comes before turning, and both are relative to the hot spot; the sampling
            // loop undoes them in the opposite order.
            const double dx = (u - source.xSpot) * scaleX, dy = (v - source.ySpot) * scaleY;
            const double x = c * dx + s * dy, y = c * dy - s * dx;
            minX = first ? x : std::min(minX, x), maxX = first ? x : std::max(maxX, x);
            minY = first ? y : std::min(minY, y), maxY = first ? y : std::max(maxY, y);
            first = false;
        }
    // The pixels whose centres lie inside.
    const int64_t left = truncate64(std::ceil(minX - 0.5)), top = truncate64(std::ceil(minY - 0.5));
    // Pixel p has its centre at p + 0.5. For minX = -2.3 and maxX = 4.6, left is -2 and the end is
    // 5, so the seven pixels -2 to 4 are kept.
    const int64_t w64 = truncate64(std::ceil(maxX - 0.5)) - left;
    const int64_t h64 = truncate64(std::ceil(maxY - 0.5)) - top;
    // A box thin enough to fall between pixel centres covers none of them.
    if (w64 < 1 || h64 < 1) return false;
    // The sides are tested before the product, which then cannot pass the 64-bit range.
    if (w64 > INT32_MAX || h64 > INT32_MAX || w64 * h64 > kMaxRotatedPixels) {
        LOG_ERROR("Collision mask of %lld x %lld pixels refused", static_cast<long long>(w64),
                  static_cast<long long>(h64));
        return false;
    }
    const auto w = static_cast<int32_t>(w64), h = static_cast<int32_t>(h64);
    const auto hx = clampToInt32(-left), hy = clampToInt32(-top);
    allocate(w, h);
    xSpot = hx;
    ySpot = hy;

    // Each mask pixel takes the source pixel under its centre, mapped back through the turn and
    // the scales around the hot spot as the renderer draws the image: mask pixel (x, y) covers
    // the drawn pixel at (x - xSpot, y - ySpot) from the position.
    const double invX = 1.0 / scaleX, invY = 1.0 / scaleY;
    const double limitX = source.width, limitY = source.height;
    for (int32_t y = 0; y < height; ++y) {
        const double dy = y + 0.5 - ySpot;
        uint16_t* words = mask.data() + static_cast<size_t>(y) * static_cast<size_t>(lineWidth);
        for (int32_t x = 0; x < width; x += 16) {
            // The last word of a row may hold fewer than 16 pixels; its remaining bits stay 0.
            const int32_t count = std::min(16, width - x);
            uint16_t word = 0;
            for (int32_t b = 0; b < count; ++b) {
                const double dx = x + b + 0.5 - xSpot;
                // Turns the offset back and then divides by the scale, the inverse of the corner
                // formula. Starting from each target pixel leaves no holes when the image is
                // enlarged.
                const double sx = source.xSpot + (c * dx - s * dy) * invX;
                const double sy = source.ySpot + (s * dx + c * dy) * invY;
                // Compared as doubles before the cast, because truncation would turn -0.3 into 0
                // and count a point outside as the first column.
                if (sx >= 0 && sx < limitX && sy >= 0 && sy < limitY &&
                    source.testPoint(static_cast<int32_t>(sx), static_cast<int32_t>(sy)))
                    word |= static_cast<uint16_t>(0x8000u >> b);
            }
            words[x >> 4] = word;
        }
    }
    findSolid();
    return true;
}

// Points outside the mask count as not solid, so callers need not clip.
bool CMask::testPoint(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return (wordAt(x, y) & (0x8000u >> (x & 15))) != 0;
}

// With a nonzero yBase and y >= 0, h is ignored and the test runs from y + yBase to the bottom of
// the mask: at height 32, yBase 10 and y 4 test rows 14 to 31. Sums are made in 64 bits, then
// clipped to the mask.
bool CMask::testRect(int32_t yBase, int32_t x, int32_t y, int32_t w, int32_t h) const {
    if (isEmpty()) return false;
    int64_t top = y;
    int64_t bottom = static_cast<int64_t>(y) + h;
    if (yBase != 0 && y >= 0) {
        top = static_cast<int64_t>(y) + yBase;
        bottom = height;
    }
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + w, width);
    top = std::max<int64_t>(top, 0);
    bottom = std::min<int64_t>(bottom, height);
    if (left >= right || top >= bottom) return false;  // also keeps the narrowing below exact
    return anyBitInRect(mask.data(), lineWidth, static_cast<int32_t>(left),
                        static_cast<int32_t>(top), static_cast<int32_t>(right),
                        static_cast<int32_t>(bottom));
}

// Right and bottom are exclusive, and the caller must have clipped the rectangle to the plane.
// Columns 5 to 39 use word 0 under 0x07FF, word 1 whole and word 2 under 0xFF00.
bool CMask::anyBitInRect(const uint16_t* plane, int32_t lineWidth, int32_t left, int32_t top,
                         int32_t right, int32_t bottom) {
    if (left >= right || top >= bottom) return false;
    const int32_t a = left >> 4;
    const int32_t b = (right - 1) >> 4;
    const uint16_t lm = leftMasks[left & 15];
    const uint16_t rm = rightMasks[((right - 1) & 15) + 1];
    for (int32_t y = top; y < bottom; ++y) {
        const uint16_t* words = plane + static_cast<size_t>(y) * static_cast<size_t>(lineWidth);
        // A rectangle within one word needs both edge masks at once; applied separately they would
        // let in pixels on either side.
        if (a == b) {
            if ((words[a] & lm & rm) != 0) return true;
            continue;
        }
        if ((words[a] & lm) != 0 || (words[b] & rm) != 0) return true;
        for (int32_t k = a + 1; k < b; ++k)
            if (words[k] != 0) return true;
    }
    return false;
}

// Tells whether two masks placed at (x1, y1) and (x2, y2) share a solid pixel. Each yBase skips
// that many top rows, and the first row kept then lies at the given y.
bool CMask::testBits(int32_t yBase1, int32_t x1, int32_t y1, const CMask& other, int32_t yBase2,
                     int32_t x2, int32_t y2) const {
    if (isEmpty() || other.isEmpty()) return false;
    // The right mask is the one further right; the other is the left one.
    const bool thisIsRight = x2 < x1;
    // Ordering the pair makes the distance between them zero or more, so only the left mask's
    // words need shifting.
    const CMask& left = thisIsRight ? other : *this;
    const CMask& right = thisIsRight ? *this : other;
    const int64_t lx = thisIsRight ? x2 : x1, ly = thisIsRight ? y2 : y1;
    const int64_t rx = thisIsRight ? x1 : x2, ry = thisIsRight ? y1 : y2;
    // A base at or beyond the height leaves no rows, and the row test below then returns false.
    const int64_t lBase = std::clamp(thisIsRight ? yBase2 : yBase1, 0, left.height);
    const int64_t rBase = std::clamp(thisIsRight ? yBase1 : yBase2, 0, right.height);

    // Past this point rx - lx is at least 0 and below the left width, so narrowing it to 32 bits
    // is exact.
    if (rx >= lx + left.width) return false;
    const int64_t top = std::max(ly, ry);
    const int64_t bottom = std::min(ly + left.height - lBase, ry + right.height - rBase);
    if (bottom <= top) return false;

    const int64_t overlap = std::min(lx + left.width - rx, static_cast<int64_t>(right.width));
    const auto words = static_cast<int32_t>((overlap + 15) / 16);
    const auto dx = static_cast<int32_t>(rx - lx);
    // At a distance of 20 pixels the right mask's word 0 meets the left row from word 1, shifted
    // by 4.
    const int32_t k0 = dx / 16;
    const int32_t shift = dx % 16;
    const auto lRow0 = static_cast<int32_t>(lBase + top - ly);
    const auto rRow0 = static_cast<int32_t>(rBase + top - ry);
    const auto rows = static_cast<int32_t>(bottom - top);
    for (int32_t r = 0; r < rows; ++r) {
        const uint16_t* lw = left.row(lRow0 + r);
        const uint16_t* rw = right.row(rRow0 + r);
        for (int32_t k = 0; k < words; ++k) {
            uint32_t bits = lw[k0 + k];
            if (shift != 0) {
                bits <<= shift;
                // The low bits come from the next word of the same row. After the last word there
                // is none, and reading on would bring in pixels of the following row.
                if (k0 + k + 1 < left.lineWidth) bits |= lw[k0 + k + 1] >> (16 - shift);
            }
            // No edge masks are applied here: the clear padding bits of both masks keep columns
            // beyond their widths from matching.
            if ((rw[k] & bits & 0xFFFFu) != 0) return true;
        }
    }
    return false;
}
