/*
 * Checks drawing into textures: a target is bound, drawn into, unbound and then drawn to the
 * screen like an image, where its pixels are read. Binding saves the renderer's current target on
 * a stack and unbinding restores it, so binds and unbinds must pair up in nested order. The tests
 * compare the renderer's own record of the target with the real GL bindings and viewport, since
 * both have to agree.
 */
#include <GLES3/gl3.h>

#include "RenderFixture.h"
#include "graphics/CRenderToTexture.h"
#include "graphics/IRenderLayer.h"

namespace {

constexpr uint32_t kRed = 0xFF0000FF;
constexpr Rgba kRedPixel{255, 0, 0, 255};
constexpr Rgba kGreenPixel{0, 255, 0, 255};
constexpr Rgba kBackground{200, 100, 50, 255};

using RenderTarget = RenderFixture;

// Framebuffer names are not negative, so -1 remains only if the query fails. The default asks for
// the draw binding; in ES 3 the read binding is separate.
GLint boundFramebuffer(GLenum which = GL_FRAMEBUFFER_BINDING) {
    GLint name = -1;
    glGetIntegerv(which, &name);
    return name;
}

TEST_F(RenderTarget, StorageSizes) {
    struct Case {
        int w, h;
        bool pot;
        int storageW, storageH;
    };
    // With pot set, each side rounds up to a power of two on its own: 300 to 512, 200 to 256, 10
    // to 16. Without it the storage is exactly the picture size.
    const Case cases[] = {
        {300, 200, true, 512, 256}, {10, 10, true, 16, 16}, {300, 200, false, 300, 200}};
    for (const Case& c : cases) {
        CRenderToTexture target(c.w, c.h, renderer.get(), true, c.pot);
        EXPECT_EQ(target.textureWidth, c.storageW);
        EXPECT_EQ(target.textureHeight, c.storageH);
        EXPECT_EQ(target.handle, -1);
        EXPECT_TRUE(target.hasTexture());
    }
}

// GL puts texture row 0 at the bottom, while pictures count from the top, so the matrix turns y
// round. The picture fills only part of the 512 x 256 storage: its top-left is (0, 200/256) and
// its bottom-right (300/512, 0).
TEST_F(RenderTarget, TextureMatrixIsFlipped) {
    CRenderToTexture target(300, 200, renderer.get(), true, true);
    const Vec2f origin = Mat3f::transformPoint(target.textureMatrix, 0, 0);
    const Vec2f corner = Mat3f::transformPoint(target.textureMatrix, 1, 1);
    EXPECT_FLOAT_EQ(origin.x, 0);
    EXPECT_FLOAT_EQ(origin.y, 200.0f / 256);
    EXPECT_FLOAT_EQ(corner.x, 300.0f / 512);
    EXPECT_FLOAT_EQ(corner.y, 0);
}

TEST_F(RenderTarget, DrawnIntoThenDrawnToTheScreen) {
    CRenderToTexture target(16, 16, renderer.get());
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    target.fillWithColor(0x00FF00);  // 0x00RRGGBB: green
    target.bindFrameBuffer();
    renderer->renderImage(&image, 0, 0, 8, 8, kInkCopy, -1);  // top-left quarter
    target.unbindFrameBuffer();
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(renderer->mainFramebuffer));

    // The red quarter lands at 20 to 28 on both axes. Probing to the right of it and below it
    // tells a correct picture from one that is mirrored or upside down.
    renderer->renderSubImage(&target, 20, 20, 16, 16, 0, 0, 16, 16, kInkCopy, -1);
    expectPixel(22, 22, kRedPixel);
    expectPixel(33, 22, kGreenPixel);
    expectPixel(22, 33, kGreenPixel);
    expectPixel(18, 18, kBackground);
    // The whole screen is drawn again after the unbind.
    renderer->renderImage(&image, 0, 50, 64, 14, kInkCopy, -1);
    expectPixel(60, 60, kRedPixel);
}

class ShiftedLayer : public IRenderLayer {
  public:
    // A shift other than zero makes restoring the old transform distinguishable from resetting it
    // to identity.
    Mat3f getTransformMatrix() const override { return Mat3f::translationMatrix(-3, 7); }
    CRect getVisibleRect() const override { return {0, 0, 64, 64}; }
};

// Nests two targets, so that the inner unbind must return to the outer target with its 32 x 16
// viewport, not to the screen. Binding also drops the current layer, and the last unbind has to
// bring it back.
TEST_F(RenderTarget, UnbindRestoresTargetViewportProjectionAndLayer) {
    ShiftedLayer layer;
    renderer->setCurrentLayer(&layer);
    const RenderTargetState before = renderer->currentTarget;
    CRenderToTexture outer(32, 16, renderer.get());
    CRenderToTexture inner(8, 8, renderer.get());
    outer.bindFrameBuffer();
    EXPECT_EQ(renderer->currentLayer(), nullptr);
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(outer.framebuffer));
    inner.bindFrameBufferWithOffset({2, 3});
    EXPECT_EQ(renderer->currentTarget.transformMatrix, Mat3f::translationMatrix(2, 3));
    inner.unbindFrameBuffer();
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(outer.framebuffer));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 16);
    outer.unbindFrameBuffer();

    const RenderTargetState& after = renderer->currentTarget;
    EXPECT_EQ(after.framebuffer, before.framebuffer);
    EXPECT_EQ(after.textureSize, before.textureSize);
    EXPECT_EQ(after.pictureSize, before.pictureSize);
    EXPECT_EQ(after.transformMatrix, before.transformMatrix);
    EXPECT_EQ(after.projectionMatrix, before.projectionMatrix);
    EXPECT_EQ(renderer->currentLayer(), &layer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 64);
    // The renderer holds a pointer to this local layer and outlives it, so the pointer is cleared
    // before the test returns.
    renderer->setCurrentLayer(nullptr);
}

// Eight entries fit before the stack grows, so the ninth push doubles the capacity to 16. Six pops
// leave three entries and the capacity is back to 8. The last pops balance the remaining pushes.
TEST_F(RenderTarget, StackMovesToTheHeapAndBack) {
    for (int k = 0; k < 9; ++k) renderer->pushRenderTarget();
    EXPECT_EQ(renderer->renderTargetCapacity(), 16u);
    for (int k = 0; k < 6; ++k) renderer->popRenderTarget();
    EXPECT_EQ(renderer->renderTargetDepth(), 3u);
    EXPECT_EQ(renderer->renderTargetCapacity(), 8u);
    for (int k = 0; k < 3; ++k) renderer->popRenderTarget();
}

TEST_F(RenderTarget, PopOnAnEmptyStackLeavesTheTargetBound) {
    CRenderToTexture target(8, 8, renderer.get());
    // Binding through GL directly leaves the renderer's stack empty, so the pop has nothing to
    // restore and must not touch the binding.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    renderer->popRenderTarget();
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(target.framebuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->mainFramebuffer);
}

TEST_F(RenderTarget, ChannelClearsKeepTheOtherChannels) {
    CRenderToTexture target(4, 4, renderer.get());
    target.fillWithColor(0x102030, 128);
    // Only red, green and blue may change here, so alpha stays near the 128 of the fill. Later the
    // alpha clear must in turn leave red at 255. Reading needs the target bound, because
    // glReadPixels reads the bound framebuffer.
    target.clearColorChannelWithColor(0xFF0000);
    target.bindFrameBuffer();
    uint8_t p[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_NEAR(p[3], 128, 1);
    target.unbindFrameBuffer();
    target.clearAlphaChannel(1.0f);
    target.bindFrameBuffer();
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[3], 255);
    target.unbindFrameBuffer();
}

TEST_F(RenderTarget, ScreenCopyKeepsTheCallersTarget) {
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    renderer->renderImage(&image, 0, 0, 16, 16, kInkCopy,
                          -1);  // screen: red square at the top-left
    CRenderToTexture target(16, 16, renderer.get());
    CRenderToTexture copy(16, 16, renderer.get());
    target.bindFrameBuffer();
    // The copy reads from the screen while another target is bound, so it has to switch
    // framebuffers and then put back both the draw and the read binding. The red square ends at
    // 16, so a copy from (8, 8) holds 8 x 8 red pixels.
    renderer->copyScreenToTexture(&copy, 8, 8, 16, 16);
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(target.framebuffer));
    EXPECT_EQ(boundFramebuffer(GL_READ_FRAMEBUFFER_BINDING),
              static_cast<GLint>(target.framebuffer));
    // The caller's target still draws into its own texture.
    target.fillWithColor(0x00FF00);
    renderer->renderImage(&image, 0, 0, 4, 4, kInkCopy, -1);
    target.unbindFrameBuffer();

    renderer->renderSubImage(&target, 40, 0, 16, 16, 0, 0, 16, 16, kInkCopy, -1);
    expectPixel(41, 1, kRedPixel);
    expectPixel(50, 10, kGreenPixel);
    // The copy holds the screen from (8, 8): red in its top-left quarter, background elsewhere.
    renderer->renderSubImage(&copy, 40, 40, 16, 16, 0, 0, 16, 16, kInkCopy, -1);
    expectPixel(42, 42, kRedPixel);
    expectPixel(52, 52, kBackground);
}

TEST_F(RenderTarget, ClipInsideATargetMeasuresFromItsTop) {
    CRenderToTexture target(16, 16, renderer.get());
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    target.fillWithColor(0x00FF00);
    target.bindFrameBuffer();
    // GL scissor boxes count from the bottom, but clips count from the top. Without the conversion
    // rows 12 to 15 would turn red, which the probe at row 14 would show.
    renderer->setClip(0, 0, 16, 4);  // the top four rows
    renderer->renderImage(&image, 0, 0, 16, 16, kInkCopy, -1);
    renderer->resetClip();
    target.unbindFrameBuffer();
    renderer->renderSubImage(&target, 0, 0, 16, 16, 0, 0, 16, 16, kInkCopy, -1);
    expectPixel(8, 1, kRedPixel);
    expectPixel(8, 6, kGreenPixel);
    expectPixel(8, 14, kGreenPixel);
}

TEST_F(RenderTarget, ResamplingIsAlwaysReapplied) {
    CRenderToTexture target(4, 4, renderer.get());
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, target.textureId);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    // If an unchanged value were skipped, the texture would keep the GL_LINEAR seen above. The
    // texture is bound again before the query because the query reads whichever texture is bound.
    target.setResampling(false);  // the value it already holds
    glBindTexture(GL_TEXTURE_2D, target.textureId);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
}

}  // namespace
