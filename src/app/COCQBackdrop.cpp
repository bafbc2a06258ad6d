#include "app/COCQBackdrop.h"

#include "app/CFile.h"
#include "app/EnumHandle.h"

bool COCQBackdrop::load(CFile& file, int16_t, COI* coi) {
    pCOI = coi;
    loadBackdropHead(file);
    ocBorderSize = file.readAShort();
    ocBorderColor = file.readAColor();
    ocShape = file.readAShort();
    ocFillType = file.readAShort();
    if (ocShape == 1) {
        ocLineFlags = file.readAShort();
    } else if (ocFillType == kFillImage) {
        ocImage = file.readAShort();
    } else if (ocFillType == kFillGradient) {
        ocColor1 = file.readAColor();
        ocColor2 = file.readAColor();
        ocGradientFlags = file.readAInt();
    } else if (ocFillType == 1) {
        ocColor1 = ocColor2 = file.readAColor();
        ocFillType = kFillGradient;
    }
    return true;
}

void COCQBackdrop::enumElements(IEnum* imageBank, IEnum*) {
    if (ocFillType == kFillImage) enumHandle(imageBank, ocImage);
}
