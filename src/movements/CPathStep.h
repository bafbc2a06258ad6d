#pragma once
// One step of a recorded path: speed, direction, displacement, exact angle, pause and node name.

#include <cstdint>
#include <string>

class CFile;

class CPathStep {
  public:
    // Reads the step from byte 2 of its record (speed onwards).
    void load(CFile& file);

    uint8_t mdSpeed = 0;
    uint8_t mdDir = 0;  // 0 to 31
    int16_t mdDx = 0;   // pixels, y down
    int16_t mdDy = 0;
    int16_t mdCosinus = 0;  // of the exact angle, scaled by 16384
    int16_t mdSinus = 0;    // y down: a downward step has a positive sine
    int16_t mdLength = 0;
    int16_t mdPause = 0;
    std::string mdName;  // the node name; empty when the step is no named node
};
