#pragma once
// 32-bit integer arithmetic that wraps as two's complement instead of overflowing, division and
// remainder that never trap, and the one conversion of doubles to 32-bit integers.

#include <cmath>
#include <cstdint>
#include <limits>

namespace intmath {

inline int32_t wrap(uint32_t v) {
    return static_cast<int32_t>(v);
}
inline int32_t wrapAdd(int32_t a, int32_t b) {
    return wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
    return wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) {
    return wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// The smallest integer negated stays itself.
inline int32_t wrapNeg(int32_t a) {
    return wrap(0u - static_cast<uint32_t>(a));
}

// Division truncating toward zero; 0 for a zero divisor; the smallest integer / -1 wraps to itself.
inline int32_t truncDiv(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return wrapNeg(a);
    return a / b;
}

// Remainder with the sign of the dividend; 0 for a zero divisor and for any value mod -1.
inline int32_t truncMod(int32_t a, int32_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}

// A double truncated toward zero; beyond the 32-bit range the nearest limit, NaN gives 0.
inline int32_t doubleToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace intmath
