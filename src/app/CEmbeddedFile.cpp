/*
 * Locates a file stored in the application file: preLoad notes where its bytes lie, and open later
 * views them there.
 */
#include "app/CEmbeddedFile.h"

#include "app/CRunApp.h"
#include "base/CFile.h"

bool CEmbeddedFile::preLoad(CFile& reader, uint64_t base) {
    const uint16_t nameLength = reader.readAUnichar();
    path = runApp->getRelativePath(reader.readAStringWithSize(nameLength));
    length = reader.readAUInt();
    // Taken before the skip, while the reader stands at the data's first byte.
    offset = base + reader.getFilePointer();
    reader.skipBytes(length);
    return !reader.hasError();
}

std::optional<std::span<const uint8_t>> CEmbeddedFile::open() {
    CFile* file = runApp->file;
    // Testing offset first keeps the subtraction from wrapping, and no sum of offset and length is
    // formed that could overflow.
    if (!file || offset > file->length() || length > file->length() - offset) return std::nullopt;
    file->seek(offset);
    return file->readNSData(length);
}
