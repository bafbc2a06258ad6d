/*
 * Reads the head shared by backdrop records and makes the definition's effect from the object
 * info's values.
 */
#include "app/COC.h"

#include "app/COI.h"
#include "base/CFile.h"

void COC::loadBackdropHead(CFile& file) {
    // The head takes 16 bytes; a subclass reads its own fields right after it.
    file.skipBytes(4);
    ocObstacleType = file.readAShort();
    ocColMode = file.readAShort();
    ocCx = file.readAInt();
    ocCy = file.readAInt();
}

int32_t COC::checkOrCreateEffectIfNeeded(CRunApp* app, const COI& coi) {
    return effect.byIndex(app, coi.oiIndexEffect, coi.oiInkEffectParam, coi.oiEffectData);
}
