/*
 * Reads font descriptions from LOGFONT records with 32-bit or 16-bit numbers, keeping what
 * CFontInfo holds and skipping the other fields.
 */
#include "graphics/CFontInfo.h"

#include "base/CFile.h"

CFontInfo readLogFont(CFile& file) {
    CFontInfo info;
    const int32_t height = file.readAInt();
    info.lfHeight = height < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(height)) : height;
    // Three 4-byte fields: width, escapement and orientation.
    file.skipBytes(12);
    info.lfWeight = file.readAInt();
    info.lfItalic = file.readAByte();
    info.lfUnderline = file.readAByte();
    info.lfStrikeOut = file.readAByte();
    file.skipBytes(5);
    info.lfFaceName = file.readAStringWithSize(32);
    return info;
}

CFontInfo readLogFont16(CFile& file) {
    CFontInfo info;
    const int16_t height = file.readAShort();
    // Widened before the sign change, so -32768 becomes 32768, which 16 bits could not hold.
    info.lfHeight = height < 0 ? -static_cast<int32_t>(height) : height;
    file.skipBytes(6);
    info.lfWeight = file.readAShort();
    info.lfItalic = file.readAByte();
    info.lfUnderline = file.readAByte();
    info.lfStrikeOut = file.readAByte();
    file.skipBytes(5);
    const bool wasUnicode = file.isUnicode();
    // The reader's text mode is shared, so it is put back after the 8-bit name.
    file.setUnicode(false);
    info.lfFaceName = file.readAStringWithSize(32);
    file.setUnicode(wasUnicode);
    return info;
}
