#pragma once
// The own data of a sub-application object: its size, start frame and options.

#include <cstdint>

#include "app/CDefObject.h"

class CDefVRK : public CDefObject {
  public:
    bool load(CFile& file) override;

    int32_t odCx = 0;
    int32_t odCy = 0;
    int16_t odVersion = 0;
    int16_t odNStartFrame = 0;
    int32_t odOptions = 0;
};
