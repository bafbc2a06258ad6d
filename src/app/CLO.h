#pragma once
// A level object: one instance placed in a frame in the editor (a backdrop or an object).

#include <array>
#include <cstdint>

class CFile;
class CSprite;

class CLO {
  public:
    // Size of a level-object record in the frame's instance chunk.
    static constexpr uint32_t RECORD_SIZE = 20;

    int16_t loHandle = 0;
    int16_t loOiHandle = 0;
    int32_t loX = 0;
    int32_t loY = 0;
    int16_t loParentType = 0;  // 0: created when the frame starts
    int16_t loValue = 0;
    int16_t loLayer = 0;  // 0 = the back layer
    int16_t loType = 0;   // the object info's type, copied when the list is read
    // The sprites of a backdrop: itself and its copies on a wrapping layer (not owned).
    std::array<CSprite*, 4> loSpr{};

    // Reads one 20-byte record.
    void load(CFile& file);
};
