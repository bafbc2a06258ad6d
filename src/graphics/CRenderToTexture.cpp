/*
 * Pairs a texture with a framebuffer that draws into it, and offers clears, an alpha copy and a
 * pixel upload on the pair. Drawing goes between a bind, which has the renderer save its current
 * target and then describes this one in its place, and an unbind, which brings the saved target
 * back. The masked clears and the alpha copy need no such pair: they bind this framebuffer for a
 * moment and then the renderer's current one again. The renderer draws its gathered quads late, so
 * they are flushed before the framebuffer, the colour mask or the texture's pixels change.
 */
#include "graphics/CRenderToTexture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "base/Log.h"
#include "graphics/CRenderer.h"

namespace {

// The smallest power of two that is at least 16 and at least n.
int potSize(int n) {
    // A request of 100 goes 16, 32, 64, 128; zero or a negative request stays at 16.
    int size = 16;
    while (size < n) size *= 2;
    return size;
}

// 0xFF8000 gives red 1, green 128/255 (about 0.502) and blue 0; bits above 23 are ignored.
ColorRGBA fromRGB(int32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            alpha};
}

// Texture names do not match -1, so the next flushed batch binds its texture again. Needed after a
// direct glBindTexture or a deletion, when the renderer's record no longer tells what is bound.
void forgetUnitZeroBinding() {
    if (CRenderer* renderer = CRenderer::getRenderer()) renderer->boundTexture = -1;
}

}  // namespace

CRenderToTexture::CRenderToTexture(int w, int h, CRenderer* owner, bool swapMode, bool potMode)
    : CRenderToTexture(w, h, nullptr, owner, swapMode, potMode) {}

CRenderToTexture::CRenderToTexture(int w, int h, CRunApp* application, CRenderer* owner,
                                   bool swapMode, bool potMode)
    : app(application), renderer(owner) {
    handle = -1;
    // The picture keeps the size asked for while the storage may be larger: in potMode a 100 x 50
    // picture gets 128 x 64 texels.
    width = originalWidth = w;
    height = originalHeight = h;
    // A target has storage of at least one pixel, whatever size it is asked for.
    textureWidth = potMode ? potSize(w) : std::max(w, 1);
    textureHeight = potMode ? potSize(h) : std::max(h, 1);
    wrapS = wrapT = kWrapClampToEdge;
    textureId = newEmptyTextureWithWidth(textureWidth, textureHeight);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureId, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        LOG_ERROR("Error: Could not create framebuffer!");
    }
    // A target can be made while another is being drawn into, so that one's framebuffer is bound
    // again. The owner is read here and must not be null.
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->currentTarget.framebuffer);
    coordsAreSwapped = swapMode;
    updateTextureMatrix();
    ++renderer->liveRenderTargets;
}

CRenderToTexture::~CRenderToTexture() {
    // Gathered quads may still use this texture, so they are drawn before it is deleted. The
    // static call does nothing once the renderer is gone, where going through the member would
    // touch a dead object.
    CRenderer::flushPendingDraws();
    if (hasTexture()) glDeleteTextures(1, &textureId);
    if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
    forgetUnitZeroBinding();
    // The renderer may have gone first (at the application's end).
    if (CRenderer::getRenderer() == renderer) --renderer->liveRenderTargets;
}

uint32_t CRenderToTexture::newEmptyTextureWithWidth(int w, int h) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Null data would leave the texels undefined, so real zeros are sent, four bytes a pixel.
    const std::vector<uint8_t> zeros(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
    forgetUnitZeroBinding();
    return tex;
}

// The constructor has already made the storage, so only the flag changes; deleteTexture likewise
// leaves the texture to the destructor.
uint64_t CRenderToTexture::uploadTexture() {
    isUploaded = true;
    return 0;
}

int32_t CRenderToTexture::deleteTexture() {
    isUploaded = false;
    return 0;
}

void CRenderToTexture::setResampling(bool value) {
    resample = value;
    updateFilter();
}

void CRenderToTexture::bindTarget(const Mat3f& transform, bool keepLayer) {
    renderer->flushBatch();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Saves a copy of the target being left; the lines below then edit currentTarget itself.
    renderer->pushRenderTarget();
    RenderTargetState& target = renderer->currentTarget;
    target.framebuffer = framebuffer;
    target.textureSize = {textureWidth, textureHeight};
    target.pictureSize = {static_cast<float>(width), static_cast<float>(height)};
    // Covers the picture, not the storage: 100 x 50 in storage of 128 x 64 leaves the rest
    // undrawn.
    renderer->setViewport(0, 0, width, height);
    // With keepLayer the previous target's layer stays and only its matrix is replaced; otherwise
    // the layer is dropped and the matrix becomes identity.
    if (keepLayer) {
        target.transformMatrix = transform;
    } else {
        renderer->setCurrentLayer(nullptr);
    }
    renderer->resetState();
}

void CRenderToTexture::bindFrameBuffer() {
    bindTarget(Mat3f::identity(), false);
}

void CRenderToTexture::bindFrameBufferWithOffset(const Vec2f& offset) {
    bindTarget(Mat3f::translationMatrix(offset.x, offset.y), true);
}

void CRenderToTexture::unbindFrameBuffer() {
    renderer->popRenderTarget();
}

void CRenderToTexture::clearWith(float r, float g, float b, float a, bool writeColour,
                                 bool writeAlpha) {
    renderer->flushBatch();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // glClear obeys the colour mask, which is how one channel group can be cleared alone. The mask
    // is opened again afterwards, or later draws would lose channels.
    glColorMask(writeColour, writeColour, writeColour, writeAlpha);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->currentTarget.framebuffer);
}

void CRenderToTexture::fillWithColor(int32_t rgb) {
    const ColorRGBA c = fromRGB(rgb, 1.0f);
    clearWith(c.r, c.g, c.b, c.a, true, true);
}

void CRenderToTexture::fillWithColor(int32_t rgb, int alpha) {
    const ColorRGBA c = fromRGB(rgb, static_cast<float>(alpha) / 255.0f);
    clearWith(c.r, c.g, c.b, c.a, true, true);
}

void CRenderToTexture::clearColorChannelWithColor(int32_t rgb) {
    const ColorRGBA c = fromRGB(rgb, 1.0f);
    clearWith(c.r, c.g, c.b, c.a, true, false);
}

void CRenderToTexture::clearAlphaChannel(float alpha) {
    clearWith(0, 0, 0, alpha, false, true);
}

void CRenderToTexture::clearWithAlpha(float alpha) {
    clearWith(0, 0, 0, alpha, true, true);
}

// Clears whichever framebuffer is bound, so this target must be bound already.
void CRenderToTexture::clearWithAlphaDontBind(float alpha) {
    renderer->flushBatch();
    glClearColor(0, 0, 0, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

void CRenderToTexture::copyAlphaFrom(CTexture* source) {
    renderer->flushBatch();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    renderer->copyAlphaFrom(source);
    // The copy must land while only alpha is written.
    renderer->flushBatch();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->currentTarget.framebuffer);
}

void CRenderToTexture::fillWithPixels(std::span<const uint8_t> pixels, int w, int h) {
    width = w;
    height = h;
    // Dividing avoids a product that could overflow, and w > 0 is tested before it. For 100 x 50,
    // 20000 bytes give 50 rows and pass; 19999 give 49 and fail.
    const bool complete =
        w > 0 && h > 0 && pixels.size() / 4 / static_cast<size_t>(w) >= static_cast<size_t>(h);
    if (complete && textureWidth >= w && textureHeight >= h && hasTexture()) {
        renderer->flushBatch();
        glBindTexture(GL_TEXTURE_2D, textureId);
        if (w == textureWidth && h == textureHeight) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        } else {
            // Each picture row goes to the start of a longer storage row, 400 bytes into 512 for
            // widths 100 and 128. The rest is zero, so no older pixels remain beside the picture.
            const size_t storageRow = static_cast<size_t>(textureWidth) * 4;
            const size_t row = static_cast<size_t>(w) * 4;
            std::vector<uint8_t> storage(storageRow * static_cast<size_t>(textureHeight), 0);
            for (int r = 0; r < h; ++r) {
                std::copy_n(
                    pixels.begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(r)), row,
                    storage.begin() + static_cast<ptrdiff_t>(storageRow * static_cast<size_t>(r)));
            }
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, textureWidth, textureHeight, GL_RGBA,
                            GL_UNSIGNED_BYTE, storage.data());
        }
        forgetUnitZeroBinding();
    }
    // The new width and height stand even when nothing was uploaded, so the matrix is worked out
    // again either way.
    updateTextureMatrix();
}
