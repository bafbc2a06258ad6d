/*
 * Reads a shape record field by field; which fields follow the fill type depends on the shape, the
 * fill and the owner, so the order of reads must match the record.
 */
#include "app/CShapeFill.h"

#include "base/CFile.h"

int16_t CShapeFill::loadShape(CFile& file, Owner owner) {
    ocBorderSize = file.readAShort();
    ocBorderColor = file.readAColor();
    ocShape = file.readAShort();
    ocFillType = file.readAShort();
    int16_t image = 0;
    // A line takes this branch whatever its fill type says, and leaves the colours untouched.
    if (ocShape == kShapeLine) {
        ocLineFlags = file.readAShort();
    } else if (ocFillType == kFillGradient) {
        ocColor1 = file.readAColor();
        ocColor2 = file.readAColor();
        ocGradientFlags = file.readAInt();
    } else if (ocFillType == kFillSolid) {
        ocColor1 = file.readAColor();
        if (owner == Owner::QuickBackdrop) {
            ocColor2 = ocColor1;
            ocFillType = kFillGradient;
        }
    } else if (ocFillType == kFillImage && owner == Owner::QuickBackdrop) {
        image = file.readAShort();
    }
    return image;
}
