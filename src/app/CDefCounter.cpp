/*
 * Reads a counter's start value and limits in stored order, after two skipped bytes.
 */
#include "app/CDefCounter.h"

#include "base/CFile.h"

bool CDefCounter::load(CFile& file) {
    file.skipBytes(2);
    ctInit = file.readAInt();
    ctMini = file.readAInt();
    ctMaxi = file.readAInt();
    return true;
}
