/*
 * Reads the shared head and then the image handle, the one handle passed to the image bank.
 */
#include "app/COCBackground.h"

#include "app/EnumHandle.h"
#include "base/CFile.h"

bool COCBackground::load(CFile& file, int16_t, COI* coi) {
    pCOI = coi;
    loadBackdropHead(file);
    ocImage = file.readAShort();
    return true;
}

void COCBackground::enumElements(IEnum* imageBank, IEnum*) {
    enumHandle(imageBank, ocImage);
}
