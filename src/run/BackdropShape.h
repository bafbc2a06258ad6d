#pragma once
// What a backdrop level object is as an obstacle: its rectangle, obstacle type and collision
// mask. The level redraw paints it into the frame collision mask and the background collision
// tests walk it, both from this one reading, so that what is painted and what is tested agree.

#include <cstdint>

#include "graphics/RenderTypes.h"

class CImage;
class CLO;
class CMask;
class CObject;
class CRun;

namespace backdrop {

constexpr int16_t OBST_NONE = 0, OBST_SOLID = 1, OBST_PLATFORM = 2, OBST_LADDER = 3;
constexpr int16_t OBST_NOT_IN_MASK = 4;

struct BackdropShape {
    CRect rect;
    int16_t obstacle = OBST_NONE;
    // Collides by its rectangle. A quick backdrop (object-info type 0) has no image of its own
    // to take a mask from, so it has no mask and always collides by its rectangle.
    bool byRect = false;
    CMask* mask = nullptr;      // set by the caller that wants it (maskOf); null: by rectangle
    int16_t image = -1;         // a backdrop image's image
    CImage* picture = nullptr;  // that image in the bank
    CObject* live = nullptr;    // a background object
};

// The shape of a backdrop level object, or false when it is passed over (no object info or
// definition, or a background object without a live object).
bool backdropShape(CRun& rh, const CLO& lo, BackdropShape& shape);
// The shape's collision mask (flags 1: the platform mask), or null for a quick backdrop or a
// missing image or mask.
CMask* maskOf(const BackdropShape& shape, int32_t flags);

// Whether a shape takes part in collisions: obstacles and platforms.
inline bool collides(const BackdropShape& s) {
    return s.obstacle != OBST_NONE && s.obstacle != OBST_LADDER && s.obstacle != OBST_NOT_IN_MASK;
}

}  // namespace backdrop
