/*
 * Reads a chunk's header, after which skipChunk can step over the data.
 */
#include "app/CChunk.h"

#include "base/CFile.h"

int16_t CChunk::readHeader(CFile& file) {
    chID = file.readAShort();
    chFlags = file.readAShort();
    chSize = file.readAInt();
    return chID;
}

void CChunk::skipChunk(CFile& file) const {
    // A negative size would turn into a huge unsigned skip.
    if (chSize > 0) file.skipBytes(static_cast<uint64_t>(chSize));
}
