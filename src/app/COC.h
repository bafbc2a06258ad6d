#pragma once
// The base of every object definition: what all kinds share (obstacle type, collision mode,
// size) and the two operations of the per-frame loading, reading and bank marking.

#include <cstdint>

#include "graphics/EffectHolder.h"

class CFile;
class COI;
class CRunApp;
class IEnum;

class COC {
  public:
    virtual ~COC() = default;

    // Reads the definition record at the reader's position; its offsets count from there and
    // must stay inside the reader's data. False (with a log line) when the record is malformed.
    [[nodiscard]] virtual bool load(CFile& file, int16_t type, COI* coi) { return true; }
    // Passes every image and font handle the definition holds through the banks' enumerate()
    // and stores each answer that is not -1. Either bank may be absent.
    virtual void enumElements(IEnum* imageBank, IEnum* fontBank) {}
    // The shader effect of backdrops of this definition: made once from the object info's
    // effect index, ink parameter and stored values; the program index, or -1.
    int32_t checkOrCreateEffectIfNeeded(CRunApp* app, const COI& coi);

    int16_t ocObstacleType = 0;  // 0 none, 1 obstacle, 2 platform, 3 ladder, 4 not in the mask
    int16_t ocColMode = 0;       // 0: the image's mask; other values: the whole rectangle
    int32_t ocCx = 0;
    int32_t ocCy = 0;
    EffectHolder effect;

  protected:
    // Reads the start shared by the backdrop records: 4 unused bytes, obstacle type, collision
    // mode and size.
    void loadBackdropHead(CFile& file);
};
