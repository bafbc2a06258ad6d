#pragma once
// The common case of the animation's step, inline for the animation itself, the movements'
// steps and the tick of an active without a movement: the save of the step's start and the
// counter's step that stays within the frame shown.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "movements/CRAni.h"
#include "run/CObject.h"
#include "run/CRCom.h"

// Inline where the step is: a steady step marks the object every tick.
[[gnu::always_inline]] inline void CRAni::markChanged(CRCom& rc) {
    rc.rcChanged = true;
    rc.rcCheckCollides = true;
}

// The box is left to its readers (see CStepStartEdge): the save copies what it is made of, the
// six fields from the object's x to its image's height, which lie side by side in the same order
// in both parts, in one copy.
#pragma GCC diagnostic push
// The object's fields are laid out as any class's: no virtual base moves them.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
inline void CRAni::saveStepStart(const CObject& ho, CRCom& rc) {
    constexpr size_t kFrom = offsetof(CObject, hoX), kTo = offsetof(CRCom, rcOldX);
    constexpr size_t kSize = 6 * sizeof(int32_t);
    static_assert(offsetof(CObject, hoY) == kFrom + 4 &&
                  offsetof(CObject, hoImgXSpot) == kFrom + 8 &&
                  offsetof(CObject, hoImgYSpot) == kFrom + 12 &&
                  offsetof(CObject, hoImgWidth) == kFrom + 16 &&
                  offsetof(CObject, hoImgHeight) == kFrom + 20);
    static_assert(offsetof(CRCom, rcOldY2) + sizeof(int32_t) == kTo + kSize);
    std::memcpy(reinterpret_cast<char*>(&rc) + kTo, reinterpret_cast<const char*>(&ho) + kFrom,
                kSize);
    rc.rcOldBoxSet = false;
    rc.rcOldImage = rc.rcImage, rc.rcOldAngle = rc.rcAngle;
}
#pragma GCC diagnostic pop

// One 32-bit compare of the four fields that lie side by side: the routine (normal), the
// stopped flag (off), the steady kind (plain) and the steady animation (rc's rcAnim).
inline bool CRAni::playsPlainSteady(const CRCom& rc) const {
    constexpr size_t kAt = offsetof(CRAni, raRoutineAnimation);
    static_assert(offsetof(CRAni, raAnimStopped) == kAt + 1 &&
                  offsetof(CRAni, raSteady) == kAt + 2 && offsetof(CRAni, raSteadyAnim) == kAt + 3);
    struct Word {
        int8_t routine;
        bool stopped;
        Steady steady;
        int8_t anim;
    };
    static_assert(sizeof(Word) == sizeof(uint32_t));
    if (rc.rcAnim < INT8_MIN || rc.rcAnim > INT8_MAX) return false;
    const auto wanted =
        std::bit_cast<uint32_t>(Word{0, false, Steady::Plain, static_cast<int8_t>(rc.rcAnim)});
    uint32_t word = 0;
    std::memcpy(&word, reinterpret_cast<const char*>(this) + kAt, sizeof word);
    return word == wanted;
}

inline bool CRAni::keepsCountedMotion(const CRCom& rc) const {
    return rc.rcSpeed == raAnimSpeed && (rc.rcDir & 31) == raAnimDir;
}

inline bool CRAni::keepsCountedState(const CRCom& rc) const {
    return rc.rcAnim == raSteadyAnim && keepsCountedMotion(rc);
}

inline bool CRAni::keepsSteadyStep(const CRCom& rc) const {
    return raSteady >= Steady::Plain && keepsCountedState(rc);
}

// What animations() does when the counter's step stays within the frame shown (three steps in
// four at a common speed): the counter and the marks. Anything else goes the whole way, from
// the state as it found it.
[[gnu::always_inline]] inline void CRAni::animateInStep(const CObject& ho, CRCom* common) {
    animateInStep(ho, common, [] {});
}

template <class BeforeEvents>
[[gnu::always_inline]] inline void CRAni::animateInStep(const CObject& ho, CRCom* common,
                                                        BeforeEvents&& beforeEvents) {
    // The tests read nothing that the save of the step's start writes.
    if (common && playsPlainSteady(*common) && keepsCountedMotion(*common)) {
        CRCom& rc = *common;
        saveStepStart(ho, rc);
        // Above the floor while the step is plain (see settle).
        const int32_t counter = raAnimCounter + raAnimDelta;
        if (counter > kFrameStep) {
            // One frame on within the sequence raises nothing; more, or its end, may. The
            // next frame of the sequence is worked out here once; a loop goes the longer way.
            if (counter <= 2 * kFrameStep) {
                const int32_t next = raAnimFrame + 1;
                if (next < raAnimNumberOfFrame) {
                    steadyFrameOnOutOfLine(ho, rc, counter, next);
                    return;
                }
                if (raAnimRepeat != 1) {
                    steadyNextFrameOutOfLine(rc, counter);
                    return;
                }
            }
            beforeEvents();
            steadyPastFrame(rc, counter);
            return;
        }
        if (raFrameImage == rc.rcImage && raOldAngle == rc.rcAngle) {
            raAnimCounter = counter;
            markChanged(rc);
            return;
        }
        // Within the frame: the image shown again raises nothing.
        steadyStepOutOfLine(rc, counter);
        return;
    }
    if (raRoutineAnimation != 0) {
        beforeEvents();
        animateRoutine();
        return;
    }
    if (!common) return;  // as animations() does
    saveStepStart(ho, *common);
    beforeEvents();
    stepFromStartOutOfLine(*common);
}

inline bool CRAni::playsOnAfter(int32_t frame) const {
    return frame + 1 < raAnimNumberOfFrame || raAnimRepeat != 1;
}
