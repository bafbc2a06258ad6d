#include "app/COC.h"

#include "base/CFile.h"

void COC::loadBackdropHead(CFile& file) {
    file.skipBytes(4);
    ocObstacleType = file.readAShort();
    ocColMode = file.readAShort();
    ocCx = file.readAInt();
    ocCy = file.readAInt();
}
