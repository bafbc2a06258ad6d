#pragma once
// The raster of a text-showing object: a bitmap of the object's size into which its text is
// drawn, and the image it is uploaded into. Redraws only when text, flags, colour or font
// change.

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/CBitmap.h"
#include "graphics/CImage.h"
#include "graphics/RenderTypes.h"

class CFont;
class CRenderer;

class CTextSurface {
  public:
    // Sizes clamped to 1 .. the renderer's maximum texture size.
    CTextSurface(int width, int height);

    // Draws the text (colour 0x00RRGGBB) over a clear surface and uploads it, unless the
    // text, flags, colour and font object are those of the last call.
    void setText(const std::string& text, int16_t flags, int32_t colour, CFont* font);
    // Draws the texture at (x, y), always width × height, with an ink effect.
    void draw(CRenderer& renderer, int x, int y, int effect, int effectParam);

    // For callers that compose several texts on one surface.
    void manualClear(int32_t colour);
    void manualDrawText(const std::string& text, int16_t flags, const CRect& rectangle,
                        int32_t colour, CFont* font);
    void manualUploadTexture();

    // A new bitmap of the clamped size; the texture and text rectangle keep the former
    // size. False when the size did not change. Nothing in the player calls it; it belongs to
    // the class's documented operations.
    bool setSizeWithWidth(int newWidth, int newHeight);

    CImage& texture() { return *textTexture; }
    const CBitmap& bitmap() const { return *textBitmap; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    // Number of times the text was rasterised (for callers that watch the cost).
    uint32_t drawCount() const { return draws; }

  private:
    std::string prevText;
    int16_t prevFlags = 0;
    int32_t prevColor = 0;
    const CFont* prevFont = nullptr;  // compared by identity, not owned
    std::unique_ptr<CImage> textTexture;
    CRect rect;
    int32_t width = 0, height = 0;
    std::unique_ptr<CBitmap> textBitmap;
    uint32_t draws = 0;
};
