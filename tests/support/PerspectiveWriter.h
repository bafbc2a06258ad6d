#pragma once
// Writes the creation data of the perspective extension ("Perspective").

#include <cstdint>
#include <vector>

struct PerspectiveRecord {
    int16_t width = 32, height = 32;
    int8_t effect = 0;      // 0 panorama, 1 perspective, 2 sine wave, 3 sine offset
    uint8_t direction = 0;  // 0 horizontal, else vertical
    int32_t zoom = 0, offset = 0, waves = 1;
    uint8_t perspectiveSide = 0;  // 0 left or top, else right or bottom
    int8_t resample = 0;
};

std::vector<uint8_t> perspectiveData(const PerspectiveRecord& r);
