// The texture side of an image: upload, re-upload, deletion, mipmaps and tiling, and the
// pictures made at run time from bitmaps and platform images.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "graphics/CBitmap.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"

namespace {

// The mode serves as both internal format and pixel format in texImage; the type gives the packing
// of one pixel.
struct GLFormat {
    GLenum mode;
    GLenum type;
};

// Must agree with the bit layouts that CImage reads and writes for each format. Formats 0 and 5
// fall under the default, four bytes per pixel.
GLFormat glFormatOf(int format) {
    switch (format) {
        case 1:
            return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        case 2:
            return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
        case 3:
            return {GL_RGB, GL_UNSIGNED_BYTE};
        case 4:
            return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        default:
            return {GL_RGBA, GL_UNSIGNED_BYTE};
    }
}

// The renderer's record of the unit-0 binding is stale once we bind behind it.
void bindingChanged() {
    if (CRenderer* renderer = CRenderer::getRenderer()) renderer->boundTexture = -1;
}

}  // namespace

void CImage::calculateTextureSize() {
    textureWidth = width;
    textureHeight = height;
}

// Works on the texture the caller has bound, with openGLmode and openGLformat already set. GL
// reads a full image's worth of bytes from the pointer, so a short buffer must not be passed on.
void CImage::texImage() {
    // The pixel rows are already 4-byte aligned, GL's default unpack alignment. A buffer that
    // is missing or short (data that did not decode) gives a texture without contents.
    const bool complete = pixelsPresent && textureWidth == width && textureHeight == height &&
                          data.size() >= expectedDataLength();
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(openGLmode), textureWidth, textureHeight, 0,
                 openGLmode, openGLformat, complete && !data.empty() ? data.data() : nullptr);
}

// Returns the bytes newly taken by the texture, or 0 if one exists or an upload is under way;
// loadBitmapPixels adds the result to the renderer's textureMemory.
uint64_t CImage::uploadTexture() {
    if (hasTexture() || isUploading) return 0;
    // Raised before reload(), so a nested request made during the upload returns at once.
    isUploading = true;
    (void)reload();
    calculateTextureSize();
    GLuint id = 0;
    glGenTextures(1, &id);
    textureId = id;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    updateFilter();
    const GLFormat gl = glFormatOf(format);
    openGLmode = gl.mode;
    openGLformat = gl.type;
    // Bound again so that texImage fills this texture whatever updateFilter leaves bound.
    glBindTexture(GL_TEXTURE_2D, id);
    texImage();
    bindingChanged();
    // Must follow texImage, which still reads the pixel buffer.
    cleanPixelBuffer();
    isUploading = false;
    updateTextureMatrix();
    // Counts the base level only: 100 x 50 at 4 bytes is 20000. deleteTexture later gives back the
    // same figure.
    uploadedBytes = static_cast<uint64_t>(textureWidth) * static_cast<uint64_t>(textureHeight) *
                    static_cast<uint64_t>(bytesPrPixel);
    return uploadedBytes;
}

// Refills the existing texture under the same id. It returns 0 because that memory is already
// counted; without a texture it acts as a first upload and returns its bytes.
uint64_t CImage::reUploadTexture() {
    if (!hasTexture()) return uploadTexture();
    if (isUploading) return 0;
    // Queued draws may still use the old contents, so they go out before these are replaced.
    CRenderer::flushPendingDraws();
    isUploading = true;
    (void)reload();
    // The renderer's record concerns unit 0, so the binding is made there and then declared stale.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureId);
    updateFilter();
    glBindTexture(GL_TEXTURE_2D, textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    texImage();
    bindingChanged();
    isUploading = false;
    return 0;
}

// Returns the bytes freed, for the caller's memory count. The count is cleared with the id, so a
// second call returns 0 and nothing is subtracted twice.
int32_t CImage::deleteTexture() {
    if (!hasTexture()) {
        coordsAreSwapped = false;
        return 0;
    }
    CRenderer::flushPendingDraws();
    const GLuint id = textureId;
    glDeleteTextures(1, &id);
    textureId = kNoTexture;
    bindingChanged();
    const auto bytes = static_cast<int32_t>(uploadedBytes);
    uploadedBytes = 0;
    return bytes;
}

// Does nothing once hasMipMaps is set; loadBitmapPixels and resizeWithWidth clear the flag when
// the pixels change.
void CImage::generateMipMaps() {
    if (hasMipMaps || !hasTexture()) return;
    CRenderer::flushPendingDraws();
    glBindTexture(GL_TEXTURE_2D, textureId);
    glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
    glGenerateMipmap(GL_TEXTURE_2D);
    bindingChanged();
    hasMipMaps = true;
    updateFilter();
}

void CImage::expectTilableImage() {
    if (!hasTexture()) calculateTextureSize();
    if (wrapS != kWrapRepeat || wrapT != kWrapRepeat) {
        updateTextureMode(kWrapRepeat);
    }
    // The texture size always equals the image size here: nothing to resample.
}

// A bitmap of the same size goes into the existing format 0 buffer and keeps the texture.
// Otherwise the image leaves the renderer first, while its old size and texture still belong
// together, and starts again as format 0 with a zeroed buffer.
void CImage::loadBitmapPixels(const CBitmap& bitmap) {
    const size_t n = static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 4;
    const bool sameBuffer = pixelsPresent && width == bitmap.width && height == bitmap.height &&
                            format == 0 && data.size() >= n;
    if (!sameBuffer) {
        removeFromRenderer();
        width = bitmap.width;
        height = bitmap.height;
        textureWidth = width;
        textureHeight = height;
        format = 0;
        bytesPrPixel = 4;
        flags = 0;
        setPixels(std::vector<uint8_t>(n, 0));
    }
    // Bounded by the shorter side; in a fresh buffer the rest stays zero.
    std::memcpy(data.data(), bitmap.pixels().data(), std::min(n, bitmap.pixels().size()));
    coordsAreSwapped = false;
    hasMipMaps = false;
    resample = false;
    computeLineWidths();
    wrapS = wrapT = kWrapClampToEdge;
    updateTextureMatrix();
    // Uploading needs the renderer's context; without one the first draw uploads.
    CRenderer* renderer = CRenderer::getRenderer();
    if (!renderer) return;
    // A refill takes no new memory, so only a first upload adds to the renderer's count.
    if (hasTexture())
        (void)reUploadTexture();
    else
        renderer->textureMemory += static_cast<int64_t>(uploadTexture());
}

// The texture size stays 0 until uploadTexture works it out.
std::unique_ptr<CImage> CImage::loadBitmap(const CBitmap& bitmap) {
    auto image = std::make_unique<CImage>(bitmap.width, bitmap.height);
    image->textureWidth = image->textureHeight = 0;
    const size_t n = std::min(image->data.size(), bitmap.pixels().size());
    std::memcpy(image->data.data(), bitmap.pixels().data(), n);
    return image;
}

// For colours already multiplied by alpha: they are copied as they stand, then divided back in the
// image's own buffer, so the caller's data is untouched.
std::unique_ptr<CImage> CImage::loadPremultiplied(const uint8_t* rgba, int w, int h) {
    auto image = loadStraight(rgba, w, h);
    image->unpremultiply();
    return image;
}

// rgba must hold w * h * 4 bytes and is copied, so the caller keeps its buffer. A null pointer
// gives a fully transparent image, and negative sizes count as 0.
std::unique_ptr<CImage> CImage::loadStraight(const uint8_t* rgba, int w, int h) {
    auto image = std::make_unique<CImage>();
    image->width = image->originalWidth = image->textureWidth = std::max(0, w);
    image->height = image->originalHeight = image->textureHeight = std::max(0, h);
    image->computeLineWidths();
    std::vector<uint8_t> bytes(
        static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4, 0);
    if (rgba && !bytes.empty()) std::memcpy(bytes.data(), rgba, bytes.size());
    image->setPixels(std::move(bytes));
    image->useCount = 1;
    image->resample = true;
    image->updateTextureMatrix();
    return image;
}

// The old pixels are dropped, not scaled: the new buffer starts out all zero for the caller to
// fill.
void CImage::resizeWithWidth(int newWidth, int newHeight) {
    width = originalWidth = std::max(0, newWidth);
    height = originalHeight = std::max(0, newHeight);
    setPixels(
        std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0));
    hasMipMaps = false;
    resample = false;
    computeLineWidths();
    updateTextureMatrix();
}

// Duplicates the pixels but not the texture id, so the copy uploads a texture of its own and
// either image can be deleted alone. Masks, hot spot and use count are not carried over.
std::unique_ptr<CImage> CImage::copy() {
    auto c = std::make_unique<CImage>();
    c->width = width;
    c->height = height;
    c->originalWidth = originalWidth;
    c->originalHeight = originalHeight;
    c->textureWidth = textureWidth;
    c->textureHeight = textureHeight;
    c->format = format;
    c->flags = flags;
    c->bytesPrPixel = bytesPrPixel;
    c->lineWidth = lineWidth;
    c->bLineWidth = bLineWidth;
    c->wrapS = wrapS;
    c->wrapT = wrapT;
    c->hasMipMaps = hasMipMaps;
    c->resample = resample;
    c->bCanRelease = bCanRelease;
    c->isUploading = isUploading;
    c->opaqueMask = opaqueMask;
    c->handle = handle;
    if (pixelsPresent) c->setPixels(data);
    return c;
}
