/*
 * Reads a sub-application's size, version, start frame and options in stored order, after four
 * skipped bytes.
 */
#include "app/CDefVRK.h"

#include "base/CFile.h"

bool CDefVRK::load(CFile& file) {
    file.skipBytes(4);
    odCx = file.readAInt();
    odCy = file.readAInt();
    odVersion = file.readAShort();
    odNStartFrame = file.readAShort();
    odOptions = file.readAInt();
    return true;
}
