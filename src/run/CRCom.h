#pragma once
// The common run data of an object: sprite, image, scale, angle, direction, speed and the
// changed marks that the tick turns into display updates.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/PartPool.h"
#include "base/Saturating.h"
#include "run/CObjectMarks.h"

class CRCom;
class CSprite;

// One edge of the object's box at its step's start (rcOldX1, rcOldY1, rcOldX2, rcOldY2), read
// and set as a plain field. The step's save keeps what the box is made of, the position and the
// image's hot spot and size, and the edge is worked out when it is read: every moving object
// saves its step's start every tick, while the collision pass mostly asks only whether the box
// overlaps the play area (CRCom::stepStartBoxMeets), and reads its edges near the area's sides
// and when it backs off. An edge set from outside sets the whole box, which holds until the
// next save.
template <int Edge>
class CStepStartEdge {
  public:
    operator int32_t() const;
    CStepStartEdge& operator=(int32_t value);

  private:
    friend class CRCom;
    // The step's save and the check of an object at rest work on what the box is made of.
    friend class CRAni;
    const CRCom& owner() const;
    CRCom& owner();
    // The hot spot's x or y, the width or the height; the edge itself once the box was set.
    // A copy of the whole part copies it as it is, with the rest of the box.
    int32_t raw = 0;
};

// The fields lie without holes: the old image and angle share the first line with the current.
// The step's start (rcOldX to rcOldY2) lies in the order of the object's position, hot spot and
// size, which its save copies at once (see CRAni::saveStepStart).
class CRCom : public PooledPart<CRCom> {
  public:
    // Starts with no image, natural scale, no angle and no movement.
    void init();
    void kill(bool fast) {}

    // The box at the step's start, as the edges read.
    saturating::Edges stepStartBox() const {
        if (rcOldBoxSet) return {rcOldX1.raw, rcOldY1.raw, rcOldX2.raw, rcOldY2.raw};
        return saturating::boxEdges(rcOldX, rcOldY, rcOldX1.raw, rcOldY1.raw, rcOldX2.raw,
                                    rcOldY2.raw);
    }
    // Whether the box at the step's start overlaps the area from (0, 0) to (width, height):
    // its right edge past 0 and its left edge before width, and so down. The edges are
    // compared as worked out in 64 bits, before they are kept at the 32-bit limits, which
    // gives the same answer for any width and height above INT32_MIN.
    bool stepStartBoxMeets(int32_t width, int32_t height) const {
        if (rcOldBoxSet)
            return rcOldX2.raw > 0 && rcOldX1.raw < width && rcOldY2.raw > 0 &&
                   rcOldY1.raw < height;
        const int64_t left = int64_t{rcOldX} - rcOldX1.raw, top = int64_t{rcOldY} - rcOldY1.raw;
        return left + rcOldX2.raw > 0 && left < width && top + rcOldY2.raw > 0 && top < height;
    }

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
    CStepStartEdge<0> rcOldX1;
    CStepStartEdge<1> rcOldY1;
    CStepStartEdge<2> rcOldX2;
    CStepStartEdge<3> rcOldY2;
    int32_t rcOldDir = 0;
    bool rcCheckCollides = false;
    bool rcCMoveChanged = false;
    // The step start's box was set edge by edge: its edges hold the box itself.
    bool rcOldBoxSet = false;

  private:
    template <int Edge>
    friend class CStepStartEdge;
    // Before an edge is set: the box worked out into the edges, which then hold it.
    void holdStepStartBox() {
        if (rcOldBoxSet) return;
        const saturating::Edges box = stepStartBox();
        rcOldX1.raw = box.left, rcOldY1.raw = box.top;
        rcOldX2.raw = box.right, rcOldY2.raw = box.bottom;
        rcOldBoxSet = true;
    }
};

static_assert(std::is_standard_layout_v<CRCom>);
static_assert(offsetof(CRCom, rcOldY) == offsetof(CRCom, rcOldX) + 4 &&
              offsetof(CRCom, rcOldX1) == offsetof(CRCom, rcOldX) + 8 &&
              offsetof(CRCom, rcOldY1) == offsetof(CRCom, rcOldX) + 12 &&
              offsetof(CRCom, rcOldX2) == offsetof(CRCom, rcOldX) + 16 &&
              offsetof(CRCom, rcOldY2) == offsetof(CRCom, rcOldX) + 20);

// The common part holding the edge, from the edge's place in it (the part is standard layout).
template <int Edge>
const CRCom& CStepStartEdge<Edge>::owner() const {
    constexpr size_t kAt = offsetof(CRCom, rcOldX1) + Edge * sizeof(int32_t);
    return *reinterpret_cast<const CRCom*>(reinterpret_cast<const char*>(this) - kAt);
}

template <int Edge>
CRCom& CStepStartEdge<Edge>::owner() {
    return const_cast<CRCom&>(static_cast<const CStepStartEdge*>(this)->owner());
}

template <int Edge>
CStepStartEdge<Edge>::operator int32_t() const {
    const saturating::Edges box = owner().stepStartBox();
    if constexpr (Edge == 0) return box.left;
    if constexpr (Edge == 1) return box.top;
    if constexpr (Edge == 2) return box.right;
    return box.bottom;
}

template <int Edge>
CStepStartEdge<Edge>& CStepStartEdge<Edge>::operator=(int32_t value) {
    owner().holdStepStartBox();
    raw = value;
    return *this;
}
