/*
 * Checks how a CValue reads as another type and what the force calls leave behind, with the
 * emphasis on old text disappearing when a string becomes a number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "events/CValue.h"

namespace {

TEST(CValue, DoubleReadsAsIntegerTruncatedAndHeldInRange) {
    const struct {
        double x;
        int32_t n;
    } cases[] = {{2.7, 2},
                 {-2.7, -2},
                 {1e12, std::numeric_limits<int32_t>::max()},
                 {-1e12, std::numeric_limits<int32_t>::min()},
                 {std::nan(""), 0}};
    // The double goes straight into getInt, so truncation and the limits apply on read, without
    // changing the stored type.
    for (const auto& c : cases) EXPECT_EQ(CValue(c.x).getInt(), c.n) << c.x;
}

TEST(CValue, ForcingChangesTypeAndDropsText) {
    CValue v(std::string_view("text"));
    EXPECT_EQ(v.getInt(), 0);
    EXPECT_EQ(v.getDouble(), 0.0);
    // The earlier string must leave nothing behind: text reads empty, and the double reading
    // follows the new 5.
    v.forceInt(5);
    EXPECT_EQ(v.getType(), CValue::TYPE_INT);
    EXPECT_EQ(v.getString(), "");
    EXPECT_EQ(v.getDouble(), 5.0);
    v.forceValue(CValue(std::string_view("copy")));
    EXPECT_EQ(v.getType(), CValue::TYPE_STRING);
    EXPECT_EQ(v.getString(), "copy");
}

// An integer, a double and a string (whose text is freed) all become the image's integer.
TEST(CValue, ForcingLikeAnIntegerImageReadsAsThatInteger) {
    const CValue image(-7);
    CValue values[] = {CValue(3), CValue(2.5), CValue(std::string_view("text"))};
    // The reference matters, since forceIntLike rewrites each element in place.
    for (CValue& v : values) {
        v.forceIntLike(image);
        EXPECT_EQ(v.getType(), CValue::TYPE_INT);
        EXPECT_EQ(v.getInt(), -7);
        EXPECT_EQ(v.getDouble(), -7.0);
        EXPECT_EQ(v.getString(), "");
    }
}

}  // namespace
