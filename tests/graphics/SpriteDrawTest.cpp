/*
 * Draws sprites with a renderer and reads single pixels back to check what became visible. Most
 * tests add or change sprites, call tick and compare pixels inside and outside the places they
 * should cover. Changes reach the picture only through tick, which commits them before drawing;
 * pasting and drawSprite draw directly.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "SpriteFixture.h"

using namespace spritefixture;
using S = CSprite;

namespace {

constexpr Rgba kRedPixel{255, 0, 0, 255};
constexpr Rgba kBluePixel{0, 0, 255, 255};
// What a pixel reads where nothing covers the clear to kBackgroundBGR, so the two constants must
// name the same colour.
constexpr Rgba kBackground{200, 100, 50, 255};

struct SpriteDraw : public RenderFixture, public SpriteFixture {
    void SetUp() override {
        RenderFixture::SetUp();
        auto redImage = colourImage(maskfixture::solidRows(20, 20), 255, 0, 0);
        auto blueImage = colourImage(maskfixture::solidRows(20, 20), 0, 0, 255);
        red = addImage(*redImage);
        blue = addImage(*blueImage);
    }
    // The order matters: spriteClear drops deleted sprites, spriteUpdate commits pending values,
    // and spriteDraw then shows them.
    void tick() {
        renderer->clearToBackground(kBackgroundBGR);
        gen.spriteClear();
        gen.spriteUpdate();
        gen.spriteDraw(*renderer);
    }
    int16_t red = 0, blue = 0;
};

TEST_F(SpriteDraw, ListIsDrawnBackToFront) {
    CSprite* r = add(10, 10, red, 0, 1);
    CSprite* b = add(20, 20, blue, 0, 2);
    tick();
    // Red covers 10..29 and blue 20..39 on both axes, so (25, 25) is in both and shows whichever
    // is in front.
    expectPixel(15, 15, kRedPixel);
    expectPixel(25, 25, kBluePixel);
    expectPixel(45, 45, kBackground);
    EXPECT_EQ(r->sprFlags & S::SPR_CHANGED, 0);
    gen.moveSpriteToBack(b);
    tick();
    expectPixel(25, 25, kRedPixel);
    expectPixel(35, 35, kBluePixel);
}

TEST_F(SpriteDraw, HiddenInvisibleAndDeletedSpritesAreNotDrawn) {
    CSprite* hidden = add(0, 0, red, 0, 1);
    CSprite* faded = add(30, 0, red, 0, 1);
    CSprite* deleted = add(0, 30, red, 0, 1);
    gen.showSprite(hidden, false);
    // At 128 this blend makes the sprite invisible, so it is skipped though it stays in the list;
    // a parameter of 0 brings it back below.
    gen.modifSpriteEffect(faded, kInkBlend, 128, -1);
    gen.delSprite(deleted);
    tick();
    expectPixel(5, 5, kBackground);
    expectPixel(35, 5, kBackground);
    expectPixel(5, 35, kBackground);
    // Only the deleted sprite is gone; the hidden and the faded one still count.
    EXPECT_EQ(gen.getNSprites(), 2);
    gen.modifSpriteEffect(faded, kInkBlend, 0, -1);
    tick();
    expectPixel(35, 5, kRedPixel);
}

TEST_F(SpriteDraw, AngleAndScaleTurnAroundTheHotSpot) {
    auto bar = colourImage(maskfixture::solidRows(8, 4), 255, 0, 0);
    const int16_t handle = addImage(*bar, 0, 0);
    CSprite* s = add(32, 32, handle, 0, 1);
    gen.modifSpriteEx(s, 32, 32, handle, 1, 1, false, 90, false);
    tick();
    // Turned counter-clockwise: the bar points up from (32, 32).
    expectPixel(34, 27, kRedPixel);
    expectPixel(40, 34, kBackground);
    // Doubled, the 8 x 4 bar covers x 10..25 and y 50..57, so (25, 57) is its last pixel.
    gen.modifSpriteEx(s, 10, 50, handle, 2, 2, true, 0, false);
    tick();
    expectPixel(25, 57, kRedPixel);
    expectPixel(27, 50, kBackground);
    expectPixel(34, 27, kBackground);
}

TEST_F(SpriteDraw, EachLayerIsDrawnThroughItsScrolledTransform) {
    frame.layers[0]->xCoef = 0;
    frame.layers[1]->xCoef = 1;
    gen.setWindowPosition(10, 0);
    add(30, 40, red, 0, 1);
    add(30, 10, blue, 1, 1);
    tick();
    // Blue moves from x 30..49 to 20..39, which uncovers x 45. Red keeps 30..49, so x 25 stays
    // clear.
    expectPixel(22, 15, kBluePixel);  // layer 1 follows the window: 10 pixels left
    expectPixel(45, 15, kBackground);
    expectPixel(45, 45, kRedPixel);  // layer 0 stays
    expectPixel(25, 45, kBackground);
    // Layer 1 holds the frontmost sprite, and it is still the renderer's current layer after the
    // pass.
    ASSERT_NE(renderer->currentLayer(), nullptr);
    EXPECT_EQ(renderer->currentLayer()->getTransformMatrix(),
              frame.layers[1]->getTransformMatrix(CScreenTransform{}, 10, 0));
    // A new frame takes the old layers out of the renderer.
    gen.setFrame(nullptr);
    EXPECT_EQ(renderer->currentLayer(), nullptr);
}

TEST_F(SpriteDraw, OwnerDrawnSpritesDrawThemselvesAtTheirBox) {
    RecordingDrawable owner;
    owner.onDraw = [&](CRenderer* r, CSprite*, int x, int y) {
        gen.pasteSpriteEffect(*r, blue, x, y, 0, kInkImageAlpha, 0, -1);
    };
    CSprite* s = gen.addOwnerDrawSprite(5, 5, 25, 25, 0, 1, 0, 0, nullptr, &owner);
    tick();
    EXPECT_EQ(owner.draws, 1);
    expectPixel(6, 6, kBluePixel);
    gen.modifOwnerDrawSprite(s, 40, 40, 60, 60);
    tick();
    EXPECT_EQ(owner.lastX, 40);
    expectPixel(6, 6, kBackground);
    expectPixel(41, 41, kBluePixel);
    // Outside the pass the routine is called as it is.
    gen.drawSprite(s, *renderer);
    // Two ticks and this direct call make three.
    EXPECT_EQ(owner.draws, 3);
}

TEST_F(SpriteDraw, PastingHonoursTheHotSpotFlag) {
    auto image = colourImage(maskfixture::solidRows(4, 4), 255, 0, 0);
    const int16_t handle = addImage(*image, 2, 2);
    renderer->clearToBackground(kBackgroundBGR);
    // With flag 1 the hot spot (2, 2) lands on (10, 10), so the image covers 8..11. Without it the
    // image would cover 10..13 and (12, 12) would be red.
    gen.pasteSpriteEffect(*renderer, handle, 10, 10, 1, kInkImageAlpha, 0, -1);
    gen.pasteSpriteEffect(*renderer, 999, 30, 30, 0, kInkImageAlpha, 0, -1);  // no such image
    expectPixel(8, 8, kRedPixel);
    expectPixel(12, 12, kBackground);
    expectPixel(31, 31, kBackground);
}

}  // namespace
