/*
 * Keeps a block of four-byte pixels and fills rectangles of it through a clip. Each constructor or
 * factory sizes the block, zeroes it and opens the clip to the full size, and fills then cut their
 * rectangle to the clip and the current size. The public constructors set the context flag; the
 * factories and a resize leave it off.
 */
#include "graphics/CBitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/Saturating.h"
#include "graphics/CRenderer.h"

int CBitmap::maxTextureSize() {
    const CRenderer* renderer = CRenderer::getRenderer();
    return renderer && renderer->maxTextureSize > 0 ? renderer->maxTextureSize : INT_MAX;
}

int CBitmap::clampSize(int size, int maxSize) {
    // The inner max keeps the upper bound at 1 or more, since std::clamp is undefined when the low
    // bound exceeds the high one.
    return std::clamp(size, 1, std::max(1, maxSize));
}

CBitmap::CBitmap(int w, int h) : CBitmap(w, h, maxTextureSize()) {}

CBitmap::CBitmap(int w, int h, int maxSize) {
    width = clampSize(w, maxSize);
    height = clampSize(h, maxSize);
    data.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    context = true;
    resetClip();
}

CBitmap CBitmap::initWithoutContext(int w, int h) {
    CBitmap b;
    b.width = std::max(0, w);
    b.height = std::max(0, h);
    b.data.assign(static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 4, 0);
    b.resetClip();
    return b;
}

CBitmap CBitmap::initWithBitmap(const CBitmap& other) {
    CBitmap b = initWithoutContext(other.width, other.height);
    b.data = other.data;
    return b;
}

CBitmap CBitmap::initWithImage(const CBitmap& other) {
    CBitmap b = initWithoutContext(other.width, other.height);
    const size_t row = static_cast<size_t>(b.width) * 4;
    for (int r = 0; r < b.height; ++r)
        std::memcpy(b.data.data() + static_cast<size_t>(b.height - 1 - r) * row,
                    other.data.data() + static_cast<size_t>(r) * row, row);
    return b;
}

void CBitmap::resizeWithWidth(int newWidth, int newHeight) {
    width = std::max(0, newWidth);
    height = std::max(0, newHeight);
    // The clip is not touched here, so after growing, fills stay within the old clip until
    // resetClip or setClipWithX1 is called.
    data.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    context = false;
}

void CBitmap::setClipWithX1(int x1, int y1, int x2, int y2) {
    clipX1 = std::max(0, x1);
    clipY1 = std::max(0, y1);
    clipX2 = std::min(width, x2);
    clipY2 = std::min(height, y2);
}

void CBitmap::resetClip() {
    clipX1 = clipY1 = 0;
    clipX2 = width;
    clipY2 = height;
}

void CBitmap::fillRect(int x, int y, int w, int h, int32_t colour) {
    // The clip rectangle lies inside the bitmap unless a resize shrank it since.
    const int x1 = std::max({x, clipX1, 0});
    // The saturating sum keeps a huge width from wrapping to a negative edge, which would turn the
    // fill into nothing.
    const int x2 = std::min({saturating::add(x, w), clipX2, width});
    const int y1 = std::max({y, clipY1, 0});
    const int y2 = std::min({saturating::add(y, h), clipY2, height});
    if (x1 >= x2 || y1 >= y2) return;
    const auto c = static_cast<uint32_t>(colour);
    const uint8_t pixel[4] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                              static_cast<uint8_t>(c), 0};
    for (int row = y1; row < y2; ++row) {
        // Row 0 is the last memory row: with height 10, y = 0 writes memory row 9 and y = 9 writes
        // row 0.
        uint8_t* p =
            data.data() + (static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width) +
                           static_cast<size_t>(x1)) *
                              4;
        for (int col = x1; col < x2; ++col, p += 4) std::memcpy(p, pixel, 4);
    }
}

void CBitmap::fillWithColor(int32_t colour) {
    // Covers the clip rectangle, not the whole bitmap; an empty clip gives a size of zero or less
    // and fillRect returns early.
    fillRect(clipX1, clipY1, clipX2 - clipX1, clipY2 - clipY1, colour);
}
