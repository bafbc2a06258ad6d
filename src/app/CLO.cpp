/*
 * Fills a level object from the next 20 bytes, leaving loType and loSpr to be set elsewhere.
 */
#include "app/CLO.h"

#include "base/CFile.h"

void CLO::load(CFile& file) {
    loHandle = file.readAShort();
    loOiHandle = file.readAShort();
    loX = file.readAInt();
    loY = file.readAInt();
    loParentType = file.readAShort();
    loValue = file.readAShort();
    loLayer = file.readAShort();
    file.skipBytes(2);  // unused
}
