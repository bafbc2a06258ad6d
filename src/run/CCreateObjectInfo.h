#pragma once
// The record handed to an object's parts while it is created: its flags, direction, layer and
// place in the layer.

#include <cstdint>

struct CCreateObjectInfo {
    // cobFlags bits.
    static constexpr uint16_t COF_NOMOVEMENT = 0x1;
    static constexpr uint16_t COF_HIDDEN = 0x2;
    static constexpr uint16_t COF_FIRSTTEXT = 0x4;
    static constexpr uint16_t COF_CREATEDATSTART = 0x8;

    uint16_t cobFlags = 0;
    int32_t cobDir = 0;
    int32_t cobLayer = 0;
    int32_t cobZOrder = 0;
};
