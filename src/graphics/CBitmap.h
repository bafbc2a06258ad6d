#pragma once
// A 32-bit software bitmap with a clip rectangle: the raster that text surfaces draw text
// into before it is uploaded. Pixels are bytes R, G, B and a fourth byte, rows of `width`
// pixels; the bitmap's own operations address row y at memory row height - 1 - y, while
// text drawn into a bitmap with a context runs downwards from the first memory row.

#include <cstdint>
#include <span>
#include <vector>

class CBitmap {
  public:
    // Sizes clamped to 1 .. the renderer's maximum texture size; pixels zeroed; can draw text.
    CBitmap(int width, int height);
    // The same with an explicit maximum size.
    CBitmap(int width, int height, int maxSize);
    // Zeroed pixels of exactly that size (negative sizes give 0), without text drawing.
    static CBitmap initWithoutContext(int width, int height);
    // Nothing in the player calls initWithBitmap, initWithImage, resizeWithWidth or
    // setClipWithX1; they belong to the class's documented operations.
    // A copy of the pixels, without text drawing.
    static CBitmap initWithBitmap(const CBitmap& other);
    // A copy with the memory rows in reverse order, without text drawing.
    static CBitmap initWithImage(const CBitmap& other);

    // The renderer's maximum texture size clamp of a requested size (no upper bound
    // without a renderer).
    static int clampSize(int size, int maxSize);
    static int maxTextureSize();

    // New zeroed pixels of that size; text drawing is lost; the clip rectangle stays.
    void resizeWithWidth(int newWidth, int newHeight);
    void setClipWithX1(int x1, int y1, int x2, int y2);
    void resetClip();
    // Fills with a colour 0x00RRGGBB: memory bytes RR, GG, BB, 0.
    void fillRect(int x, int y, int w, int h, int32_t colour);
    void fillWithColor(int32_t colour);

    bool hasContext() const { return context; }
    std::span<const uint8_t> pixels() const { return data; }
    std::span<uint8_t> mutablePixels() { return data; }

    int width = 0, height = 0;
    int clipX1 = 0, clipY1 = 0, clipX2 = 0, clipY2 = 0;

  private:
    CBitmap() = default;
    std::vector<uint8_t> data;
    bool context = false;
};
