#pragma once
// A font of the font bank: the logical-font record of the application file, turned into a
// platform font when text is drawn.

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/CFontInfo.h"

class CFile;
namespace platform {
class Font;
}

class CFont {
  public:
    // Record sizes: handle, 12 bytes, then the 60- or 92-byte logical font.
    static constexpr int kRecordSize8 = 76;
    static constexpr int kRecordSize16 = 108;
    static int recordSize(bool unicode) { return unicode ? kRecordSize16 : kRecordSize8; }

    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Reads the handle (its low 16 bits) and moves past the record.
    void loadHandle(CFile& file);
    // Reads the whole record and leaves the reader at its end.
    void load(CFile& file);
    // Height 12, weight 400, no style, face "Arial".
    void createDefaultFont();
    static std::unique_ptr<CFont> createFromFontInfo(const CFontInfo& info);
    CFontInfo getFontInfo() const;
    // The platform font, made on the first call and kept.
    platform::Font* createFont();
    // A platform font for a description, owned by the caller: the installed family of that
    // name (case ignored), else the system font of the description's weight and slant.
    static std::unique_ptr<platform::Font> createFont(const CFontInfo& info);

    int16_t useCount = 0;
    int16_t handle = 0;
    int32_t lfHeight = 0;
    int32_t lfWidth = 0, lfEscapement = 0, lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0;
    uint8_t lfCharSet = 0, lfOutPrecision = 0, lfClipPrecision = 0, lfQuality = 0,
            lfPitchAndFamily = 0;
    std::string lfFaceName;

  private:
    std::unique_ptr<platform::Font> font;
};
