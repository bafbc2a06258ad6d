#pragma once
// The definition of a quick backdrop: a rectangle filled with a gradient (a solid colour is a
// gradient of one colour) or a repeated image, with its border and shape.

#include <cstdint>

#include "app/COC.h"
#include "graphics/IDrawable.h"

class COCQBackdrop : public COC, public IDrawable {
  public:
    static constexpr int16_t kFillGradient = 2;
    static constexpr int16_t kFillImage = 3;

    bool load(CFile& file, int16_t type, COI* coi) override;
    void enumElements(IEnum* imageBank, IEnum* fontBank) override;
    // Draws the gradient or the repeated image over (x, y, ocCx, ocCy) with the object info's
    // ink; shape, border and line are not drawn.
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;
    void spriteKill(CSprite*) override {}
    CMask* spriteGetMask() override { return nullptr; }

    int16_t ocBorderSize = 0;
    int32_t ocBorderColor = 0;
    int16_t ocShape = 0;     // 1: line
    int16_t ocFillType = 0;  // 0 none, 1 solid (read as 2), 2 gradient, 3 repeated image
    int16_t ocLineFlags = 0;
    int32_t ocColor1 = 0;
    int32_t ocColor2 = 0;
    int32_t ocGradientFlags = 0;  // 0: left to right; other: top to bottom
    int16_t ocImage = 0;          // image handle of fill type 3
    COI* pCOI = nullptr;
};
