#pragma once
// Conversions that saturate instead of overflowing: doubles to 64- and 32-bit integers
// (truncated or rounded, NaN gives 0, beyond the range the nearest limit) and 64-bit integers
// narrowed to 32 bits, and sums and differences of 32-bit integers. Routines that turn computed
// numbers into integers, and the arithmetic on positions, sizes and rectangles that a file or a
// game sets, go through these.

#include <cmath>
#include <cstdint>
#include <limits>

namespace saturating {

// Truncated toward zero.
inline int64_t toInt64(double v) {
    if (std::isnan(v)) return 0;
    // 2^63 is exact as a double; every double below it converts without overflow.
    if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// Rounded to the nearest integer, halves away from zero.
inline int64_t roundToInt64(double v) {
    return toInt64(std::round(v));
}

constexpr int32_t toInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// a + b and a - b, kept at the nearest 32-bit limit. Inside the range they are the plain sum and
// difference, with one overflow test: a sum overflows only toward b's side, a difference only
// away from it.
constexpr int32_t add(int32_t a, int32_t b) {
    int32_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}
constexpr int32_t sub(int32_t a, int32_t b) {
    int32_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

// Truncated toward zero, then narrowed.
inline int32_t toInt32(double v) {
    return toInt32(toInt64(v));
}

// The edges of a box of width w and height h whose hot spot (hx, hy) is at (x, y): x - hx and
// y - hy, plus the size, each summed in 64 bits and kept at the nearest 32-bit limit. Most boxes
// are far from the limits, where four 32-bit sums that do not overflow give the same edges; the
// tick asks for one box per moving object, so that case stays short.
struct Edges {
    int32_t left, top, right, bottom;
};
[[gnu::noinline]] inline Edges boxEdgesNearLimits(int32_t x, int32_t y, int32_t hx, int32_t hy,
                                                  int32_t w, int32_t h) {
    const int64_t left = int64_t{x} - hx, top = int64_t{y} - hy;
    return {toInt32(left), toInt32(top), toInt32(left + w), toInt32(top + h)};
}
// The edges as four 32-bit sums; false, e left unspecified, when one of them overflows. For a
// caller that keeps the near-limits case out of its own path.
[[gnu::always_inline]] inline bool boxEdgesFit(int32_t x, int32_t y, int32_t hx, int32_t hy,
                                               int32_t w, int32_t h, Edges& e) {
    return !__builtin_sub_overflow(x, hx, &e.left) && !__builtin_sub_overflow(y, hy, &e.top) &&
           !__builtin_add_overflow(e.left, w, &e.right) &&
           !__builtin_add_overflow(e.top, h, &e.bottom);
}
[[gnu::always_inline]] inline Edges boxEdges(int32_t x, int32_t y, int32_t hx, int32_t hy,
                                             int32_t w, int32_t h) {
    Edges e{};
    if (boxEdgesFit(x, y, hx, hy, w, h, e)) return e;
    return boxEdgesNearLimits(x, y, hx, hy, w, h);
}

}  // namespace saturating
