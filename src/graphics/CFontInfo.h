#pragma once
// A font description: size, weight, style and face name, as stored in LOGFONT records.

#include <cstdint>
#include <string>

class CFile;

class CFontInfo {
  public:
    int32_t lfHeight = 8;    // positive once read from a LOGFONT record
    int32_t lfWeight = 400;  // above 499 is bold
    uint8_t lfItalic = 0;    // non-zero = on
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    std::string lfFaceName = "Arial";

    void copy(const CFontInfo& other) { *this = other; }
    void setName(std::string name) { lfFaceName = std::move(name); }
    bool operator==(const CFontInfo&) const = default;
};

// LOGFONT records (60 or 92 bytes, as the file's text is 8-bit or UTF-16; 50 bytes for the
// 16-bit form, whose face name is always 8-bit).
CFontInfo readLogFont(CFile& file);
CFontInfo readLogFont16(CFile& file);
