#pragma once
// How a score, lives or counter object shows itself: box, player, display type, font, shape
// and fill, or the images of its digits or lives.

#include <cstdint>
#include <vector>

#include "app/CShapeFill.h"

class CFile;
class IEnum;

class CDefCounters : public CShapeFill {
  public:
    // Reads the display record at the reader's position. False (with a log line) when its
    // image count is negative.
    [[nodiscard]] bool load(CFile& file);
    void enumElements(IEnum* imageBank, IEnum* fontBank);

    int32_t odCx = 0;
    int32_t odCy = 0;
    int16_t odPlayer = 0;  // 1 to 4 for score and lives
    int16_t odDisplayType = 0;
    int16_t odDisplayFlags = 0;
    int16_t odFont = 0;  // font handle
    int16_t nFrames = 0;
    std::vector<int16_t> frames;  // image handles of display types 1 and 4
};
