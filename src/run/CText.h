#pragma once
// The string object: one paragraph of its definition, or a free string, shown in a box with
// the first paragraph's font, flags and colour. Its raster is made again only when the text,
// flags, colour or font change.

#include <cstdint>
#include <memory>
#include <string>

#include "run/CObject.h"

class CDefTexts;
class CTextSurface;

class CText : public CObject {
  public:
    // rsHidden bit: the destroy action hides the string instead.
    static constexpr uint8_t HIDDEN_ON_DESTROY = 0x4;

    CText();
    ~CText() override;

    void initObject(CObjectCommon* oc, CCreateObjectInfo& cob) override;
    void handle() override;
    void modif() override;
    void display() override;
    void draw(CRenderer* renderer) override;
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;

    // Shows paragraph n (below 0: the free string; clamped to the last paragraph). False when
    // it was already shown, or when the string is hidden and needs no refresh.
    bool txtChange(int32_t n);
    // The destroy action: a string placed in the frame is only hidden and stays alive for later
    // events; any other string is queued for destruction.
    void destroyOrHide(CRun* rh);
    void txtSetString(const std::string& text);

    std::optional<CFontInfo> getFont() const override;
    void setFont(const CFontInfo& font, const CRect& box) override;
    int32_t getFontColor() const override { return rsTextColor; }
    void setFontColor(int32_t color) override;

    // The definition's paragraphs (null without a definition); the text of paragraph i,
    // empty when there is none.
    const CDefTexts* texts() const;
    const std::string& paragraphText(int32_t i) const;
    // The text a draw shows: the free string or paragraph rsMini.
    const std::string& shownText() const;
    CTextSurface* surface() const { return textSurface.get(); }

    int16_t rsFlag = 0;
    int32_t rsBoxCx = 0, rsBoxCy = 0;
    int32_t rsMaxi = 0;
    int32_t rsMini = 0;
    uint8_t rsHidden = 0;
    std::string rsTextBuffer;
    int16_t rsFont = -1;
    int32_t rsTextColor = 0;
    int32_t deltaY = 0;

  private:
    // The font handle drawn with: rsFont, or the first paragraph's.
    int16_t fontHandle() const;
    void changed();

    std::unique_ptr<CTextSurface> textSurface;
};
