#pragma once
// A backdrop pasted while the frame runs: a bank image at a point of a layer, with its ink, its
// obstacle kind and the sprites that show it (one for each copy over a wrapping layer's seams).

#include <array>
#include <cstdint>

#include "graphics/EffectHolder.h"

class COI;
class CRunApp;
class CSprite;

class CBkd2 {
  public:
    int16_t loHnd = 0;  // 0: a pasted image, not a level object
    int16_t oiHnd = 0;
    int32_t x = 0, y = 0;          // the image's hot spot in level pixels
    int32_t spotX = 0, spotY = 0;  // the image's hot spot when pasted
    int16_t img = 0;
    int16_t colMode = 0;  // 1: collides by the image's mask, 0: by its rectangle
    int16_t nLayer = 0;
    int16_t obstacleType = 0;  // 0 none, 1 obstacle, 2 platform, 3 ladder, 4 no collisions
    // The sprites of copies 0 to 3, null when absent; the sprite manager owns them.
    std::array<CSprite*, 4> pSpr{};
    int32_t inkEffect = 0, inkEffectParam = 0;
    int32_t bkdEffectShader = -1;
    EffectHolder bkdEffect;

    // The shader effect of the object info the image came from, on this record's own
    // instance; -1 when there is none.
    int32_t checkOrCreateEffectIfNeeded(CRunApp* app, const COI& oi);
};
