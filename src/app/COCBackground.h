#pragma once
// The definition of a backdrop object: one image with its obstacle type and collision mode.

#include "app/COC.h"

class COCBackground : public COC {
  public:
    bool load(CFile& file, int16_t type, COI* coi) override;
    void enumElements(IEnum* imageBank, IEnum* fontBank) override;

    int16_t ocImage = 0;  // image handle
    COI* pCOI = nullptr;
};
