/*
 * Rasterises text into a bitmap in memory and shows it through an image that the renderer draws.
 * setText runs the whole path of fill, draw and upload, and skips it when its inputs repeat. The
 * manual calls offer the same steps singly, so their caller must upload after the last text for
 * draw to show it.
 */
#include "graphics/CTextSurface.h"

#include "graphics/CRenderer.h"
#include "graphics/TextDrawing.h"

CTextSurface::CTextSurface(int w, int h) {
    const int maxSize = CBitmap::maxTextureSize();
    width = CBitmap::clampSize(w, maxSize);
    height = CBitmap::clampSize(h, maxSize);
    textBitmap = std::make_unique<CBitmap>(width, height, maxSize);
    // Takes the already clamped size, so bitmap and image agree when pixels are uploaded.
    textTexture = std::make_unique<CImage>(width, height);
    rect = CRect(0, 0, width, height);
}

void CTextSurface::setText(const std::string& text, int16_t flags, int32_t colour, CFont* font) {
    // A new surface starts with empty text, zero flags and colour and no font, so a first call
    // with just these values draws nothing.
    if (text == prevText && flags == prevFlags && colour == prevColor && font == prevFont) return;
    textBitmap->fillRect(0, 0, width, height, colour);
    prevText = text;
    prevColor = colour;
    prevFont = font;
    prevFlags = flags;
    manualDrawText(text, flags, rect, colour, font);
    manualUploadTexture();
}

void CTextSurface::draw(CRenderer& renderer, int x, int y, int effect, int effectParam) {
    renderer.renderImage(textTexture.get(), x, y, width, height, effect, effectParam);
}

void CTextSurface::manualClear(int32_t colour) {
    textBitmap->fillRect(0, 0, textBitmap->width, textBitmap->height, colour);
}

void CTextSurface::manualDrawText(const std::string& text, int16_t flags, const CRect& rectangle,
                                  int32_t colour, CFont* font) {
    // setText passes through here as well, so the count covers both ways of drawing.
    ++draws;
    (void)textdrawing::drawText(textBitmap.get(), text, flags, rectangle, colour, font);
}

void CTextSurface::manualUploadTexture() {
    textTexture->loadBitmapPixels(*textBitmap);
}

bool CTextSurface::setSizeWithWidth(int newWidth, int newHeight) {
    if (newWidth == width && newHeight == height) return false;
    const int maxSize = CBitmap::maxTextureSize();
    width = CBitmap::clampSize(newWidth, maxSize);
    height = CBitmap::clampSize(newHeight, maxSize);
    textBitmap = std::make_unique<CBitmap>(width, height, maxSize);
    return true;
}
