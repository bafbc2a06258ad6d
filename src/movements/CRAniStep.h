#pragma once
// The common case of the animation's step, inline for the animation itself, the movements'
// steps and the tick of an active without a movement: the save of the step's start and the
// counter's step that stays within the frame shown.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/Saturating.h"
#include "movements/CRAni.h"
#include "run/CObject.h"
#include "run/CRCom.h"

// Inline where the step is: a steady step marks the object every tick.
[[gnu::always_inline]] inline void CRAni::markChanged(CRCom& rc) {
    rc.rcChanged = true;
    rc.rcCheckCollides = true;
}

// Stored field by field from the box: a copy through a struct on the stack makes the
// processor wait for its own stores. A box near the limits is saved out of line, so that the
// common box goes from its sums to its stores without joining the other's path.
inline void CRAni::saveStepStart(const CObject& ho, CRCom& rc) {
    saturating::Edges box;
    if (!saturating::boxEdgesFit(ho.hoX, ho.hoY, ho.hoImgXSpot, ho.hoImgYSpot, ho.hoImgWidth,
                                 ho.hoImgHeight, box)) [[unlikely]] {
        saveStepStartNearLimits(ho, rc);
        return;
    }
    storeStepStart(ho, rc, {box.left, box.top, box.right, box.bottom});
}

inline void CRAni::storeStepStart(const CObject& ho, CRCom& rc, const CRect& box) {
    rc.rcOldX = ho.hoX, rc.rcOldY = ho.hoY;
    rc.rcOldX1 = box.left, rc.rcOldY1 = box.top;
    rc.rcOldX2 = box.right, rc.rcOldY2 = box.bottom;
    rc.rcOldImage = rc.rcImage, rc.rcOldAngle = rc.rcAngle;
}

// The stopped flag and the steady kind lie side by side: one 16-bit compare of both.
inline bool CRAni::playsPlainSteady() const {
    static_assert(offsetof(CRAni, raSteady) == offsetof(CRAni, raAnimStopped) + 1);
    struct Pair {
        bool stopped;
        Steady steady;
    };
    static_assert(sizeof(Pair) == sizeof(uint16_t));
    constexpr auto kPlaying = std::bit_cast<uint16_t>(Pair{false, Steady::Plain});
    uint16_t both = 0;
    std::memcpy(&both, reinterpret_cast<const char*>(this) + offsetof(CRAni, raAnimStopped),
                sizeof both);
    return both == kPlaying;
}

inline bool CRAni::keepsCountedState(const CRCom& rc) const {
    return rc.rcAnim == raSteadyAnim && rc.rcSpeed == raAnimSpeed && (rc.rcDir & 31) == raAnimDir;
}

inline bool CRAni::keepsSteadyStep(const CRCom& rc) const {
    return raSteady >= Steady::Plain && keepsCountedState(rc);
}

// What animations() does when the counter's step stays within the frame shown (three steps in
// four at a common speed): the counter and the marks. Anything else goes the whole way, from
// the state as it found it.
[[gnu::always_inline]] inline void CRAni::animateInStep(const CObject& ho, CRCom* common) {
    if (raRoutineAnimation != 0) {
        animateRoutine();
        return;
    }
    if (!common) return;  // as animations() does
    CRCom& rc = *common;
    saveStepStart(ho, rc);
    if (playsPlainSteady() && keepsCountedState(rc)) {
        // Above the floor while the step is plain (see settle).
        const int32_t counter = raAnimCounter + raAnimDelta;
        if (counter > kFrameStep) {
            steadyPastFrame(rc, counter);
            return;
        }
        if (raFrameImage == rc.rcImage && raOldAngle == rc.rcAngle) {
            raAnimCounter = counter;
            markChanged(rc);
            return;
        }
        steadyStepOutOfLine(rc, counter);
        return;
    }
    stepFromStartOutOfLine(rc);
}
