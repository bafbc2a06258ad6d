#pragma once
// What a backdrop level object is as an obstacle: its rectangle, obstacle type and collision
// mask. The level redraw paints it into the frame collision mask and the background collision
// tests walk it, both from this one reading, so that what is painted and what is tested agree.

#include <array>
#include <cstdint>

#include "graphics/RenderTypes.h"

class CBkd2;
class CColMask;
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
// The shape of a pasted backdrop: the image's rectangle less its hot spot, 1 x 1 at the hot spot
// when the bank does not hold the image.
void pastedShape(CRun& rh, const CBkd2& bkd, BackdropShape& shape);
// The shape's collision mask (flags 1: the platform mask), or null for a quick backdrop or a
// missing image or mask.
CMask* maskOf(const BackdropShape& shape, int32_t flags);

// Whether a shape takes part in collisions: obstacles and platforms.
inline bool collides(const BackdropShape& s) {
    return s.obstacle != OBST_NONE && s.obstacle != OBST_LADDER && s.obstacle != OBST_NOT_IN_MASK;
}

// The flags of a backdrop's sprites: base, with the layer's no-save option and the obstacle
// kind's collision bits.
int32_t backgroundSpriteFlags(int32_t base, uint32_t layerOptions, int16_t obstacle);

// Paints the shape over rectangle r into the collision mask as the level redraw does: an
// obstacle sets both planes, anything else clears them unless the mask is still empty, and a
// platform then adds its platform part. Answers whether the mask is still empty.
bool paintShape(CColMask& mask, const BackdropShape& s, const CRect& r, bool maskEmpty);

// The copies of a rectangle a layer wrapping over a frame of w x h shows and tests, in order:
// the rectangle itself, then its shifts over the frame's seams (both ways, vertical,
// horizontal). Answers how many.
int wrapCopies(const CRect& r, bool wrapX, bool wrapY, int32_t w, int32_t h,
               std::array<CRect, 4>& out);

}  // namespace backdrop
