#pragma once
// A font description: size, weight, style and face name, as stored in LOGFONT records.

#include <cstdint>
#include <string>

class CFontInfo {
public:
    int32_t lfHeight = 8;     // positive once read from a LOGFONT record
    int32_t lfWeight = 400;   // above 499 is bold
    uint8_t lfItalic = 0;     // non-zero = on
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    std::string lfFaceName = "Arial";

    void copy(const CFontInfo& other) { *this = other; }
    void setName(std::string name) { lfFaceName = std::move(name); }
    bool operator==(const CFontInfo&) const = default;
};
