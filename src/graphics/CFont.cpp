/*
 * Reads logical-font records and turns them into platform fonts on demand. load or
 * createDefaultFont sets the description, and the member createFont opens a font from it and
 * caches it in font; both setters drop that cache so the next call opens a matching one. The
 * static createFont works from a CFontInfo alone and caches nothing.
 */
#include "graphics/CFont.h"

#include "base/CFile.h"
#include "platform/FontRasterizer.h"

CFont::CFont() = default;
CFont::~CFont() = default;

void CFont::loadHandle(CFile& file) {
    handle = static_cast<int16_t>(file.readAInt());
    // The handle took 4 bytes, so 72 remain of an 8-bit record and 104 of a UTF-16 one.
    file.skipBytes(static_cast<uint64_t>(recordSize(file.isUnicode()) - 4));
}

void CFont::load(CFile& file) {
    handle = static_cast<int16_t>(file.readAInt());
    file.skipBytes(12);
    const uint64_t logFontStart = file.getFilePointer();
    const int32_t height = file.readAInt();
    // Negating in unsigned arithmetic turns -12 into 12 and avoids signed overflow for the lowest
    // integer, which stays negative; createFont then uses size 1.
    lfHeight = height < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(height)) : height;
    lfWidth = file.readAInt();
    lfEscapement = file.readAInt();
    lfOrientation = file.readAInt();
    lfWeight = file.readAInt();
    lfItalic = file.readAByte();
    lfUnderline = file.readAByte();
    lfStrikeOut = file.readAByte();
    lfCharSet = file.readAByte();
    lfOutPrecision = file.readAByte();
    lfClipPrecision = file.readAByte();
    lfQuality = file.readAByte();
    lfPitchAndFamily = file.readAByte();
    // A fixed 32-character field: a name without its terminator stops at the field's end.
    lfFaceName = file.readAStringWithSize(32);
    // Ends at the record's boundary however many bytes the name took: 76 - 16 = 60 or 108 - 16 =
    // 92 bytes after the logical font's start.
    file.seek(logFontStart + static_cast<uint64_t>(recordSize(file.isUnicode()) - 16));
    font.reset();
}

void CFont::createDefaultFont() {
    lfHeight = 12;
    lfWeight = 400;
    lfItalic = lfUnderline = lfStrikeOut = 0;
    lfFaceName = "Arial";
    font.reset();
}

std::unique_ptr<CFont> CFont::createFromFontInfo(const CFontInfo& info) {
    // The handle stays 0 here; CFontBank::addFont assigns the real one.
    auto f = std::make_unique<CFont>();
    f->lfHeight = info.lfHeight;
    f->lfWeight = info.lfWeight;
    f->lfItalic = info.lfItalic;
    f->lfUnderline = info.lfUnderline;
    f->lfStrikeOut = info.lfStrikeOut;
    f->lfFaceName = info.lfFaceName;
    return f;
}

CFontInfo CFont::getFontInfo() const {
    CFontInfo info;
    info.lfHeight = lfHeight;
    info.lfWeight = lfWeight;
    info.lfItalic = lfItalic;
    info.lfUnderline = lfUnderline;
    info.lfStrikeOut = lfStrikeOut;
    info.lfFaceName = lfFaceName;
    return info;
}

platform::Font* CFont::createFont() {
    if (font) return font.get();
    // Weight 600 is the first bold one: 500 opens a regular face, 700 a bold one.
    const bool bold = lfWeight >= 600;
    const bool italic = lfItalic != 0;
    const int size = lfHeight > 0 ? lfHeight : 1;
    // "Helvetica" goes straight to the system font; other names get there if the named open gives
    // nothing.
    if (lfFaceName != "Helvetica") font = platform::Font::openNamed(lfFaceName, bold, italic, size);
    // The system font keeps italic only for fonts that are not bold.
    if (!font) font = platform::Font::openSystem(bold, italic && !bold, size);
    return font.get();
}

std::unique_ptr<platform::Font> CFont::createFont(const CFontInfo& info) {
    const int size = info.lfHeight > 0 ? info.lfHeight : 1;
    // Only the name chooses an installed face; weight and slant choose among system faces.
    if (auto named = platform::Font::openNamed(info.lfFaceName, false, false, size)) return named;
    const bool bold = info.lfWeight >= 600;
    return platform::Font::openSystem(bold, !bold && info.lfItalic != 0, size);
}
