#pragma once
// Writes the creation data of the image-sequence player ("Vuro").

#include <cstdint>
#include <optional>
#include <vector>

struct VuroRecord {
    int16_t width = 32, height = 32;
    int32_t mode = 0;   // load mode
    int32_t flags = 0;  // 1 play, 2 endless, 0x10 first image when loaded, 0x20 at creation
    int32_t speed = 100;
    // Written only for the data of extension version 2.
    std::optional<int16_t> backToFrame;
    // The count written; none: the number of images.
    std::optional<int16_t> count;
    std::vector<int16_t> images;
};

std::vector<uint8_t> vuroData(const VuroRecord& r);
