/*
 * Converts angles and colours, and builds the matrices that place quads, select parts of textures
 * and project pixels to clip space. The builders start from an all-zero or identity matrix and
 * fill in only the entries they need; those that make a usable transform leave i at 1, so that the
 * offsets in c and f apply to points (x, y, 1). Colours enter as integers, are held and blended as
 * floats, and leave packed for a pixel format.
 */
#include "graphics/RenderTypes.h"

#include <bit>
#include <cmath>

#include "base/CFile.h"

namespace {

// The runtime's single-precision conversion factors.
constexpr float kDegToRad = 0.0174532942f;         // 0x3C8EFA36
// One step of float precision below kDegToRad. The rotation matrices use this one and
// degreesToRadians the other, so merging them would change the low bits of results.
constexpr float kRotationDegToRad = 0.017453292f;  // 0x3C8EFA35
constexpr float kRadToDeg = 57.2957764f;           // 0x42652EE0
constexpr float kByteToUnit = 0.00392157f;         // 0x3B808081

// Rounds to nearest with slightly less than a half: 0.5 at max 15 gives 7.99999 and so 7. Nothing
// is clamped, so a channel above 1 would spill into the neighbouring bits.
uint32_t packChannel(float channel, double max) {
    return static_cast<uint32_t>(static_cast<double>(channel) * max + 0.49999);
}

ColorRGBA lerp(const ColorRGBA& from, const ColorRGBA& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

}  // namespace

float degreesToRadians(float degrees) {
    return degrees * kDegToRad;
}

float radiansToDegrees(float radians) {
    float degrees = radians * kRadToDeg;
    if (degrees < 0) degrees += 360.0f;
    return degrees;
}

float Vec2f::distance(const Vec2f& v, float px, float py) {
    const float dx = v.x - px;
    const float dy = v.y - py;
    const double sum = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    return std::sqrt(static_cast<float>(sum));
}

void CRect::load(CFile& file) {
    left = file.readAInt();
    top = file.readAInt();
    right = file.readAInt();
    bottom = file.readAInt();
}

// The top byte is ignored: 0x000000FF is opaque red.
ColorRGBA::ColorRGBA(int32_t bgr)
    : r(static_cast<float>(bgr & 0xFF) * kByteToUnit),
      g(static_cast<float>((bgr >> 8) & 0xFF) * kByteToUnit),
      b(static_cast<float>((bgr >> 16) & 0xFF) * kByteToUnit),
      a(1.0f) {}

uint32_t ColorRGBA::getColorAsInt() const {
    const auto channel = [](float v) {
        // Goes through a signed integer because converting a negative float straight to unsigned
        // is undefined. Values are not clamped: 1.01 becomes 257, which the mask wraps to 1.
        return static_cast<uint32_t>(static_cast<int32_t>(v * 255.0f));
    };
    return (channel(r) & 0xFF) | ((channel(g) & 0xFF) << 8) | ((channel(b) & 0xFF) << 16) |
           (channel(a) << 24);
}

uint32_t ColorRGBA::getRGBA4444WithoutAlpha() const {
    return (packChannel(r, 15) << 12) | (packChannel(g, 15) << 8) | (packChannel(b, 15) << 4);
}

uint32_t ColorRGBA::getPixelValueForFormat(int format) const {
    switch (format) {
        case 1:
            return getRGBA4444WithoutAlpha();
        case 2:
            // Bit 0 is the alpha bit and stays clear, so white packs to 0xFFFE; in format 4 green
            // has six bits and white is 0xFFFF.
            return (packChannel(r, 31) << 11) | (packChannel(g, 31) << 6) |
                   (packChannel(b, 31) << 1);
        case 4:
            return (packChannel(r, 31) << 11) | (packChannel(g, 63) << 5) | packChannel(b, 31);
        default:
            return getColorAsInt();
    }
}

void ColorRGBA::unpremultiply() {
    // Avoids a division by zero, which would put infinities or NaN in the channels.
    if (a == 0) {
        r = g = b = 0;
        return;
    }
    const float inverse = 1.0f / a;
    r *= inverse;
    g *= inverse;
    b *= inverse;
}

GradientColor::GradientColor(int32_t bgr)
    : topLeft(bgr), topRight(bgr), bottomLeft(bgr), bottomRight(bgr) {}

// Top left is colour1 and bottom right colour2 in both cases; the direction only decides the other
// two corners.
GradientColor::GradientColor(int32_t colour1, int32_t colour2, bool horizontal)
    : topLeft(colour1),
      topRight(horizontal ? colour2 : colour1),
      bottomLeft(horizontal ? colour1 : colour2),
      bottomRight(colour2) {}

// Blends along the top and bottom edges by u, then between those results by v; (0.5, 0.5) gives
// the mean of the four corners. Values outside 0..1 extrapolate.
ColorRGBA GradientColor::interpolate(float u, float v) const {
    return lerp(lerp(topLeft, topRight, u), lerp(bottomLeft, bottomRight, u), v);
}

std::array<float, 16> GradientColor::values() const {
    return {topLeft.r,     topLeft.g,     topLeft.b,     topLeft.a,    topRight.r,   topRight.g,
            topRight.b,    topRight.a,    bottomLeft.r,  bottomLeft.g, bottomLeft.b, bottomLeft.a,
            bottomRight.r, bottomRight.g, bottomRight.b, bottomRight.a};
}

Mat3f Mat3f::identity() {
    Mat3f m;
    m.a = m.e = m.i = 1;
    return m;
}

Mat3f Mat3f::zero() {
    return {};
}

Mat3f Mat3f::translationMatrix(float tx, float ty) {
    Mat3f m = identity();
    m.c = tx;
    m.f = ty;
    return m;
}

// Position (100, 50), size (32, 16) and hot spot (16, 8) cover (84, 42) to (116, 58).
Mat3f Mat3f::objectMatrix(const Vec2f& position, const Vec2f& size, const Vec2f& hotSpot) {
    Mat3f m;
    m.a = size.x;
    m.e = size.y;
    m.c = position.x - hotSpot.x;
    m.f = position.y - hotSpot.y;
    m.i = 1;
    return m;
}

Mat3f Mat3f::objectRotationMatrix(const Vec2f& position, const Vec2f& size, const Vec2f& scale,
                                  const Vec2f& hotSpot, float angle) {
    const float cs = std::cos(angle * kRotationDegToRad);
    // The sine carries the minus sign of the y-down screen. At 90 degrees cs is about 0 and sn is
    // -1, so the image's rightward axis (a, d) points up the screen. The offsets c and f below use
    // the same sine, which keeps the hot spot on position at every angle.
    const float sn = std::sin(-angle * kRotationDegToRad);
    Mat3f m;
    m.a = size.x * scale.x * cs;
    m.d = size.x * scale.x * sn;
    m.b = -size.y * scale.y * sn;
    m.e = size.y * scale.y * cs;
    m.c = position.x - hotSpot.x * scale.x * cs + hotSpot.y * scale.y * sn;
    m.f = position.y - hotSpot.y * scale.y * cs - hotSpot.x * scale.x * sn;
    m.i = 1;
    return m;
}

// Takes the rotation away first and the scale second, the reverse of objectRotationMatrix, so the
// angle is not negated here. Screen point (x, y) comes out as (hotX, hotY). Both scales are
// divisors and must not be zero.
Mat3f Mat3f::inverseObjectRotationMatrix(float x, float y, float hotX, float hotY, float scaleX,
                                         float scaleY, float angle) {
    const float theta = angle * kRotationDegToRad;
    const float cs = std::cos(theta);
    const float sn = std::sin(theta);
    Mat3f m;
    m.a = cs / scaleX;
    m.d = sn / scaleY;
    m.b = -sn / scaleX;
    m.e = cs / scaleY;
    m.c = (sn * y - cs * x) / scaleX + hotX;
    m.f = (-cs * y - sn * x) / scaleY + hotY;
    m.i = 1;
    return m;
}

Vec2f Mat3f::transformPoint(const Mat3f& m, float x, float y) {
    return {m.a * x + m.b * y + m.c, m.d * x + m.e * y + m.f};
}

Mat3f Mat3f::textureMatrix(float x, float y, float w, float h, float textureWidth,
                           float textureHeight) {
    Mat3f m;
    m.a = w / textureWidth;
    m.e = h / textureHeight;
    m.c = x / textureWidth;
    m.f = y / textureHeight;
    m.i = 1;
    return m;
}

// The negative e walks the rows backwards. With sourceHeight 100, y 10, h 20 and a texture 128
// high, v runs from 90/128 down to 70/128.
Mat3f Mat3f::textureMatrixFlipped(float x, float y, float w, float h, float sourceHeight,
                                  float textureWidth, float textureHeight) {
    Mat3f m;
    m.a = w / textureWidth;
    m.e = -h / textureHeight;
    m.c = x / textureWidth;
    m.f = (sourceHeight - y) / textureHeight;
    m.i = 1;
    return m;
}

Mat3f Mat3f::orthogonalProjectionMatrix(int32_t x, int32_t y, int32_t w, int32_t h) {
    const float l = static_cast<float>(x);
    // Added as floats, so a large x + w cannot overflow an integer. Width and height must not be
    // zero, since both spans are divisors below.
    const float r = static_cast<float>(x) + static_cast<float>(w);
    const float t = static_cast<float>(y);
    const float b = static_cast<float>(y) + static_cast<float>(h);
    Mat3f m;
    m.a = 2.0f / (r - l);
    m.e = 2.0f / (t - b);
    m.c = -(l + r) / (r - l);
    m.f = -(t + b) / (t - b);
    m.i = 1;
    return m;
}

// Negates the step and moves the start to the far edge: a 0.5 with c 0.25 becomes -0.5 with 0.75,
// the same range backwards. The entries b and d are not copied, so the input must be an unrotated
// selection.
Mat3f Mat3f::flipTexCoord(const Mat3f& m, bool flipX, bool flipY) {
    Mat3f out;
    out.a = flipX ? -m.a : m.a;
    out.e = flipY ? -m.e : m.e;
    out.c = m.c + m.a * (flipX ? 1.0f : 0.0f);
    out.f = m.f + m.e * (flipY ? 1.0f : 0.0f);
    out.i = 1;
    return out;
}

bool Mat3f::operator!=(const Mat3f& o) const {
    const auto mine = values();
    const auto theirs = o.values();
    for (size_t k = 0; k < mine.size(); ++k) {
        // Comparing bits also lets a matrix holding NaN equal its own copy, which float comparison
        // would not.
        if (std::bit_cast<uint32_t>(mine[k]) != std::bit_cast<uint32_t>(theirs[k])) return true;
    }
    return false;
}
