#pragma once
// One text of a string or question object: font, flags, colour and the text itself.

#include <cstdint>
#include <string>

class CFile;
class IEnum;

class CDefText {
  public:
    void load(CFile& file);
    void enumElements(IEnum* imageBank, IEnum* fontBank);

    int16_t tsFont = 0;  // font handle
    int16_t tsFlags = 0;
    int32_t tsColor = 0;  // 0x00BBGGRR
    std::string tsText;
};
