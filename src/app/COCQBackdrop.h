#pragma once
// The definition of a quick backdrop: a rectangle filled with a gradient (a solid colour is a
// gradient of one colour) or a repeated image, with its border and shape.

#include <cstdint>

#include "app/COC.h"
#include "app/CShapeFill.h"
#include "graphics/IDrawable.h"

class COCQBackdrop : public COC, public CShapeFill, public IDrawable {
  public:
    bool load(CFile& file, int16_t type, COI* coi) override;
    void enumElements(IEnum* imageBank, IEnum* fontBank) override;
    // Draws the gradient or the repeated image over (x, y, ocCx, ocCy) with the object info's
    // ink; shape, border and line are not drawn.
    void spriteDraw(CRenderer* renderer, CSprite* sprite, CImageBank* bank, int x, int y) override;
    void spriteKill(CSprite*) override {}
    CMask* spriteGetMask() override { return nullptr; }

    int16_t ocImage = 0;  // image handle of an image fill
    COI* pCOI = nullptr;
};
