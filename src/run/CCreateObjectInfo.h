#pragma once
// The record handed to an object's parts while it is created: where it comes from and where it
// goes.

#include <cstdint>

class CLO;

struct CCreateObjectInfo {
    // cobFlags bits.
    static constexpr uint16_t COF_NOMOVEMENT = 0x1;
    static constexpr uint16_t COF_HIDDEN = 0x2;
    static constexpr uint16_t COF_FIRSTTEXT = 0x4;
    static constexpr uint16_t COF_CREATEDATSTART = 0x8;

    CLO* cobLevObj = nullptr;  // not owned
    int16_t cobLevObjSeg = 0;
    uint16_t cobFlags = 0;
    int32_t cobX = 0, cobY = 0;
    int32_t cobDir = 0;
    int32_t cobLayer = 0;
    int32_t cobZOrder = 0;
};
