// What the collision tests hit must be what the renderer draws: every pixel of a turned and
// scaled sprite is read back and compared with the point test and with the turned mask.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "SpriteFixture.h"
#include "graphics/CMask.h"

using namespace spritefixture;

namespace {

// Whether the centre of pixel (x, y) maps within 1/50 of a texel edge of the picture drawn
// at (32, 32) with its hot spot (2, 1): the GPU's interpolation may round such a sample either
// way, so the comparison leaves it out.
bool nearTexelEdge(float angle, float scaleX, float scaleY, int x, int y) {
    const double theta = angle * 0.017453292;
    const double c = std::cos(theta), s = std::sin(theta);
    const double dx = x + 0.5 - 32, dy = y + 0.5 - 32;
    const double u = 2 + (c * dx - s * dy) / scaleX, v = 1 + (s * dx + c * dy) / scaleY;
    auto near = [](double t) { return std::fabs(t - std::round(t)) < 0.02; };
    return near(u) || near(v);
}

struct SpriteHitReadBack : public RenderFixture, public SpriteFixture {
    void SetUp() override {
        RenderFixture::SetUp();
        // An uneven picture, so that a turn or a mirror by mistake shows.
        auto picture =
            colourImage({"########", "#.......", "#.####..", "#.#.....", "###....."}, 255, 0, 0);
        image = addImage(*picture, 2, 1);
    }
    bool drawn(int x, int y) {
        const Rgba p = pixel(x, y);
        return p.r > 230 && p.g < 30 && p.b < 30;
    }
    int16_t image = 0;
};

TEST_F(SpriteHitReadBack, PointAndMaskTestsHitTheDrawnPixels) {
    struct Case {
        float angle, scaleX, scaleY;
    };
    const Case cases[] = {{90, 1, 1},       {180, 1, 1}, {270, 1, 1}, {200, 2, 0.5f},
                          {33, 1.5f, 1.5f}, {135, 1, 2}, {-60, 3, 1}, {0, 2, 3}};
    CSprite* s = add(32, 32, image, 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "angle " << c.angle << " scale " << c.scaleX << " x " << c.scaleY);
        gen.modifSpriteEx(s, 32, 32, image, c.scaleX, c.scaleY, false, c.angle, false);
        renderer->clearToBackground(kBackgroundBGR);
        gen.spriteUpdate();
        gen.spriteDraw(*renderer);
        const CMask* mask = gen.getSpriteMask(s, -1, 0, s->sprAngle, s->sprScaleX, s->sprScaleY);
        ASSERT_NE(mask, nullptr);
        int drawnCount = 0, pointMisses = 0, maskMisses = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (nearTexelEdge(c.angle, c.scaleX, c.scaleY, x, y)) continue;
                const bool d = drawn(x, y);
                drawnCount += d ? 1 : 0;
                const bool point = gen.spriteCol_TestPoint(nullptr, -1, x, y, 0) == s;
                // The mask lies with its hot spot at the sprite's position.
                const bool inMask =
                    mask->testPoint(x - s->sprX + mask->xSpot, y - s->sprY + mask->ySpot);
                if (point != d) ++pointMisses;
                if (inMask != d) ++maskMisses;
            }
        EXPECT_GT(drawnCount, 0);
        EXPECT_EQ(pointMisses, 0);
        EXPECT_EQ(maskMisses, 0);
    }
}

}  // namespace
