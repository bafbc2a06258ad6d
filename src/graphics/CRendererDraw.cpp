// The renderer's draw calls: every picture is the unit square placed by an object matrix.
#include <GLES3/gl3.h>

#include <cmath>

#include "graphics/CQuadBatch.h"
#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "graphics/CTexture.h"
#include "graphics/IRenderLayer.h"

// A texture whose upload failed is not drawn: the unit would still hold another texture.
bool CRenderer::countUseAndUpload(CTexture* texture) {
    if (texture == nullptr) return false;
    ++texture->usageCount;
    // A texture already in GL returns here, so its bytes are added to textureMemory once per
    // upload and not once per draw.
    if (texture->hasTexture()) return true;
    textureMemory += static_cast<int64_t>(texture->uploadTexture());
    if (texture->isPrunable && texture->handle != -1) prunable.insert(texture);
    return texture->hasTexture();
}

// Uploads without counting a use; the texture stays out of the prunable set.
bool CRenderer::uploadIfNeeded(CTexture* texture) {
    if (texture == nullptr) return false;
    // A texture first uploaded here is not added to the prunable set by a later countUseAndUpload
    // either, because that returns early while the texture is still in GL.
    if (!texture->hasTexture()) textureMemory += static_cast<int64_t>(texture->uploadTexture());
    return texture->hasTexture();
}

// The caller must already have bound the program and sent its ink and texture coordinates. This
// adds the object matrix and draws the unit square's four corners as a strip of two triangles.
void CRenderer::drawQuad(CShader* shader, const Mat3f& objectMatrix) {
    shader->setObjectMatrix(objectMatrix);
    shader->bindVertexArray();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Without an effect the quad only joins the batch and reaches GL at a later flush; if the ink's
// program is missing it is dropped. The area is used only on the effect path, as the part of the
// target to capture as background.
void CRenderer::drawTexturedQuad(CTexture* texture, const Mat3f& textureMatrix,
                                 const Mat3f& objectMatrix, const CRect& area, int inkEffect,
                                 int inkEffectParam, CShader* effect) {
    if (effect == nullptr) {
        if (batchInk(texture, inkEffect, inkEffectParam)) batch->add(objectMatrix, textureMatrix);
        return;
    }
    // Quads batched earlier lie beneath this one, so they must reach GL before the effect program
    // changes the state and draws.
    flushBatch();
    setInkEffect(inkEffect, inkEffectParam, effect);
    effect->setTextureWithMatrix(texture, textureMatrix);
    // The capture comes before the draw, so the effect sees what was there without its own output,
    // and it is paired with releaseBackground afterwards.
    effect->captureBackground(area.left, area.top, area.width(), area.height());
    drawQuad(effect, objectMatrix);
    effect->releaseBackground();
}

void CRenderer::renderImage(CTexture* texture, int x, int y, int w, int h, int inkEffect,
                            int inkEffectParam) {
    if (!countUseAndUpload(texture)) return;
    drawTexturedQuad(
        texture, texture->textureMatrix,
        Mat3f::objectMatrix({static_cast<float>(x), static_cast<float>(y)},
                            {static_cast<float>(w), static_cast<float>(h)}, Vec2f::zero),
        CRect::fromXYWH(x, y, w, h), inkEffect, inkEffectParam, effectShader);
}

// Scale, angle and hot spot go into the object matrix alone, so the texture and its matrix are the
// same as for a plain draw. The hot spot is the point of the picture that lands on (x, y).
void CRenderer::renderScaledRotatedImage(CTexture* texture, int hotX, int hotY, int x, int y, int w,
                                         int h, float angle, float scaleX, float scaleY,
                                         int inkEffect, int inkEffectParam) {
    if (!countUseAndUpload(texture)) return;
    const Vec2f position{static_cast<float>(x), static_cast<float>(y)};
    const Vec2f size{static_cast<float>(w), static_cast<float>(h)};
    const Vec2f hotSpot{static_cast<float>(hotX), static_cast<float>(hotY)};
    drawTexturedQuad(texture, texture->textureMatrix,
                     Mat3f::objectRotationMatrix(position, size, {scaleX, scaleY}, hotSpot, angle),
                     CRect::fromXYWH(x - hotX, y - hotY, w, h), inkEffect, inkEffectParam,
                     effectShader);
}

void CRenderer::renderSubImage(CTexture* texture, int x, int y, int w, int h, int srcX, int srcY,
                               int srcW, int srcH, int inkEffect, int inkEffectParam) {
    if (!countUseAndUpload(texture)) return;
    const Mat3f source = Mat3f::textureMatrixFlipped(
        static_cast<float>(srcX), static_cast<float>(srcY), static_cast<float>(srcW),
        static_cast<float>(srcH), static_cast<float>(texture->height),
        static_cast<float>(texture->textureWidth), static_cast<float>(texture->textureHeight));
    // The origin offset counts only on the main framebuffer: with an offset of 10, x = 5 becomes
    // 15 there and stays 5 in any other target. It is added before the matrix and the area are
    // built, so both agree.
    if (currentTarget.framebuffer == mainFramebuffer) {
        x += originOffset.x;
        y += originOffset.y;
    }
    drawTexturedQuad(
        texture, source,
        Mat3f::objectMatrix({static_cast<float>(x), static_cast<float>(y)},
                            {static_cast<float>(w), static_cast<float>(h)}, Vec2f::zero),
        CRect::fromXYWH(x, y, w, h), inkEffect, inkEffectParam, effectShader);
}

// Draws the whole texture unscaled at the origin of the current target with ink word 0, the copy
// ink. Going through renderSubImage, it also counts a use and takes the origin offset on the main
// framebuffer.
void CRenderer::copyAlphaFrom(CTexture* texture) {
    if (texture == nullptr) return;
    renderSubImage(texture, 0, 0, texture->width, texture->height, 0, 0, texture->width,
                   texture->height, 0, 0);
}

void CRenderer::renderPattern(CTexture* texture, int x, int y, int w, int h, int inkEffect,
                              int inkEffectParam) {
    if (texture == nullptr) return;
    // Repeating through the sampler is kept for power-of-two pictures, since ES 2 cannot repeat
    // others; the rest are laid out tile by tile.
    if (!texture->imageIsPOT()) {
        renderTiledImage(texture, x, y, w, h, inkEffect, inkEffectParam, 1, 1, false, false);
        return;
    }
    // Must come before the upload, so that the texture knows it will be repeated when its GL
    // storage is made.
    texture->expectTilableImage();
    // One quad then covers the area: a 64 pixel wide picture over 256 pixels gets coordinates from
    // 0 to 4, four repeats. It is drawn with the ink's program even while an effect program is
    // selected.
    if (!uploadIfNeeded(texture)) return;
    // Coordinates past 1 make the sampler repeat the picture.
    drawTexturedQuad(
        texture,
        Mat3f::textureMatrix(0, 0, static_cast<float>(w), static_cast<float>(h),
                             static_cast<float>(texture->originalWidth),
                             static_cast<float>(texture->originalHeight)),
        Mat3f::objectMatrix({static_cast<float>(x), static_cast<float>(y)},
                            {static_cast<float>(w), static_cast<float>(h)}, Vec2f::zero),
        CRect::fromXYWH(x, y, w, h), inkEffect, inkEffectParam, nullptr);
}

void CRenderer::renderTiledImage(CTexture* texture, int x, int y, int w, int h, int inkEffect,
                                 int inkEffectParam, float scaleX, float scaleY, bool flipX,
                                 bool flipY) {
    if (texture == nullptr) return;
    const int tileW = static_cast<int>(static_cast<float>(texture->width) * scaleX);
    const int tileH = static_cast<int>(static_cast<float>(texture->height) * scaleY);
    // The sizes are truncated, so a 3 pixel picture at scale 0.3 gives 0. Stopping here keeps
    // drawTiles from dividing by zero or stepping by nothing.
    if (tileW < 1 || tileH < 1) return;
    if (!uploadIfNeeded(texture)) return;
    if (effectShader == nullptr) {
        if (!batchInk(texture, inkEffect, inkEffectParam)) return;
        drawTiles(nullptr, texture, x, y, w, h, tileW, tileH, scaleX, scaleY, flipX, flipY);
        return;
    }
    // The effect path binds the program, texture and background once for the whole rectangle;
    // drawTiles then changes just the two matrices for each tile.
    flushBatch();
    setInkEffect(inkEffect, inkEffectParam, effectShader);
    CShader* shader = effectShader;
    shader->setTexture(texture);
    shader->captureBackground(x, y, w, h);
    drawTiles(shader, texture, x, y, w, h, tileW, tileH, scaleX, scaleY, flipX, flipY);
    shader->releaseBackground();
}

// Tiles from the first one that reaches into view to the end of the rectangle or of the
// visible part (without a current layer, the whole target); the last column and row are cut.
void CRenderer::drawTiles(CShader* shader, CTexture* texture, int x, int y, int w, int h, int tileW,
                          int tileH, float scaleX, float scaleY, bool flipX, bool flipY) {
    const CRect visible = currentTarget.layer != nullptr
                              ? currentTarget.layer->getVisibleRect()
                              : CRect(0, 0, static_cast<int>(currentTarget.pictureSize.x),
                                      static_cast<int>(currentTarget.pictureSize.y));
    // In 64 bits: a position and a size from the game may pass the 32-bit range together.
    const int64_t startX = x < -tileW ? x % tileW : x;
    // The remainder skips whole tiles before the edge without shifting the pattern: y = -70 with
    // tiles of 32 starts at -6, which is -70 plus two tiles.
    const int64_t startY = y < -tileH ? y % tileH : y;
    int64_t endX = int64_t{x} + w;
    // Cuts off whole tiles past the edge but keeps the size of the last, partial one. With 0 to
    // 640 visible, tiles of 32 and an end at 1000, the new end is 640 + 360 % 32 = 648, and both
    // ends leave a partial column of 8.
    if (endX > visible.right) endX = visible.right + ((endX - visible.width()) % tileW);
    int64_t endY = int64_t{y} + h;
    if (endY > visible.bottom) endY = visible.bottom + ((endY - visible.height()) % tileH);
    if (endX <= startX || endY <= startY) return;
    // Zero means the last column is a whole tile. A span of 100 with tiles of 32 leaves 4, so the
    // column at 96 is 4 pixels wide.
    const int partialW = static_cast<int>((endX - startX) % tileW);
    const int partialH = static_cast<int>((endY - startY) % tileH);
    for (int64_t row = startY; row < endY; row += tileH) {
        for (int64_t column = startX; column < endX; column += tileW) {
            // Each tile starts from a fresh copy, because cropping and flipping change the matrix.
            Mat3f m = texture->textureMatrix;
            int width = tileW;
            int height = tileH;
            if (partialW != 0 && column == endX - partialW) {
                width = partialW;
                // Dividing by the scale turns target pixels into texels, so the cut tile shows
                // part of the picture instead of squeezing it. A partial width of 4 at scale 2 in
                // a 64 texel texture gives 4 / 128, or 2 texels.
                m.a = static_cast<float>(partialW) /
                      (static_cast<float>(texture->textureWidth) * scaleX);
            }
            if (partialH != 0 && row == endY - partialH) {
                height = partialH;
                m.e = static_cast<float>(partialH) /
                      (static_cast<float>(texture->textureHeight) * scaleY);
            }
            if (flipX || flipY) m = Mat3f::flipTexCoord(m, flipX, flipY);
            const Mat3f object = Mat3f::objectMatrix(
                {static_cast<float>(column), static_cast<float>(row)},
                {static_cast<float>(width), static_cast<float>(height)}, Vec2f::zero);
            if (shader == nullptr) {
                batch->add(object, m);
                continue;
            }
            shader->setTexCoord(m);
            drawQuad(shader, object);
        }
    }
}

// The ink only decides the opacity: the gradient is always drawn with the blend ink and a white
// blend colour. The alpha is written into the caller's colours and stays there after the call.
void CRenderer::renderGradient(GradientColor& colours, int x, int y, int w, int h, int inkEffect,
                               int inkEffectParam) {
    const int ink = inkEffect & kInkEffectMask;
    float alpha = 1.0f;
    if (ink == kInkShader || (inkEffect & kInkRGBACoeff) != 0) {
        // The top byte is the alpha, so 0x80000000 gives 128 / 255, about 0.5. The unsigned cast
        // keeps a set top bit from making the shifted value negative.
        alpha = static_cast<float>(static_cast<uint32_t>(inkEffectParam) >> 24) / 255.0f;
    } else if (inkEffectParam != -1) {
        // Here the parameter is a transparency: 0 is opaque, 64 is half and 128 is invisible. A
        // parameter of -1 leaves the alpha at 1.
        alpha = 1.0f - static_cast<float>(inkEffectParam) / 128.0f;
    }
    colours.topLeft.a = colours.topRight.a = colours.bottomLeft.a = colours.bottomRight.a = alpha;
    CShader* shader = gradientProgram();
    if (shader == nullptr) return;
    flushBatch();
    shader->bindShader();
    shader->setInkEffect(kInkBlend);
    shader->setBlendColor(1, 1, 1, 1);
    shader->setColorMatrix(colours.values());
    shader->captureBackground(x, y, w, h);
    drawQuad(shader,
             Mat3f::objectMatrix({static_cast<float>(x), static_cast<float>(y)},
                                 {static_cast<float>(w), static_cast<float>(h)}, Vec2f::zero));
    shader->releaseBackground();
}

// The line is a rectangle, length by thickness, turned around the middle of its starting edge so
// that the thickness spreads evenly to both sides. From (0, 0) to (0, 10) the length is 10 and the
// angle passed is -90 degrees, negated because y runs downwards.
void CRenderer::renderLine(int32_t bgr, float x1, float y1, float x2, float y2, float thickness) {
    const float angle = std::atan2(y2 - y1, x2 - x1);
    const float length = Vec2f::distance({x1, y1}, x2, y2);
    const Mat3f m = Mat3f::objectRotationMatrix({x1, y1}, {length, thickness}, Vec2f::one,
                                                {0, thickness / 2}, -radiansToDegrees(angle));
    CShader* shader = gradientProgram();
    if (shader == nullptr) return;
    flushBatch();
    shader->bindShader();
    shader->setInkEffect(kInkBlend);
    shader->setBlendColor(1, 1, 1, 1);
    shader->setRGBCoeff(bgr);
    drawQuad(shader, m);
}

// Copies through a framebuffer of its own, so the caller's render target (its attachment and
// the read and draw bindings) is left exactly as it was.
void CRenderer::copyScreenToTexture(CTexture* texture, int x, int y, int w, int h) {
    if (texture == nullptr || !texture->hasTexture() || w <= 0 || h <= 0) return;
    // The batched quads must be in the framebuffer before it is read, or the copy would lack them.
    flushBatch();
    const int tw = texture->textureWidth;
    const int th = texture->textureHeight;
    // GL counts rows from the bottom; a place far off the screen stops at the 32-bit limits.
    const int bottomRow = saturating::toInt32(int64_t{backingHeight} - y - h);
    if (isES2) {
        glBindFramebuffer(GL_FRAMEBUFFER, mainFramebuffer);
        glBindTexture(GL_TEXTURE_2D, texture->textureId);
        // This copy cannot scale, so the size is limited to the texture's; writing outside its
        // storage would be a GL error.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, bottomRow, std::min(w, tw), std::min(h, th));
    } else {
        GLuint copy = 0;
        glGenFramebuffers(1, &copy);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               texture->textureId, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mainFramebuffer);
        // The surface's default framebuffer is read from its back buffer, while a framebuffer
        // object has colour attachments instead.
        glReadBuffer(drawsIntoSurface ? GL_BACK : GL_COLOR_ATTACHMENT0);
        // The scissor test also applies to blits and would cut the copy to the clip rectangle, so
        // it is off for this one call.
        if (clipEnabled) glDisable(GL_SCISSOR_TEST);
        // Unlike the ES 2 copy, the blit stretches the w x h area over the whole texture.
        glBlitFramebuffer(x, bottomRow, saturating::add(x, w), saturating::sub(backingHeight, y), 0,
                          0, tw, th, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        if (clipEnabled) glEnable(GL_SCISSOR_TEST);
        glDeleteFramebuffers(1, &copy);
    }
    // GL_FRAMEBUFFER sets the read and draw bindings together, so both return to the current
    // target.
    glBindFramebuffer(GL_FRAMEBUFFER, currentTarget.framebuffer);
    const auto fw = static_cast<float>(tw);
    const auto fh = static_cast<float>(th);
    // The copied rows run from the bottom up, as GL stores them, so the matrix is flipped for
    // later draws to show the picture upright.
    texture->textureMatrix = Mat3f::textureMatrixFlipped(0, 0, fw, fh, fh, fw, fh);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The bindings above were changed without the state cache knowing, so it is reset before
    // anything else is drawn.
    resetState();
}
