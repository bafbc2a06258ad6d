/*
 * Builds RGBA test images in memory and creates or deletes their GL textures on request, counting
 * both. The pixel bytes stay in memory after an upload or deletion, so the same image can be
 * uploaded again.
 */
#include "RenderTestTexture.h"

#include <GLES3/gl3.h>

PixelTexture::PixelTexture(int w, int h, std::vector<uint8_t> rgba) : pixels(std::move(rgba)) {
    width = originalWidth = textureWidth = w;
    height = originalHeight = textureHeight = h;
    updateTextureMatrix();
}

PixelTexture::~PixelTexture() {
    if (hasTexture()) glDeleteTextures(1, &textureId);
}

std::vector<uint8_t> PixelTexture::solid(int w, int h, uint32_t rgba) {
    return halves(w, h, rgba, rgba);
}

// The highest byte of each colour is written first, giving RGBA order in memory. With an odd width
// the right half is wider: width 3 gives one left and two right pixels.
std::vector<uint8_t> PixelTexture::halves(int w, int h, uint32_t left, uint32_t right) {
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = x < w / 2 ? left : right;
            out.insert(out.end(),
                       {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    }
    return out;
}

// pixels must hold width * height * 4 bytes, because GL reads that many. Returns the byte count.
uint64_t PixelTexture::uploadTexture() {
    ++uploadCount;
    glGenTextures(1, &textureId);
    glBindTexture(GL_TEXTURE_2D, textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels.size();
}

// Returns the bytes released, or 0 without counting when there is no texture.
int32_t PixelTexture::deleteTexture() {
    if (!hasTexture()) return 0;
    ++deleteCount;
    glDeleteTextures(1, &textureId);
    textureId = kNoTexture;
    return static_cast<int32_t>(pixels.size());
}
