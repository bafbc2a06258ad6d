#pragma once
// The common run data of an object: sprite, image, scale, angle, direction, speed and the
// changed marks that the tick turns into display updates.

#include <cstdint>

#include "base/PartPool.h"
#include "run/CObjectMarks.h"

class CSprite;

// The fields lie without holes: the old image and angle share the first line with the current.
class CRCom : public PooledPart<CRCom> {
  public:
    // Starts with no image, natural scale, no angle and no movement.
    void init();
    void kill(bool fast) {}

    int32_t rcPlayer = 0;
    int32_t rcMovementType = -1;
    CSprite* rcSprite = nullptr;  // owned by the sprite manager
    int32_t rcAnim = 0;
    int16_t rcImage = -1;
    int16_t rcOldImage = -1;
    float rcScaleX = 1.0f, rcScaleY = 1.0f;
    float rcAngle = 0.0f;
    int32_t rcDir = 0;
    int32_t rcSpeed = 0, rcMinSpeed = 0, rcMaxSpeed = 0;
    float rcOldAngle = 0.0f;
    // Set when the object needs a display update; the tick clears it after the update.
    CChangedMark rcChanged;
    int32_t rcOldX = 0, rcOldY = 0;
    int32_t rcOldDir = 0;
    int32_t rcOldX1 = 0, rcOldY1 = 0, rcOldX2 = 0, rcOldY2 = 0;
    bool rcCheckCollides = false;
    bool rcCMoveChanged = false;
};
