/*
 * Fills a path step from consecutive reads, so their order and widths must match the record's
 * layout.
 */
#include "movements/CPathStep.h"

#include "base/CFile.h"

void CPathStep::load(CFile& file) {
    mdSpeed = file.readAByte();
    mdDir = file.readAByte();
    mdDx = file.readAShort();
    mdDy = file.readAShort();
    mdCosinus = file.readAShort();
    mdSinus = file.readAShort();
    mdLength = file.readAShort();
    mdPause = file.readAShort();
    mdName = file.readAString();
}
