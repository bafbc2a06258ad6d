#pragma once
// What the counter, score and lives objects share: the display record, the text box, font and
// colour, the formatted number, and the digit images and text drawn from it through the
// object's owner-drawn sprite.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/CFontInfo.h"
#include "run/CObject.h"

class CDefCounters;
class CFont;
class CTextSurface;

class CCounterBase : public CObject {
  public:
    // Display types of the display record.
    static constexpr int16_t DISPLAY_NONE = 0;
    static constexpr int16_t DISPLAY_DIGITS = 1;
    static constexpr int16_t DISPLAY_VBAR = 2;
    static constexpr int16_t DISPLAY_HBAR = 3;
    static constexpr int16_t DISPLAY_IMAGE = 4;
    static constexpr int16_t DISPLAY_TEXT = 5;
    // odDisplayFlags: a bar anchored at the right (or bottom) end of its box.
    static constexpr int32_t BAR_ANCHOR_END = 0x100;
    // Text flags of the measure and of the drawing: right-aligned, vertically centred, one line.
    static constexpr int16_t TEXT_MEASURE_FLAGS = 0x426;
    static constexpr int16_t TEXT_DRAW_FLAGS = 0x26;

    CCounterBase();
    ~CCounterBase() override;

    void modif() override;
    void display() override;
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;
    void spriteKill(CSprite* sprite) override {}
    CMask* spriteGetMask() override { return nullptr; }
    CMask* getCollisionMask(int flags) override { return nullptr; }

    // The text font of a text display; none for another display type.
    std::optional<CFontInfo> getFont() const override;
    // A text display takes the font (and the rectangle's size, unless all zero); other display
    // types change nothing.
    void setFont(const CFontInfo& info, const CRect& rect) override;
    int32_t getFontColor() const override { return rsColor1; }
    void setFontColor(int32_t colour) override;

    // The digit image of a character of a formatted number: entries 0 to 9 for the digits, 10
    // '-', 11 '+', 12 '.', 13 'e' or 'E'; handle 0 for any other character; -1 (no image) for
    // an entry past the list.
    static int16_t digitImage(const std::vector<int16_t>& frames, char c);

    int16_t displayType() const;

    const CDefCounters* definition = nullptr;  // not owned; null without a display record
    int32_t rsBoxCx = 0, rsBoxCy = 0;
    int16_t rsFont = -1;   // run-time font handle; -1: the record's font
    int32_t rsColor1 = 0;  // 0x00BBGGRR
    int32_t displayFlags = 0;
    std::unique_ptr<CTextSurface> textSurface;
    std::string cachedString;
    uint64_t cachedLength = 0;

  protected:
    // Box, font, colour and flags from the display record (box 1 × 1 without one).
    void initDisplay(CObjectCommon* oc);
    // The sprite part's step, then the refresh of a change.
    void handleDisplay();
    void markChanged();
    // Box and hot spot of the digits of cachedString: the hot spot is their bottom-right corner.
    void digitsZone();
    // Box of a text display, hot spot at its bottom-right corner when the text is not empty;
    // measured again only when `measure`.
    void textZone(bool measure);
    void drawDigits(CRenderer& renderer);
    void drawText(CRenderer& renderer);
    // An image of the bank pasted with its top-left at (x, y) in the object's ink.
    void pasteImage(CRenderer& renderer, int16_t image, int x, int y);
    CImageBank* bank() const;
    CFont* font() const;
    int16_t fontHandle() const;

    int32_t ht = 0;  // last text measure
};
