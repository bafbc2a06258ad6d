#pragma once
// The common case of the per-tick step, inline for the files that step movements: the
// step-and-collide primitive's single untimed slice and the ball's step. The holder's step
// inlines the ball's, so a ball takes no call of its own beyond its animation's step and its
// collision pass; the rare cases (a timed frame, a step of several slices, deceleration) are
// out of line.

#include "movements/CMove.h"
#include "movements/CMoveBall.h"
#include "movements/CRAni.h"
#include "movements/CRAniStep.h"
#include "movements/CRMvt.h"
#include "run/CObject.h"
#include "run/CRun.h"

inline void CMove::moveSlice(CObject& ho, CRun& rh, const CRCom* roc, int32_t s, int32_t dir) {
    // 16.16 positions: the slice moves the fraction (0 to 65535) and carries the floor of the
    // sum into the pixel position, which is cut to 32 bits as the whole 16.16 position's
    // pixel part would be. The arithmetic shift floors, so negative positions keep a fraction
    // between 0 and 65535.
    const int64_t x =
        (ho.hoCalculX & 0xFFFF) + static_cast<int64_t>(cosinus32[static_cast<size_t>(dir)]) * s;
    const int64_t y =
        (ho.hoCalculY & 0xFFFF) + static_cast<int64_t>(sinus32[static_cast<size_t>(dir)]) * s;
    ho.hoX = static_cast<int32_t>(ho.hoX + (x >> 16));
    ho.hoCalculX = static_cast<int32_t>(x & 0xFFFF);
    ho.hoY = static_cast<int32_t>(ho.hoY + (y >> 16));
    ho.hoCalculY = static_cast<int32_t>(y & 0xFFFF);
    // The collision pass that follows every slice files an object with common parts again
    // before anything reads the grid; only an object without them is filed here.
    if (!roc) rh.objectRectChanged(ho.hoNumber);
}

inline void CMove::moveShortSlice(CObject& ho, int32_t s, int32_t dir) {
    // As moveSlice, whose sums stay below 2^20 in magnitude here; the pixel part wraps as
    // the whole position's would.
    const int32_t x = (ho.hoCalculX & 0xFFFF) + cosinus32[static_cast<uint32_t>(dir)] * s;
    const int32_t y = (ho.hoCalculY & 0xFFFF) + sinus32[static_cast<uint32_t>(dir)] * s;
    ho.hoX = static_cast<int32_t>(static_cast<uint32_t>(ho.hoX) + static_cast<uint32_t>(x >> 16));
    ho.hoCalculX = x & 0xFFFF;
    ho.hoY = static_cast<int32_t>(static_cast<uint32_t>(ho.hoY) + static_cast<uint32_t>(y >> 16));
    ho.hoCalculY = y & 0xFFFF;
}

inline void CMove::collide(CObject& ho, CRun& rh, CRMvt* rom, CRCom* roc) {
    if (roc) {
        rh.newHandle_Collisions(ho, *roc, rom);
        return;
    }
    rh.newHandle_Collisions(&ho);
}

inline bool CMove::stepAndCollide(CObject& ho, CRun& rh, CRMvt* rom, CRCom* roc, int32_t speed,
                                  int32_t dir) {
    ++rh.rh3CollisionCount;
    rmCollisionCount = rh.rh3CollisionCount;
    if (rom) rom->rmMoveFlag = false;
    if (speed == 0) {
        collide(ho, rh, rom, roc);
        return false;
    }
    if (rom) rom->rmStepMoved = true;
    const int32_t distance = speed * 32;
    // A negative distance wraps past the limit, to the general path.
    if (static_cast<uint32_t>(distance) > rh.rhInlineSlice) [[unlikely]]
        return moveInSlices(ho, rh, rom, speed, dir & 31);
    moveSlice(ho, rh, roc, distance, dir & 31);
    collide(ho, rh, rom, roc);
    return endStep(ho, rh, rom, roc);
}

inline bool CMove::endStep(CObject& ho, CRun& rh, const CRMvt* rom, CRCom* roc) {
    // A mark already on was filed when it was set (its slot leaves the changed objects only
    // once the mark is off), and keeps the object awake: setting it again would file nothing
    // new. It is on in most steps, which their animation marked.
    if (roc && !roc->rcChanged) roc->rcChanged = true;
    // A movement replaced by the collision handling, or one that was stopped or moved by it,
    // ends its step here.
    if ((rom && rom->rmMoveFlag) || rh.gMoveChanged) return true;
    rh.rhVBLObjet = 0;
    return false;
}

// The flags of the step's start (CRMvt::startStep, rhVBLObjet) are read only by what may raise
// events or change the movement: the animation's rare parts, a step of several slices, the
// collision tests. The ball's step holds them back until such a call and sets them just before
// it; a step that makes none sets what it leaves at its end, in fewer stores.
inline bool CMoveBall::stepInline(CRMvt& rom, CObject& ho, CRCom& rc, CRun& rh) {
    // The object, its run (rh) and its parts stay the same through its animation's step.
    rc.rcAnim = 1;
    bool started = false;
    const auto beforeEvents = [&]() __attribute__((always_inline)) {
        started = true;
        startStep(rom, rh, false);
    };
    // Read once for the animation's tests and the movement: an animation's step that calls no
    // beforeEvents (a counting one) writes neither.
    const int32_t speed = rc.rcSpeed, dir = rc.rcDir;
    CRAni* roa = ho.roa.get();
    if (!roa) return moveAndCollide<false>(rom, ho, rc, rh, false, speed, dir);
    roa->animateInStep(ho, &rc, beforeEvents);
    // An animation's step always marks the object changed.
    if (started) return moveAndCollide<true>(rom, ho, rc, rh, true, rc.rcSpeed, rc.rcDir);
    return moveAndCollide<false>(rom, ho, rc, rh, true, speed, dir);
}

inline void CMoveBall::startStep(CRMvt& rom, CRun& rh, bool moved) {
    rom.startStep(moved);
    rh.rhVBLObjet = 1;
}

template <bool Started>
inline bool CMoveBall::moveAndCollide(CRMvt& rom, CObject& ho, CRCom& rc, CRun& rh, bool marked,
                                      int32_t rcSpeed, int32_t dir) {
    // Deceleration reads and sets the speeds only.
    int32_t speed = rcSpeed;
    if (rmDecValue != 0 && MB_Speed >= 1) [[unlikely]] {
        decelerate();
        speed = rc.rcSpeed;
    }
    // As stepAndCollide. A stopped ball still has its collisions tested every tick.
    const bool moved = speed != 0;
    ++rh.rh3CollisionCount;
    rmCollisionCount = rh.rh3CollisionCount;
    if (moved) {
        const int32_t distance = speed * 32;
        // A negative distance wraps past the limit, to the general path.
        if (static_cast<uint32_t>(distance) > rh.rhInlineSlice) [[unlikely]] {
            if constexpr (Started)
                rom.rmStepMoved = true;
            else
                startStep(rom, rh, true);
            moveInSlices(ho, rh, &rom, speed, dir & 31);
            rom.leaveStep();
            return false;
        }
        if constexpr (Started) rom.rmStepMoved = true;
        moveShortSlice(ho, distance, dir & 31);
    }
    // The collision pass clears rmMoveFlag and rmEventFlags before its tests, which alone may
    // set them again. A step not started yet clears them itself with its other flags: at its
    // start before the tests, or at its quiet end.
    bool tested = Started;
    const auto beforeTests = [&]() __attribute__((always_inline)) {
        if constexpr (!Started) {
            tested = true;
            // Its collision pass leaves the step's play-area events to it: none yet.
            rom.rmEventFlags = 0;
            startStep(rom, rh, moved);
        }
    };
    rh.newHandle_Collisions<!Started>(ho, rc, &rom, beforeTests);
    if (tested) {
        if (moved) endStep(ho, rh, &rom, &rc);
        rom.leaveStep();
        return false;
    }
    // Nothing ran since the step began that could set a flag: the step ran through.
    if (!moved) {
        rom.endQuietStep(false);
        rh.rhVBLObjet = 1;
        return true;
    }
    rom.endQuietStep(true);
    if (!marked && !rc.rcChanged) rc.rcChanged = true;
    rh.rhVBLObjet = 0;
    return true;
}

[[gnu::always_inline]] inline void CRMvt::moveInTick(CObject* ho, CRCom* roc, CRun* rh) {
    CMove* m = rmMovement.get();
    // The ball, the one kind with an inline step, takes it here without a call or the kind's
    // switch, and sets the step's flags itself; the others call their own step.
    if (m && m->rmKind == CMove::Kind::Ball) {
        CMoveBall& ball = *static_cast<CMoveBall*>(m);
        // The ball's object is the holder's.
        if (!ho) {
            ho = ball.hoPtr;
            roc = ho->roc.get();
            rh = ho->hoAdRunHeader;
        }
        // A quiet step called nothing that could retire a movement: the list is as empty as
        // it is whenever no step runs.
        if (ball.stepInline(*this, *ho, *roc, *rh)) return;
    } else {
        rmStepMoved = false;
        if (m) {
            inStep = true;
            stepKind(*m);
            inStep = false;
        }
    }
    rmRetired.clear();
}
