/*
 * Reads a quick backdrop's head and shape, then draws it over the definition's size as a repeated
 * image or a gradient. The fill type decides which fields count, both for drawing and for the
 * image bank.
 */
#include "app/COCQBackdrop.h"

#include "app/COI.h"
#include "app/EnumHandle.h"
#include "base/CFile.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CRenderer.h"

bool COCQBackdrop::load(CFile& file, int16_t, COI* coi) {
    pCOI = coi;
    loadBackdropHead(file);
    ocImage = loadShape(file, Owner::QuickBackdrop);
    return true;
}

void COCQBackdrop::enumElements(IEnum* imageBank, IEnum*) {
    // A gradient draws no image, so its ocImage is kept away from the bank.
    if (ocFillType == kFillImage) enumHandle(imageBank, ocImage);
}

void COCQBackdrop::spriteDraw(CRenderer* renderer, CSprite*, CImageBank* bank, int x, int y) {
    if (!renderer) return;
    const int ink = pCOI ? pCOI->oiInkEffect : 0;
    const int inkParam = pCOI ? pCOI->oiInkEffectParam : 0;
    if (ocFillType == kFillImage) {
        // Without a bank or the image, nothing is drawn.
        CImage* image = bank ? bank->getImageFromHandle(ocImage) : nullptr;
        if (image) renderer->renderPattern(image, x, y, ocCx, ocCy, ink, inkParam);
    } else if (ocFillType == kFillGradient) {
        GradientColor colours(ocColor1, ocColor2, ocGradientFlags == 0);
        renderer->renderGradient(colours, x, y, ocCx, ocCy, ink, inkParam);
    }
}
