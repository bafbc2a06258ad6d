/*
 * Checks the value types behind drawing, mostly without a GL context: angles, rectangles, colours,
 * matrices, vectors and the growing array used as a stack. Matrices are tested by sending points
 * through them, so the results show the coordinate rules directly: screen y grows downwards and
 * texture coordinates are fractions of the storage size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PxtWriter.h"
#include "base/CFile.h"
#include "graphics/Array.h"
#include "graphics/CTexture.h"
#include "graphics/RenderTypes.h"

namespace {

// A negative angle is wrapped by a full turn: -90 degrees becomes 270.
TEST(RenderTypes, RadiansToDegreesStaysPositive) {
    EXPECT_NEAR(radiansToDegrees(-static_cast<float>(M_PI) / 2), 270.0f, 1e-3);
    EXPECT_EQ(radiansToDegrees(0), 0.0f);
    EXPECT_NEAR(degreesToRadians(180), static_cast<float>(M_PI), 1e-6);
}

// Edges count as inside, so sharing the corner (10, 10) is an intersection, while a gap of one is
// not. A null rectangle is not the same as one without area: a width of zero with height 1 is not
// null.
TEST(RenderTypes, RectanglesThatTouchIntersect) {
    EXPECT_TRUE(CRect::intersects({0, 0, 10, 10}, {10, 10, 20, 20}));
    EXPECT_FALSE(CRect::intersects({0, 0, 10, 10}, {11, 0, 20, 10}));
    EXPECT_FALSE(CRect(0, 0, 0, 1).isNull());
    EXPECT_TRUE(CRect().isNull());
    EXPECT_EQ(CRect::fromXYWH(3, 4, 10, 20), CRect(3, 4, 13, 24));
    EXPECT_EQ(CRect::fromXYWH(3, 4, 10, 20).height(), 20);
}

TEST(RenderTypes, RectLoadsFourLittleEndianIntegers) {
    ByteWriter w;
    // The -1 checks that the sign survives, and 70000 that more than 16 bits are read.
    for (int32_t v : {-1, 2, 300, 70000}) w.i32(v);
    CFile file = CFile::initWithNSData(w.bytes);
    CRect r;
    r.load(file);
    EXPECT_EQ(r, CRect(-1, 2, 300, 70000));
    EXPECT_FALSE(file.hasError());
}

TEST(RenderTypes, GradientCornersInterpolateExactly) {
    const GradientColor g({1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.25f, 0.5f, 0.75f, 0.5f});
    EXPECT_EQ(g.interpolate(0, 0), g.topLeft);
    EXPECT_EQ(g.interpolate(1, 1), g.bottomRight);
    // The flag chooses the direction: true runs from left to right, so both left corners take the
    // first colour; false runs from top to bottom.
    const GradientColor horizontal(0x0000FF, 0xFF0000, true);
    EXPECT_EQ(horizontal.bottomLeft, ColorRGBA(0x0000FF));
    EXPECT_EQ(horizontal.topRight, ColorRGBA(0xFF0000));
    const GradientColor vertical(0x0000FF, 0xFF0000, false);
    EXPECT_EQ(vertical.topRight, ColorRGBA(0x0000FF));
    EXPECT_EQ(vertical.bottomLeft, ColorRGBA(0xFF0000));
}

// Opaque white leaves the low four bits clear in format 1 and the lowest bit clear in format 2.
// The last check shows that a packed colour with a zero top byte comes back opaque.
TEST(RenderTypes, PackedPixelsOfOpaqueWhite) {
    const ColorRGBA white(1, 1, 1, 1);
    EXPECT_EQ(white.getPixelValueForFormat(1), 0xFFF0u);
    EXPECT_EQ(white.getPixelValueForFormat(2), 0xFFFEu);
    EXPECT_EQ(white.getPixelValueForFormat(4), 0xFFFFu);
    EXPECT_EQ(white.getPixelValueForFormat(0), 0xFFFFFFFFu);
    EXPECT_EQ(ColorRGBA(0x00336699).getColorAsInt(), 0xFF336699u);
}

// Each colour channel is divided by alpha, 0.25 / 0.5 = 0.5, and alpha itself stays. Zero alpha
// must give black instead of a division by zero.
TEST(RenderTypes, UnpremultiplyByZeroAlphaGivesBlack) {
    ColorRGBA c(0.5f, 0.25f, 0.1f, 0);
    c.unpremultiply();
    EXPECT_EQ(c, ColorRGBA(0, 0, 0, 0));
    ColorRGBA half(0.25f, 0.5f, 0, 0.5f);
    half.unpremultiply();
    EXPECT_EQ(half, ColorRGBA(0.5f, 1, 0, 0.5f));
}

// With y growing downwards, a quarter turn takes the point one to the right of (50, 50) to one
// above it, (50, 49).
TEST(RenderTypes, PositiveAngleTurnsUpwardsOnScreen) {
    const Mat3f m = Mat3f::objectRotationMatrix({50, 50}, {1, 1}, {1, 1}, {0, 0}, 90);
    const Vec2f p = Mat3f::transformPoint(m, 1, 0);
    EXPECT_NEAR(p.x, 50, 1e-4);
    EXPECT_NEAR(p.y, 49, 1e-4);
}

// The forward matrix takes the unit square to the screen and the inverse takes the screen to image
// pixels, not back to the unit square. With a 20 x 10 image, (0.25, 0.75) must return as (5, 7.5).
// Uneven scales and hot spots away from the corner reveal steps undone in the wrong order.
TEST(RenderTypes, InverseRotationLeadsBackToImagePixels) {
    struct Case {
        float angle, scaleX, scaleY, hotX, hotY;
    };
    const Case cases[] = {
        {0, 1, 1, 0, 0}, {30, 2, 0.5f, 4, 3}, {-135, 1.5f, 3, 10, 2}, {270, 1, 1, 8, 8}};
    const Vec2f size{20, 10};
    for (const Case& c : cases) {
        const Mat3f forward = Mat3f::objectRotationMatrix({100, 60}, size, {c.scaleX, c.scaleY},
                                                          {c.hotX, c.hotY}, c.angle);
        const Mat3f back = Mat3f::inverseObjectRotationMatrix(100, 60, c.hotX, c.hotY, c.scaleX,
                                                              c.scaleY, c.angle);
        for (const Vec2f uv : {Vec2f{0, 0}, Vec2f{1, 0}, Vec2f{0.25f, 0.75f}, Vec2f{1, 1}}) {
            const Vec2f screen = Mat3f::transformPoint(forward, uv.x, uv.y);
            const Vec2f image = Mat3f::transformPoint(back, screen.x, screen.y);
            EXPECT_NEAR(image.x, uv.x * size.x, 1e-3) << c.angle;
            EXPECT_NEAR(image.y, uv.y * size.y, 1e-3) << c.angle;
        }
    }
}

// Clip space has y upwards, so the top of the picture maps to +1 and the bottom to -1.
TEST(RenderTypes, ProjectionMapsPictureCornersToClipSpace) {
    const Mat3f p = Mat3f::orthogonalProjectionMatrix(0, 0, 200, 100);
    const Vec2f topLeft = Mat3f::transformPoint(p, 0, 0);
    const Vec2f bottomRight = Mat3f::transformPoint(p, 200, 100);
    EXPECT_FLOAT_EQ(topLeft.x, -1);
    EXPECT_FLOAT_EQ(topLeft.y, 1);
    EXPECT_FLOAT_EQ(bottomRight.x, 1);
    EXPECT_FLOAT_EQ(bottomRight.y, -1);
}

// -0.0f equals 0.0f as a number but differs in its sign bit, so the matrices count as different.
TEST(RenderTypes, MatrixComparisonIsBitwise) {
    Mat3f a = Mat3f::zero();
    Mat3f b = Mat3f::zero();
    b.c = -0.0f;
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(Mat3f::identity() != Mat3f::identity());
}

// The selection covers x from 2 to 10 and y from 4 to 12 of 16. Flipping swaps the x ends within
// that range, 10/16 to 2/16, and leaves y alone.
TEST(RenderTypes, FlipMirrorsInsideTheSameSelection) {
    const Mat3f m = Mat3f::textureMatrix(2, 4, 8, 8, 16, 16);
    const Mat3f f = Mat3f::flipTexCoord(m, true, false);
    const Vec2f start = Mat3f::transformPoint(f, 0, 0);
    const Vec2f end = Mat3f::transformPoint(f, 1, 1);
    EXPECT_FLOAT_EQ(start.x, 10.0f / 16);
    EXPECT_FLOAT_EQ(end.x, 2.0f / 16);
    EXPECT_FLOAT_EQ(end.y, 12.0f / 16);
}

// Conversion drops the fraction towards zero: -2.7 gives -2, where rounding down would give -3.
TEST(RenderTypes, DistanceAndTruncatingVector) {
    EXPECT_FLOAT_EQ(Vec2f::distance({1, 1}, 4, 5), 5.0f);
    EXPECT_EQ(Vec2i(-2.7f, 3.9f), Vec2i(-2, 3));
}

TEST(RenderTypes, PowerOfTwo) {
    EXPECT_FALSE(CTexture::powerOfTwo(0));
    EXPECT_TRUE(CTexture::powerOfTwo(1));
    EXPECT_FALSE(CTexture::powerOfTwo(48));
    EXPECT_TRUE(CTexture::powerOfTwo(1024));
}

// Nine items exceed the eight inline places. After shrinking, the popped values 2, 1, 0 show that
// the items survived both moves.
TEST(RenderTargetArray, GrowsToTheHeapAndShrinksBack) {
    Array<int> stack;
    for (int k = 0; k < 9; ++k) stack.push(k);
    EXPECT_FALSE(stack.isInline());
    EXPECT_EQ(stack.capacity(), 16u);
    while (stack.size() > 3) stack.pop();
    EXPECT_TRUE(stack.isInline());
    EXPECT_EQ(stack.capacity(), 8u);
    EXPECT_EQ(stack.pop(), 2);
    EXPECT_EQ(stack.pop(), 1);
    EXPECT_EQ(stack.pop(), 0);
    EXPECT_TRUE(stack.empty());
}

// 31 items are just under a quarter of 128, and the capacity is then 32, still on the heap side of
// the eight inline places.
TEST(RenderTargetArray, LargeStackShrinksToAQuarter) {
    Array<int> stack;
    for (int k = 0; k < 100; ++k) stack.push(k);
    EXPECT_EQ(stack.capacity(), 128u);
    while (stack.size() > 31) stack.pop();
    EXPECT_EQ(stack.capacity(), 32u);
    EXPECT_EQ(stack.back(), 30);
}

}  // namespace
