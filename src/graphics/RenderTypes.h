#pragma once
// The small value types of drawing: vectors, points, rectangles, colours and the 3x3 matrix
// that every shader matrix is built from. Plain values; nothing here touches GL.

#include <array>
#include <cstdint>

#include "base/Saturating.h"

class CFile;

// Angle conversions with the runtime's own single-precision factors.
float degreesToRadians(float degrees);
// Results lie in [0, 360) for inputs in (-2π, 2π): a negative product gets 360 added.
float radiansToDegrees(float radians);

// A 2-vector of floats.
struct Vec2f {
    float x = 0;
    float y = 0;

    constexpr Vec2f() = default;
    constexpr Vec2f(float px, float py) : x(px), y(py) {}

    Vec2f operator+(const Vec2f& o) const { return {x + o.x, y + o.y}; }
    bool operator==(const Vec2f& o) const = default;

    // Euclidean distance from v to (px, py): differences in single precision, squares summed
    // in double precision, root in single precision.
    static float distance(const Vec2f& v, float px, float py);

    static const Vec2f zero;
    static const Vec2f one;
};
inline constexpr Vec2f Vec2f::zero{0, 0};
inline constexpr Vec2f Vec2f::one{1, 1};

// A 2-vector of 32-bit integers.
struct Vec2i {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Vec2i() = default;
    constexpr Vec2i(int32_t px, int32_t py) : x(px), y(py) {}
    // Each component truncated toward zero.
    Vec2i(float px, float py) : x(static_cast<int32_t>(px)), y(static_cast<int32_t>(py)) {}

    bool operator==(const Vec2i& o) const = default;

    static const Vec2i zero;
    static const Vec2i one;
};
inline constexpr Vec2i Vec2i::zero{0, 0};
inline constexpr Vec2i Vec2i::one{1, 1};

// A point of two integers.
struct CPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const CPoint& o) const = default;
};

// An integer rectangle. Right and bottom are exclusive for sizes, inclusive for intersects().
// Edges, sizes and the edges made from a position and a size stop at the 32-bit limits rather
// than overflow: a file or a game may put any value in them.
struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b)
        : left(l), top(t), right(r), bottom(b) {}
    static constexpr CRect fromXYWH(int32_t x, int32_t y, int32_t w, int32_t h) {
        return {x, y, saturating::add(x, w), saturating::add(y, h)};
    }

    int32_t width() const { return saturating::sub(right, left); }
    int32_t height() const { return saturating::sub(bottom, top); }
    bool isNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Moved by (dx, dy).
    CRect translated(int32_t dx, int32_t dy) const {
        return {saturating::add(left, dx), saturating::add(top, dy), saturating::add(right, dx),
                saturating::add(bottom, dy)};
    }
    bool operator==(const CRect& o) const = default;

    // Edges and corners that only touch count as intersecting.
    static bool intersects(const CRect& a, const CRect& b) {
        return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
    }

    // Reads left, top, right, bottom as four little-endian 32-bit integers.
    void load(CFile& file);
};

// A colour of four floats, normally 0..1. Integer colours are 0x00BBGGRR.
struct ColorRGBA {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    constexpr ColorRGBA() = default;
    constexpr ColorRGBA(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    // From 0x00BBGGRR, alpha 1.
    explicit ColorRGBA(int32_t bgr);

    bool operator==(const ColorRGBA& o) const = default;

    // 0xAABBGGRR, each channel times 255 truncated; alpha is not masked.
    uint32_t getColorAsInt() const;
    // The packed pixel of an image pixel format: 1 RGBA4444, 2 RGBA5551 and 4 RGB565 with
    // alpha bits left 0; every other format as getColorAsInt().
    uint32_t getPixelValueForFormat(int format) const;
    uint32_t getRGBA4444WithoutAlpha() const;
    // Colour channels divided by alpha; a zero alpha leaves the colour black.
    void unpremultiply();
};

// Four corner colours: a bilinear ramp, and as a whole the gradient program's 4x4 colour
// matrix (one column per corner, in field order).
struct GradientColor {
    ColorRGBA topLeft;
    ColorRGBA topRight;
    ColorRGBA bottomLeft;
    ColorRGBA bottomRight;

    constexpr GradientColor() = default;
    constexpr GradientColor(const ColorRGBA& tl, const ColorRGBA& tr, const ColorRGBA& bl,
                            const ColorRGBA& br)
        : topLeft(tl), topRight(tr), bottomLeft(bl), bottomRight(br) {}
    // One 0x00BBGGRR colour on all four corners, alpha 1.
    explicit GradientColor(int32_t bgr);
    // A left-to-right ramp when horizontal, else top-to-bottom; alpha 1.
    GradientColor(int32_t colour1, int32_t colour2, bool horizontal);

    // u left to right, v top to bottom, both 0..1.
    ColorRGBA interpolate(float u, float v) const;
    // The 16 floats of the colour matrix, corner by corner.
    std::array<float, 16> values() const;
};

// A 3x3 float matrix multiplying column vectors (x, y, 1). With rows (a b c), (d e f),
// (g h i) it is stored column by column (a, d, g, b, e, h, c, f, i) and uploaded in that
// order without transposition.
struct Mat3f {
    float a = 0, d = 0, g = 0;
    float b = 0, e = 0, h = 0;
    float c = 0, f = 0, i = 0;

    static Mat3f identity();
    static Mat3f zero();
    static Mat3f translationMatrix(float tx, float ty);
    // Maps the unit square onto the rectangle of that size whose hot spot lands on position.
    static Mat3f objectMatrix(const Vec2f& position, const Vec2f& size, const Vec2f& hotSpot);
    // T(position) · R(-angle) · S(scale) · T(-hotSpot) · S(size); a positive angle turns
    // counter-clockwise on a y-down screen.
    static Mat3f objectRotationMatrix(const Vec2f& position, const Vec2f& size, const Vec2f& scale,
                                      const Vec2f& hotSpot, float angle);
    // Maps a screen point back into the unscaled, unrotated image's pixels.
    static Mat3f inverseObjectRotationMatrix(float x, float y, float hotX, float hotY, float scaleX,
                                             float scaleY, float angle);
    static Vec2f transformPoint(const Mat3f& m, float x, float y);
    // Selects (x, y, w, h) of a texture whose rows run top-down.
    static Mat3f textureMatrix(float x, float y, float w, float h, float textureWidth,
                               float textureHeight);
    // Selects (x, y, w, h), measured from the top of a picture sourceHeight high, of a texture
    // whose rows run bottom-up.
    static Mat3f textureMatrixFlipped(float x, float y, float w, float h, float sourceHeight,
                                      float textureWidth, float textureHeight);
    // Pixel (x, y) top-left to (-1, +1), (x + w, y + h) to (+1, -1).
    static Mat3f orthogonalProjectionMatrix(int32_t x, int32_t y, int32_t w, int32_t h);
    // Mirrors a texture selection inside the same rectangle.
    static Mat3f flipTexCoord(const Mat3f& m, bool flipX, bool flipY);

    // Bitwise comparison of the nine entries (0.0 and -0.0 differ).
    bool operator!=(const Mat3f& o) const;
    bool operator==(const Mat3f& o) const { return !(*this != o); }

    // The nine entries in storage order.
    std::array<float, 9> values() const { return {a, d, g, b, e, h, c, f, i}; }
};
