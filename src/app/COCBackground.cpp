#include "app/COCBackground.h"

#include "app/CFile.h"
#include "graphics/IEnum.h"

bool COCBackground::load(CFile& file, int16_t, COI* coi) {
    pCOI = coi;
    file.skipBytes(4);
    ocObstacleType = file.readAShort();
    ocColMode = file.readAShort();
    ocCx = file.readAInt();
    ocCy = file.readAInt();
    ocImage = file.readAShort();
    return true;
}

void COCBackground::enumElements(IEnum* imageBank, IEnum*) {
    if (imageBank == nullptr) return;
    const int16_t answer = imageBank->enumerate(ocImage);
    if (answer != -1) ocImage = answer;
}
