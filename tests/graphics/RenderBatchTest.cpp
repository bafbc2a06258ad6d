// Quads drawn through the batch: whatever breaks a batch (texture, program, blend state, ink
// colour) and whatever keeps one, overlapping quads land in the order they were drawn, with
// each quad's own ink.

#include "RenderFixture.h"

namespace {

constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kBlue = 0x0000FFFF;
constexpr uint32_t kGreen = 0x00FF00FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// One quad: which picture (0 red|blue halves, 1 green|white halves) in which ink.
struct Quad {
    int picture;
    int ink;
    int param;
};

// Three 24 x 24 quads at x = 0, 16 and 32 (each overlaps the previous one by 8 pixels), read
// back at x = 4 (the first alone), 20 (the second over the first), 36 (the third over the
// second) and 52 (the third's right half alone).
struct BatchCase {
    const char* name;
    Quad quads[3];
    Rgba expected[4];
};

constexpr Rgba kRedPixel{255, 0, 0, 255};
constexpr Rgba kBluePixel{0, 0, 255, 255};

const BatchCase kBatchCases[] = {
    {"oneBatchKeepsTheOrder",
     {{0, kInkCopy, -1}, {0, kInkCopy, -1}, {0, kInkCopy, -1}},
     {kRedPixel, kRedPixel, kRedPixel, kBluePixel}},
    {"textureChange",
     {{0, kInkCopy, -1}, {1, kInkCopy, -1}, {0, kInkCopy, -1}},
     {kRedPixel, {0, 255, 0, 255}, kRedPixel, kBluePixel}},
    // Copy and invert have programs of their own.
    {"programChange",
     {{0, kInkCopy, -1}, {0, kInkInvert, -1}, {0, kInkCopy, -1}},
     {kRedPixel, {0, 255, 255, 255}, kRedPixel, kBluePixel}},
    // The added red lands on the first quad's blue; the third is alpha-blended again.
    {"blendChange",
     {{0, kInkCopy, -1}, {0, kInkAdd, -1}, {0, kInkCopy, -1}},
     {kRedPixel, {255, 0, 255, 255}, kRedPixel, kBluePixel}},
    // Half-transparent quads around an opaque one: the colour is a uniform of the batch.
    {"colourChange",
     {{0, kInkBlend, 64}, {0, kInkCopy, -1}, {0, kInkBlend, 64}},
     {{228, 50, 25, 255}, kRedPixel, {128, 0, 128, 255}, {100, 50, 153, 255}}},
    // Bitwise inks share a program; the operation is part of the batch.
    {"bitwiseOperationChange",
     {{0, kInkXor, -1}, {0, kInkOr, -1}, {0, kInkXor, -1}},
     {{0, 255, 255, 255}, {255, 255, 255, 255}, {0, 255, 255, 255}, {255, 255, 0, 255}}},
};

class RenderBatch : public RenderFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override { open(GetParam()); }
};

TEST_P(RenderBatch, OverlapsKeepTheDrawingOrderAcrossBreaks) {
    PixelTexture redBlue(2, 1, PixelTexture::halves(2, 1, kRed, kBlue));
    PixelTexture greenWhite(2, 1, PixelTexture::halves(2, 1, kGreen, kWhite));
    PixelTexture* pictures[2] = {&redBlue, &greenWhite};
    for (const BatchCase& c : kBatchCases) {
        SCOPED_TRACE(c.name);
        renderer->clearToBackground(kBackgroundBGR);
        for (int k = 0; k < 3; ++k) {
            const Quad& q = c.quads[k];
            renderer->renderImage(pictures[q.picture], 16 * k, 0, 24, 24, q.ink, q.param);
        }
        for (int k = 0; k < 4; ++k) expectPixel(4 + 16 * k, 12, c.expected[k]);
    }
}

// A batch still waiting when the clip changes is drawn first, without the new clip.
TEST_P(RenderBatch, PendingQuadsLandBeforeTheClipChanges) {
    PixelTexture red(1, 1, PixelTexture::solid(1, 1, kRed));
    renderer->renderImage(&red, 0, 0, 64, 64, kInkCopy, -1);
    renderer->setClip(0, 0, 8, 8);
    renderer->resetClip();
    expectPixel(32, 32, kRedPixel);
}

// The copy program comes with the renderer; each other program is compiled on its first draw,
// once.
TEST_P(RenderBatch, ProgramsCompileWhenFirstUsed) {
    EXPECT_EQ(renderer->compiledProgramCount(), 1);
    PixelTexture red(1, 1, PixelTexture::solid(1, 1, kRed));
    renderer->renderImage(&red, 0, 0, 8, 8, kInkCopy, -1);
    EXPECT_EQ(renderer->compiledProgramCount(), 1);
    renderer->renderImage(&red, 8, 0, 8, 8, kInkInvert, -1);
    renderer->renderImage(&red, 16, 0, 8, 8, kInkInvert, -1);
    EXPECT_EQ(renderer->compiledProgramCount(), 2);
    expectPixel(20, 4, {0, 255, 255, 255});
}

INSTANTIATE_TEST_SUITE_P(Dialects, RenderBatch, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? std::string("ES2") : std::string("ES3");
                         });

}  // namespace
