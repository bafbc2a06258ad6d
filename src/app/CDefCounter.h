#pragma once
// The value range of a counter: initial value, minimum and maximum.

#include <cstdint>

#include "app/CDefObject.h"

class CDefCounter : public CDefObject {
  public:
    bool load(CFile& file) override;

    int32_t ctInit = 0;
    int32_t ctMini = 0;
    int32_t ctMaxi = 0;
};
