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

inline void CMoveBall::stepInline(CRMvt& rom, CObject& ho, CRCom& rc) {
    // The object, its run and its parts stay the same through its animation's step.
    CRun& rh = *ho.hoAdRunHeader;
    rom.rmBouncing = false;
    rh.rhVBLObjet = 1;
    rc.rcAnim = 1;
    if (CRAni* roa = ho.roa.get()) roa->animateInStep(ho, &rc);
    if (rmDecValue != 0 && MB_Speed >= 1) [[unlikely]]
        decelerate();
    // A stopped ball still has its collisions tested every tick.
    stepAndCollide(ho, rh, &rom, &rc, rc.rcSpeed, rc.rcDir);
}

[[gnu::always_inline]] inline void CRMvt::moveInTick(CObject* ho, CRCom* roc) {
    rmStepMoved = false;
    if (CMove* m = rmMovement.get()) {
        inStep = true;
        // The ball, the one kind with an inline step, takes it here without a call or the
        // kind's switch; the others call their own step.
        if (m->rmKind == CMove::Kind::Ball) {
            CMoveBall& ball = *static_cast<CMoveBall*>(m);
            // The ball's object is the holder's.
            if (!ho) {
                ho = ball.hoPtr;
                roc = ho->roc.get();
            }
            ball.stepInline(*this, *ho, *roc);
        } else {
            stepKind(*m);
        }
        inStep = false;
    }
    rmRetired.clear();
}
