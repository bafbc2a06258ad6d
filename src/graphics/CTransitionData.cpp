/*
 * Reads a transition record whose name and parameters are located relative to its start.
 */
#include "graphics/CTransitionData.h"

#include "base/CFile.h"

bool CTransitionData::load(CFile& file) {
    const uint64_t start = file.getFilePointer();
    file.skipBytes(4);
    transID = file.readAInt();
    transDuration = file.readAInt();
    transFlags = file.readAInt();
    transColor = file.readAInt() & 0x00FFFFFF;
    const uint32_t nameOffset = file.readAUInt();
    const uint32_t parameterOffset = file.readAUInt();
    dataOffset = static_cast<int32_t>(start + parameterOffset);
    // Subtracting start avoids a sum that could overflow.
    if (file.hasError() || nameOffset >= file.length() - start) return false;
    file.seek(start + nameOffset);
    dllName = file.readAString();
    // Without a dot, find returns npos and the whole name stays.
    dllName = dllName.substr(0, dllName.find('.'));
    return !file.hasError();
}
