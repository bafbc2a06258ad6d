// Rectangles, sprite boxes, collision-mask edges and image infos with positions and sizes at
// the 32-bit limits: computed without overflow (the test build traps on any), each edge kept at
// the nearest limit, and the plain values unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "SpriteFixture.h"
#include "base/Saturating.h"
#include "graphics/CColMask.h"
#include "graphics/RenderTypes.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kNear = 0x7FFF0000;

TEST(BoundaryArithmetic, SumsAndDifferencesStopAtTheLimits) {
    struct Case {
        int32_t a, b, sum, difference;
    };
    const Case cases[] = {
        {kMax, 1, kMax, kMax - 1},      {kMin, -1, kMin, kMin + 1}, {kMax, kMax, kMax, 0},
        {kMin, kMin, kMin, 0},          {kMax, kMin, -1, kMax},     {kMin, kMax, -1, kMin},
        {kNear, kNear, kMax, 0},        {-kNear, kNear, 0, kMin},   {kMax - 1, 1, kMax, kMax - 2},
        {kMin + 1, -1, kMin, kMin + 2}, {100, -30, 70, 130},        {0, kMin, kMin, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(saturating::add(c.a, c.b), c.sum);
        EXPECT_EQ(saturating::sub(c.a, c.b), c.difference);
    }
}

// The box of a size with its hot spot at a position: each edge the 64-bit sum kept at the
// nearest limit, whether the 32-bit sums overflow on the first, second or no step.
TEST(BoundaryArithmetic, BoxEdgesStopAtTheLimits) {
    const int32_t positions[] = {kMax, kMin, kMax - 9, kMin + 9, kNear, -kNear, 0, 17};
    const int32_t spots[] = {0, 3, -7, kMax, kMin, 40000};
    const int32_t sizes[] = {0, 10, kMax, 70000};
    for (int32_t x : positions)
        for (int32_t y : positions)
            for (int32_t spot : spots)
                for (int32_t size : sizes) {
                    SCOPED_TRACE(testing::Message()
                                 << x << ", " << y << " spot " << spot << " size " << size);
                    const saturating::Edges e = saturating::boxEdges(x, y, spot, 3, size, 5);
                    const int64_t left = int64_t{x} - spot, top = int64_t{y} - 3;
                    EXPECT_EQ(e.left, saturating::toInt32(left));
                    EXPECT_EQ(e.right, saturating::toInt32(left + size));
                    EXPECT_EQ(e.top, saturating::toInt32(top));
                    EXPECT_EQ(e.bottom, saturating::toInt32(top + 5));
                }
}

TEST(BoundaryArithmetic, RectanglesFromPositionsAndSizesAtTheLimits) {
    struct Case {
        int32_t x, y, w, h;
        CRect expected;
        int32_t width, height;
    };
    const Case cases[] = {
        {3, 4, 10, 20, {3, 4, 13, 24}, 10, 20},  // plain values are unchanged
        {kMax, kMax, 1, 1, {kMax, kMax, kMax, kMax}, 0, 0},
        {kMax - 1, kMax - 1, 1, 1, {kMax - 1, kMax - 1, kMax, kMax}, 1, 1},
        {kMin, kMin, -1, -1, {kMin, kMin, kMin, kMin}, 0, 0},
        {kMin, kMin + 1, kMax, kMax, {kMin, kMin + 1, -1, 0}, kMax, kMax},
        {kNear, -kNear, kNear, -kNear, {kNear, -kNear, kMax, kMin}, kMax - kNear, kMin + kNear},
        {-kNear, 0, kMax, kMin, {-kNear, 0, kMax - kNear, kMin}, kMax, kMin},
        {kMin, 0, kMin, kMax, {kMin, 0, kMin, kMax}, 0, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << ", " << c.h);
        const CRect r = CRect::fromXYWH(c.x, c.y, c.w, c.h);
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(r.width(), c.width);
        EXPECT_EQ(r.height(), c.height);
    }
    // Edges at both ends: the true size does not fit, the nearest limit stands for it.
    EXPECT_EQ(CRect(kMin, kMin, kMax, kMax).width(), kMax);
    EXPECT_EQ(CRect(kMax, kMax, kMin, kMin).height(), kMin);
    EXPECT_EQ(CRect(-kNear, 0, kNear, 0).width(), kMax);
    EXPECT_EQ(CRect(1, 2, 3, 4).translated(kMax, kMin), CRect(kMax, kMin + 2, kMax, kMin + 4));
    EXPECT_EQ(CRect(-5, -6, 7, 8).translated(10, -10), CRect(5, -16, 17, -2));
}

// An 8 × 8 sprite with its hot spot at (2, 3), plain, scaled and turned: at any position its box
// is the box it has at (0, 0) moved there, each edge kept at the nearest limit.
TEST(BoundaryArithmetic, SpriteBoxesAtTheLimits) {
    spritefixture::SpriteFixture f;
    const int16_t image = f.addImage(std::vector<std::string>(8, "########"), 2, 3);
    auto boxAt = [&](int32_t x, int32_t y, float angle, float scale) {
        CSprite* s = f.add(x, y, image, 0, 1);
        if (angle != 0 || scale != 1)
            f.gen.modifSpriteEx(s, x, y, image, scale, scale, false, angle, false);
        const CRect box(s->sprX1new, s->sprY1new, s->sprX2new, s->sprY2new);
        f.gen.delSprite(s);
        return box;
    };
    EXPECT_EQ(boxAt(100, 50, 0, 1), CRect(98, 47, 106, 55));
    const struct {
        float angle, scale;
    } shapes[] = {{0, 1}, {0, 2}, {0, 0.5f}, {90, 1}, {180, 1}, {270, 2}, {45, 1}, {30, 1.5f}};
    const int32_t positions[] = {kMax, kMin, kMax - 1, kMin + 1, kNear, -kNear, 0};
    for (const auto& shape : shapes) {
        const CRect origin = boxAt(0, 0, shape.angle, shape.scale);
        for (int32_t x : positions)
            for (int32_t y : positions) {
                SCOPED_TRACE(testing::Message()
                             << x << ", " << y << " at " << shape.angle << "° × " << shape.scale);
                const CRect expected(saturating::toInt32(int64_t{x} + origin.left),
                                     saturating::toInt32(int64_t{y} + origin.top),
                                     saturating::toInt32(int64_t{x} + origin.right),
                                     saturating::toInt32(int64_t{y} + origin.bottom));
                EXPECT_EQ(boxAt(x, y, shape.angle, shape.scale), expected);
            }
    }
}

// The box of a plain sprite (neither scaled nor turned) is the position minus the hot spot,
// plus the size. The general path gives an axis that it does not scale the same edges: the
// plain box's left and right edges are those of the box scaled only vertically, its top and
// bottom those of the box scaled only horizontally, for hot spots inside, on and outside the
// image and positions at the limits.
TEST(BoundaryArithmetic, PlainSpriteBoxesMatchTheGeneralPath) {
    spritefixture::SpriteFixture f;
    const std::vector<std::string> rows(6, "##########");  // 10 x 6
    constexpr int16_t kSpotMax = std::numeric_limits<int16_t>::max();
    constexpr int16_t kSpotMin = std::numeric_limits<int16_t>::min();
    const struct {
        int16_t x, y;
    } spots[] = {{0, 0}, {2, 3}, {10, 6}, {-4, -7}, {kSpotMax, kSpotMin}, {kSpotMin, kSpotMax}};
    const int32_t positions[] = {kMax, kMin, kMax - 9, kMin + 9, kNear, -kNear, 0, 17};
    auto boxOf = [&](int16_t image, int32_t x, int32_t y, float scaleX, float scaleY) {
        CSprite* s = f.add(0, 0, image, 0, 1);
        f.gen.modifSpriteEx(s, x, y, image, scaleX, scaleY, false, 0, false);
        const CRect box(s->sprX1new, s->sprY1new, s->sprX2new, s->sprY2new);
        f.gen.delSprite(s);
        return box;
    };
    for (const auto& spot : spots) {
        const int16_t image = f.addImage(rows, spot.x, spot.y);
        for (int32_t x : positions)
            for (int32_t y : positions) {
                SCOPED_TRACE(testing::Message()
                             << "spot " << spot.x << ", " << spot.y << " at " << x << ", " << y);
                const CRect plain = boxOf(image, x, y, 1, 1);
                const int64_t left = int64_t{x} - spot.x, top = int64_t{y} - spot.y;
                EXPECT_EQ(plain,
                          CRect(saturating::toInt32(left), saturating::toInt32(top),
                                saturating::toInt32(left + 10), saturating::toInt32(top + 6)));
                const CRect tall = boxOf(image, x, y, 1, 2), wide = boxOf(image, x, y, 2, 1);
                EXPECT_EQ(plain.left, tall.left);
                EXPECT_EQ(plain.right, tall.right);
                EXPECT_EQ(plain.top, wide.top);
                EXPECT_EQ(plain.bottom, wide.bottom);
            }
    }
}

TEST(BoundaryArithmetic, CollisionMaskEdgesAtTheLimits) {
    for (int32_t end : {kMin, kMin + 1, 0, kNear, kMax}) {
        SCOPED_TRACE(end);
        const auto mask = CColMask::create(-64, -16, end, end, 0);
        EXPECT_EQ(mask->mX2, end == kMin ? kMin : end - 1);
        EXPECT_EQ(mask->mY2, end == kMin ? kMin : end - 1);
        EXPECT_GE(mask->width, 0);
    }
}

}  // namespace
