/*
 * Draws small pictures through CRenderer and reads single pixels back to see where they landed.
 * Most checks pair a pixel inside the expected area with one outside it, which must still show the
 * cleared background, and the two colour halves tell which way a picture was turned or mirrored.
 * The clip and the current layer are renderer state that lasts until it is reset, so the tests
 * reset it once the draw that needs it is done.
 */
#include <GLES3/gl3.h>

#include "RenderFixture.h"
#include "graphics/IRenderLayer.h"

namespace {

// Texture colours hold red in the top byte and alpha in the lowest. The colours given to gradients
// and lines below hold red in the lowest byte instead: red is 0xFF0000FF here and 0x0000FF there.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kBlue = 0x0000FFFF;
constexpr Rgba kRedPixel{255, 0, 0, 255};
constexpr Rgba kBluePixel{0, 0, 255, 255};
constexpr Rgba kBackground{200, 100, 50, 255};

using RenderDraw = RenderFixture;

TEST_F(RenderDraw, RotationTurnsCounterClockwiseAroundTheHotSpot) {
    PixelTexture image(4, 2, PixelTexture::halves(4, 2, kRed, kBlue));
    // 20x10 with its hot spot (top-left) at (32, 32), turned 90 degrees: its x axis points up.
    renderer->renderScaledRotatedImage(&image, 0, 0, 32, 32, 20, 10, 90, 1, 1, kInkCopy, -1);
    // With its y axis pointing right, the picture covers columns 32 to 41 and rows 12 to 31. Its
    // left half becomes the lower one: red in rows 22 to 31, blue in rows 12 to 21.
    expectPixel(37, 28, kRedPixel);
    expectPixel(37, 15, kBluePixel);
    expectPixel(47, 20, kBackground);
    expectPixel(27, 20, kBackground);
}

TEST_F(RenderDraw, ScaleGrowsAroundTheHotSpot) {
    PixelTexture image(4, 2, PixelTexture::halves(4, 2, kRed, kBlue));
    // 10x5 with the hot spot at its centre (5, 2) placed at (20, 20), scaled twice: 10..30, 15..25.
    renderer->renderScaledRotatedImage(&image, 5, 2, 20, 20, 10, 5, 0, 2, 2, kInkCopy, -1);
    expectPixel(11, 16, kRedPixel);
    expectPixel(28, 23, kBluePixel);
    expectPixel(31, 20, kBackground);
    expectPixel(20, 26, kBackground);
}

TEST_F(RenderDraw, ClipLimitsDrawingToTheRectangle) {
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    // Position and size, not two corners: 10 to 29 is open both ways, so (29, 29) is the last
    // pixel inside.
    renderer->setClip(10, 10, 20, 20);
    renderer->renderImage(&image, 0, 0, 64, 64, kInkCopy, -1);
    renderer->resetClip();
    expectPixel(15, 15, kRedPixel);
    expectPixel(29, 29, kRedPixel);
    expectPixel(5, 5, kBackground);
    expectPixel(31, 31, kBackground);
    expectPixel(15, 40, kBackground);
    // Cleared clip: the whole picture is drawn again.
    renderer->renderImage(&image, 0, 0, 64, 64, kInkCopy, -1);
    expectPixel(5, 5, kRedPixel);
}

TEST_F(RenderDraw, NegativeClipOriginKeepsTheWidth) {
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    // The part left of 0 is not taken off the width: columns 0 to 19 stay open, not 0 to 14, so
    // column 17 is drawn.
    renderer->setClip(-5, 0, 20, 64);
    renderer->renderImage(&image, 0, 0, 64, 64, kInkCopy, -1);
    renderer->resetClip();
    expectPixel(17, 5, kRedPixel);
    expectPixel(21, 5, kBackground);
}

TEST_F(RenderDraw, OriginOffsetMovesSubImagesOnScreenOnly) {
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kBlue));
    renderer->setOriginOffset(10, 20);
    renderer->renderSubImage(&image, 0, 0, 4, 4, 0, 0, 2, 2, kInkCopy, -1);
    renderer->renderImage(&image, 40, 40, 4, 4, kInkCopy, -1);
    expectPixel(11, 21, kBluePixel);
    expectPixel(1, 1, kBackground);
    expectPixel(41, 41, kBluePixel);
}

TEST_F(RenderDraw, TiledImageCutsTheLastColumn) {
    PixelTexture image(10, 10, PixelTexture::halves(10, 10, kRed, kBlue));
    renderer->renderTiledImage(&image, -25, 0, 37, 10, kInkCopy, -1, 1, 1, false, false);
    // A full tile at x = -5 shows its right half on screen, then 7 columns of the next one.
    expectPixel(2, 5, kBluePixel);
    // The tile starting at 5 is cut at -25 + 37 = 12, which leaves red in columns 5 to 9 and blue
    // in 10 and 11.
    expectPixel(7, 5, kRedPixel);
    expectPixel(11, 5, kBluePixel);
    expectPixel(13, 5, kBackground);
    expectPixel(5, 12, kBackground);
}

TEST_F(RenderDraw, TiledImageMirrorsEachTile) {
    PixelTexture image(10, 10, PixelTexture::halves(10, 10, kRed, kBlue));
    renderer->renderTiledImage(&image, 0, 0, 20, 10, kInkCopy, -1, 1, 1, true, false);
    expectPixel(2, 5, kBluePixel);
    expectPixel(8, 5, kRedPixel);
    expectPixel(12, 5, kBluePixel);
}

TEST_F(RenderDraw, TilesNarrowerThanAPixelDrawNothing) {
    PixelTexture image(10, 10, PixelTexture::solid(10, 10, kRed));
    // A tile is 10 * 0.05 = 0.5 pixel wide, so nothing is drawn however large the area is.
    renderer->renderTiledImage(&image, 0, 0, 64, 64, kInkCopy, -1, 0.05f, 1, false, false);
    expectPixel(0, 0, kBackground);
    expectPixel(32, 32, kBackground);
}

// A layer whose visible part is its first 20 columns and rows.
class SmallLayer : public IRenderLayer {
  public:
    Mat3f getTransformMatrix() const override { return Mat3f::translationMatrix(5, 0); }
    CRect getVisibleRect() const override { return {0, 0, 20, 20}; }
};

TEST_F(RenderDraw, LayerTransformMovesDrawing) {
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    SmallLayer layer;
    renderer->setCurrentLayer(&layer);
    renderer->renderImage(&image, 0, 0, 4, 4, kInkCopy, -1);
    // The layer is local to this test while the renderer belongs to the fixture, so it is detached
    // before it goes out of scope.
    renderer->setCurrentLayer(nullptr);
    expectPixel(2, 2, kBackground);
    expectPixel(7, 2, kRedPixel);
}

TEST_F(RenderDraw, PatternRepeatsAPowerOfTwoImage) {
    PixelTexture image(4, 4, PixelTexture::halves(4, 4, kRed, kBlue));
    renderer->renderPattern(&image, 0, 0, 16, 4, kInkCopy, -1);
    expectPixel(1, 1, kRedPixel);
    expectPixel(3, 1, kBluePixel);
    expectPixel(13, 1, kRedPixel);
    expectPixel(15, 1, kBluePixel);
    expectPixel(17, 1, kBackground);
    // Not a power of two: drawn as tiles.
    PixelTexture odd(6, 4, PixelTexture::halves(6, 4, kRed, kBlue));
    renderer->renderPattern(&odd, 0, 10, 12, 4, kInkCopy, -1);
    // The second tile starts at 6, with red in columns 6 to 8 and blue in 9 to 11.
    expectPixel(7, 11, kRedPixel);
    expectPixel(10, 11, kBluePixel);
}

TEST_F(RenderDraw, GradientSpreadsCornersAndTakesTheInkAlpha) {
    GradientColor ramp(0x0000FF, 0xFF0000, true);  // red to blue, left to right
    renderer->renderGradient(ramp, 0, 0, 64, 10, kInkCopy, -1);
    // Colours are taken at pixel centres: column 0 lies 0.5 / 64 along the ramp, about 2 of 255
    // away from pure red, which the tolerance of 6 allows.
    expectPixel(0, 5, kRedPixel, 6);
    expectPixel(63, 5, kBluePixel, 6);
    expectPixel(32, 5, {128, 0, 128, 255}, 6);

    GradientColor flat(0x000000);
    // A blend parameter of 64 means half transparent, so black over (200, 100, 50) gives (100, 50,
    // 25). The alpha is written into the caller's gradient, which still holds it after the call.
    renderer->renderGradient(flat, 0, 20, 10, 10, kInkBlend, 64);
    EXPECT_FLOAT_EQ(flat.bottomRight.a, 0.5f);
    expectPixel(5, 25, {100, 50, 25, 255});

    GradientColor coeff(0x000000);
    // The top byte of the parameter, 0xFF, gives the alpha of 1.0.
    renderer->renderGradient(coeff, 20, 20, 10, 10, kInkRGBACoeff, static_cast<int>(0xFF123456u));
    EXPECT_FLOAT_EQ(coeff.topLeft.a, 1.0f);
    expectPixel(25, 25, {0, 0, 0, 255});
}

TEST_F(RenderDraw, LineIsARotatedRectangle) {
    renderer->renderLine(0x0000FF, 10, 30, 50, 30, 4);
    expectPixel(30, 30, kRedPixel);
    expectPixel(30, 35, kBackground);
    expectPixel(55, 30, kBackground);
    renderer->renderLine(0xFF0000, 10, 10, 10, 50, 2);  // downwards
    expectPixel(10, 40, kBluePixel);
    expectPixel(14, 40, kBackground);
}

TEST_F(RenderDraw, DepthStencilFollowsTheDrawableSize) {
    // The drawable has to change first, because resizeFromLayer takes the new size from it.
    gl->resize(100, 80);
    ASSERT_TRUE(renderer->resizeFromLayer());
    EXPECT_EQ(renderer->backingWidth, 100);
    EXPECT_EQ(renderer->backingHeight, 80);
    // Drawing is limited to where every attachment has storage: past the first size too.
    renderer->clearToBackground(kBackgroundBGR);
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    renderer->renderImage(&image, 70, 66, 20, 10, kInkCopy, -1);
    expectPixel(80, 70, kRedPixel);
    GLint depthBits = 0;
    // Asks for the stencil size, not the depth, of the framebuffer now bound.
    glGetIntegerv(GL_STENCIL_BITS, &depthBits);
    EXPECT_EQ(depthBits, 8);
}

TEST_F(RenderDraw, PresentShowsThePictureAndKeepsIt) {
    renderer->present();
    EXPECT_EQ(gl->presentCount, 1);
    expectPixel(1, 1, kBackground);
}

}  // namespace

namespace {

// A texture whose upload makes no GL texture.
class FailingTexture : public PixelTexture {
  public:
    FailingTexture() : PixelTexture(2, 2, solid(2, 2, 0x0000FFFF)) {}
    // GL never hands out 0 as a texture name, so 0 can stand for failure.
    uint64_t uploadTexture() override { return 0; }
};

TEST_F(RenderDraw, TextureThatCannotUploadIsNotDrawn) {
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, 0xFF0000FF));
    renderer->renderImage(&image, 0, 0, 4, 4, kInkCopy, -1);
    // The red picture is drawn first, so a failed texture that fell back on the one last used
    // would leave red at (12, 12). A null texture must draw nothing either.
    FailingTexture failing;
    renderer->renderImage(&failing, 10, 10, 8, 8, kInkCopy, -1);
    renderer->renderImage(nullptr, 10, 10, 8, 8, kInkCopy, -1);
    renderer->renderTiledImage(&failing, 10, 10, 8, 8, kInkCopy, -1, 1, 1, false, false);
    expectPixel(12, 12, {200, 100, 50, 255});
}

}  // namespace
