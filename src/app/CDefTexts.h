#pragma once
// The own data of a string or question object: its box size and its texts.

#include <cstdint>
#include <vector>

#include "app/CDefObject.h"
#include "app/CDefText.h"

class CDefTexts : public CDefObject {
  public:
    bool load(CFile& file) override;
    void enumElements(IEnum* imageBank, IEnum* fontBank) override;

    int32_t otCx = 0;
    int32_t otCy = 0;
    int32_t otNumberOfText = 0;
    std::vector<CDefText> otTexts;
};
