#pragma once
// One direction of an animation: its frame speeds, looping and image handles.

#include <cstdint>
#include <vector>

class CFile;
class IEnum;

class CAnimDir {
  public:
    // Reads the direction record at the reader's position. False (with a log line) when its
    // frame count is negative.
    [[nodiscard]] bool load(CFile& file);
    // Marks every image handle in the image bank and stores the bank's answer unless it is -1.
    void enumElements(IEnum* imageBank);

    uint8_t adMinSpeed = 0;  // frame counter steps per tick (a frame every 100)
    uint8_t adMaxSpeed = 0;
    int16_t adRepeat = 0;  // number of plays; 0 loops endlessly
    int16_t adRepeatFrame = 0;
    int16_t adNumberOfFrame = 0;
    std::vector<int16_t> adFrames;  // image handles in playing order
};
