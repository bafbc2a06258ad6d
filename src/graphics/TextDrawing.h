#pragma once
// Lays out and draws text in a rectangle of a bitmap, in a bank font: word wrapping or one
// truncated line, horizontal alignment and vertical placement chosen by the text flags.

#include <cstdint>
#include <string_view>

#include "graphics/RenderTypes.h"

class CBitmap;
class CFont;

namespace textdrawing {

constexpr int16_t kCentre = 0x1;
constexpr int16_t kRight = 0x2;
constexpr int16_t kVCentre = 0x4;
constexpr int16_t kBottom = 0x8;
constexpr int16_t kSingleLine = 0x20;
constexpr int16_t kEndEllipsis = 0x2000;
constexpr int16_t kStartEllipsis = 0x4000;

// Draws the text in colour 0x00RRGGBB into the bitmap (none: only measures) and answers the
// y just below it: the top of the text plus its height. An empty text answers 0.
int32_t drawText(CBitmap* bitmap, std::string_view text, int16_t flags, const CRect& rect,
                 int32_t colour, CFont* font);

// The size of the text wrapped at words to maxWidth (at least 1) with unlimited height: the
// widest line and the lines' total height, in whole pixels. An empty text is one empty line.
// 0 by 0 without a platform font.
struct TextSize {
    int32_t width = 0, height = 0;
};
TextSize measureText(std::string_view text, int32_t maxWidth, CFont* font);

}  // namespace textdrawing
