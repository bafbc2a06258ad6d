/*
 * Keeps the GL parameters of a texture in step with the filter and wrap fields. Settings are
 * stored first and reach GL just when a texture exists. A change flushes pending draws, binds the
 * texture, sets the parameters and then resets the renderer's record of the binding, in that
 * order.
 */
#include "graphics/CTexture.h"

#include <GLES3/gl3.h>

#include "graphics/CRenderer.h"

CTexture::~CTexture() {
    // The renderer may already be gone when a texture is destroyed.
    if (CRenderer* renderer = CRenderer::getRenderer()) renderer->forgetTexture(this);
}

void CTexture::setResampling(bool value) {
    if (value == resample) return;
    resample = value;
    updateFilter();
}

void CTexture::updateFilter() {
    if (!hasTexture()) return;
    CRenderer::flushPendingDraws();
    glBindTexture(GL_TEXTURE_2D, textureId);
    const GLint mag = resample ? GL_LINEAR : GL_NEAREST;
    // GL accepts mipmap filters for minification alone, so magnification keeps the plain one.
    GLint min = mag;
    if (hasMipMaps) min = resample ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    // The unit-0 binding may have changed behind the renderer's record.
    if (CRenderer* renderer = CRenderer::getRenderer()) renderer->boundTexture = -1;
}

void CTexture::updateTextureMode(uint32_t mode) {
    if (mode == wrapS && mode == wrapT) return;
    wrapS = wrapT = mode;
    if (!hasTexture()) return;
    CRenderer::flushPendingDraws();
    glBindTexture(GL_TEXTURE_2D, textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(mode));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(mode));
    if (CRenderer* renderer = CRenderer::getRenderer()) renderer->boundTexture = -1;
}

void CTexture::updateTextureMatrix() {
    // For a 100 × 60 picture in 128 × 64 storage, the unit square's far corner maps to 100/128 and
    // 60/64.
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const auto tw = static_cast<float>(textureWidth);
    const auto th = static_cast<float>(textureHeight);
    textureMatrix = coordsAreSwapped ? Mat3f::textureMatrixFlipped(0, 0, w, h, h, tw, th)
                                     : Mat3f::textureMatrix(0, 0, w, h, tw, th);
}
