#pragma once
// Writes the creation data of the perspective extension ("Perspective") and its object info.

#include <cstdint>
#include <vector>

#include "ObjectWriters.h"

struct PerspectiveRecord {
    int16_t width = 32, height = 32;
    int8_t effect = 0;      // 0 panorama, 1 perspective, 2 sine wave, 3 sine offset
    uint8_t direction = 0;  // 0 horizontal, else vertical
    int32_t zoom = 0, offset = 0, waves = 1;
    uint8_t perspectiveSide = 0;  // 0 left or top, else right or bottom
    int8_t resample = 0;
};

// A record of the effect, direction and zoom over w by h; the other fields as given.
PerspectiveRecord perspectiveRecord(int8_t effect, uint8_t direction, int32_t zoom, int16_t w,
                                    int16_t h, int32_t waves = 1, int32_t offset = 0,
                                    uint8_t side = 0);

std::vector<uint8_t> perspectiveData(const PerspectiveRecord& r);

// An object info of the extension at handle 0 (type 32) that draws itself and is visible at the
// frame's start, with this creation data.
objw::ObjectInfoRecord perspectiveObject(const std::vector<uint8_t>& data);
