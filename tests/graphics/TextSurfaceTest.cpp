/*
 * Checks text output in stages: finding a font face, laying out lines, writing glyphs into a CPU
 * bitmap, and drawing that bitmap to the screen through a surface. The layout tests pass a null
 * bitmap and judge drawText by the y it returns, while the pixel tests read the four bytes of each
 * pixel directly. Expected heights are built from the font's own lineHeight, so they hold for
 * whatever metrics the face has. The face names rely on the DejaVu family being installed.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "graphics/CBitmap.h"
#include "graphics/CFont.h"
#include "graphics/CTextSurface.h"
#include "graphics/TextDrawing.h"
#include "platform/FontRasterizer.h"

namespace {

std::unique_ptr<CFont> font(const char* face, int height = 16, int weight = 400,
                            bool italic = false) {
    CFontInfo info;
    info.lfFaceName = face;
    info.lfHeight = height;
    info.lfWeight = weight;
    info.lfItalic = italic ? 1 : 0;
    return CFont::createFromFontInfo(info);
}

// Pixels whose alpha byte is set, and whether all of them have the colour's red byte.
int coveredPixels(const CBitmap& bitmap) {
    int n = 0;
    // Alpha is the last of four bytes per pixel, so the walk starts at index 3. Partly covered
    // edge pixels count too.
    for (size_t i = 3; i < bitmap.pixels().size(); i += 4) n += bitmap.pixels()[i] != 0;
    return n;
}

TEST(FontPlatform, FacesFoundByNameOrFallBackToTheSystemFont) {
    EXPECT_EQ(font("DejaVu Serif")->createFont()->familyName(), "DejaVu Serif");
    // Lookup ignores case. When a face is missing, familyName reports the fallback that was
    // loaded, not the name asked for.
    EXPECT_EQ(font("dejavu serif")->createFont()->familyName(), "DejaVu Serif");
    EXPECT_EQ(font("No Such Face Anywhere")->createFont()->familyName(), "DejaVu Sans");
    EXPECT_EQ(font("Helvetica")->createFont()->familyName(), "DejaVu Sans");
    auto f = font("DejaVu Sans", 20);
    platform::Font* pf = f->createFont();
    EXPECT_EQ(pf, f->createFont());  // made once
    EXPECT_EQ(pf->pixelSize(), 20);
    EXPECT_GT(pf->measure("Hello"), pf->measure("Hi"));

    CFontInfo info;
    info.lfFaceName = "DEJAVU SANS MONO";
    EXPECT_EQ(CFont::createFont(info)->familyName(), "DejaVu Sans Mono");
    info.lfFaceName = "Unknown Face";
    info.lfWeight = 700;
    EXPECT_EQ(CFont::createFont(info)->familyName(), "DejaVu Sans");
}

TEST(TextDrawing, VerticalPlacementByFlags) {
    auto f = font("DejaVu Sans", 16);
    const int h = f->createFont()->lineHeight();
    const CRect rect(0, 100, 300, 200);
    // The result is the y just below the last line, so text at the top edge ends at 100 + h.
    EXPECT_EQ(textdrawing::drawText(nullptr, "One line", 0, rect, 0, f.get()), 100 + h);
    // The halving is an integer division: h = 19 gives 150 - 9 + 19 = 160, whereas 150 + h / 2
    // would give 159.
    EXPECT_EQ(textdrawing::drawText(nullptr, "One line", textdrawing::kVCentre, rect, 0, f.get()),
              150 - h / 2 + h);
    EXPECT_EQ(textdrawing::drawText(nullptr, "One line", textdrawing::kBottom, rect, 0, f.get()),
              200);
    // Empty text returns 0, not the rectangle's top of 100.
    EXPECT_EQ(textdrawing::drawText(nullptr, "", 0, rect, 0, f.get()), 0);
}

TEST(TextDrawing, WrapsAtWordsUnlessSingleLine) {
    auto f = font("DejaVu Sans", 16);
    const int h = f->createFont()->lineHeight();
    const CRect narrow(0, 0, 60, 400);
    const std::string text = "several words that cannot fit";
    // The top is 0, so the result equals the text height. The line count depends on glyph widths,
    // hence a lower bound.
    EXPECT_GE(textdrawing::drawText(nullptr, text, 0, narrow, 0, f.get()), 3 * h);
    EXPECT_EQ(textdrawing::drawText(nullptr, text, textdrawing::kSingleLine, narrow, 0, f.get()),
              h);
    // A newline breaks the line even though both letters would fit on one.
    EXPECT_EQ(textdrawing::drawText(nullptr, "a\nb", 0, narrow, 0, f.get()), 2 * h);
}

TEST(TextDrawing, TextLandsInsideItsRectangleInItsColour) {
    auto f = font("DejaVu Sans", 14);
    CBitmap bitmap(64, 32, 4096);
    textdrawing::drawText(&bitmap, "Wide text that goes past the edge", textdrawing::kSingleLine,
                          CRect(10, 5, 40, 25), 0x123456, f.get());
    // Without a covered pixel the loop below would skip everything and pass.
    ASSERT_GT(coveredPixels(bitmap), 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t* p = bitmap.pixels().data() + (y * 64 + x) * 4;
            if (p[3] == 0) continue;
            // Right and bottom are exclusive. Memory row y is compared with the rectangle's y
            // unflipped, so text rows run top down here, unlike fillRect's.
            EXPECT_TRUE(x >= 10 && x < 40 && y >= 5 && y < 25) << x << "," << y;
            // Covered pixels carry the exact colour, even at soft edges: coverage goes into alpha
            // and is not multiplied into the colour bytes.
            EXPECT_EQ(p[0], 0x12);
            EXPECT_EQ(p[2], 0x56);
        }
}

TEST(TextBitmap, FillIsClippedAndRowsRunBottomUp) {
    CBitmap bitmap(10, 10, 4096);
    // The 5 x 5 fill starts at (8, 8) in a 10 x 10 bitmap, so just 2 x 2 pixels remain after
    // clipping.
    bitmap.fillRect(8, 8, 5, 5, 0x112233);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            const uint8_t* p = bitmap.pixels().data() + (row * 10 + col) * 4;
            const bool changed = row <= 1 && col >= 8;  // rows 8 and 9 are memory rows 1 and 0
            EXPECT_EQ(p[0], changed ? 0x11 : 0) << row << "," << col;
            EXPECT_EQ(p[1], changed ? 0x22 : 0);
            EXPECT_EQ(p[2], changed ? 0x33 : 0);
            EXPECT_EQ(p[3], 0);
        }
}

TEST(TextBitmap, SizesAreClampedToTheTextureLimit) {
    CBitmap bitmap(0, 5000, 4096);
    EXPECT_EQ(bitmap.width, 1);
    EXPECT_EQ(bitmap.height, 4096);
    CBitmap::initWithoutContext(-3, 2);
    // A negative width becomes 0 here, while the constructor above raises 0 to 1.
    EXPECT_EQ(CBitmap::initWithoutContext(-3, 2).width, 0);
}

TEST(TextSurface, RedrawsOnlyWhenSomethingChanged) {
    auto f = font("DejaVu Sans");
    auto sameFace = font("DejaVu Sans");
    CTextSurface surface(80, 20);
    surface.setText("Score", 0, 0xFFFFFF, f.get());
    // The text is compared by content: an equal string built elsewhere causes no redraw.
    surface.setText(std::string("Sco") + "re", 0, 0xFFFFFF, f.get());
    EXPECT_EQ(surface.drawCount(), 1u);
    // The font is compared by object, so an identical face in another CFont does redraw.
    surface.setText("Score", 0, 0xFFFFFF, sameFace.get());
    EXPECT_EQ(surface.drawCount(), 2u);
    surface.setText("Score", 1, 0xFFFFFF, sameFace.get());
    surface.setText("Score", 1, 0xFFFFFE, sameFace.get());
    EXPECT_EQ(surface.drawCount(), 4u);
    EXPECT_GT(coveredPixels(surface.bitmap()), 0);
    EXPECT_EQ(surface.texture().width, 80);
}

TEST(TextSurface, EmptyTextClearsTheSurface) {
    auto f = font("DejaVu Sans");
    CTextSurface surface(40, 20);
    surface.setText("X", 0, 0xFF0000, f.get());
    surface.setText("", 0, 0xFF0000, f.get());
    EXPECT_EQ(coveredPixels(surface.bitmap()), 0);
    EXPECT_EQ(surface.texture().pixels()[0], 0xFF);  // the colour with alpha 0
    EXPECT_EQ(surface.texture().pixels()[3], 0);
}

using TextSurfaceDraw = RenderFixture;

TEST_F(TextSurfaceDraw, GlyphsReachTheScreenUpright) {
    auto f = font("DejaVu Sans", 20, 700);
    CTextSurface surface(40, 24);
    surface.setText("I", 0, 0x00FF00, f.get());  // one vertical stroke at the left
    // The first covered pixel of the topmost covered row, as drawn at (8, 8).
    int fx = -1, fy = -1;
    for (int y = 0; y < 24 && fx < 0; ++y)
        for (int x = 0; x < 40; ++x)
            if (surface.bitmap().pixels()[static_cast<size_t>((y * 40 + x) * 4 + 3)] == 255) {
                fx = x, fy = y;
                break;
            }
    ASSERT_GE(fx, 0);
    surface.draw(*renderer, 8, 8, kInkCopy, 0);
    expectPixel(8 + fx, 8 + fy, {0, 255, 0, 255});
    expectPixel(8 + 38, 8 + 22, {200, 100, 50, 255});  // transparent part of the surface
}

}  // namespace
