/*
 * Moves an object by joystick, with its speed held in 256ths so that small accelerations add up
 * between ticks. move() updates speed and direction and takes a step; if the step is cut short,
 * bounceLoop() follows. bounce() itself only backs the object out, counts and sets flags: a
 * non-zero MG_Bounce is what makes bounceLoop() slide the object back, in this tick or the
 * following ones, during which the joystick is ignored.
 */
#include "movements/CMoveGeneric.h"

#include <algorithm>

#include "movements/CMoveDef.h"
#include "movements/CRMvt.h"
#include "movements/MoveHelpers.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {
// Twelve bounces without rest stop the object.
constexpr int32_t MAX_BOUNCES = 11;
}  // namespace

void CMoveGeneric::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    const auto* d = static_cast<const CMoveDefGeneric*>(def);
    // Without a definition just the object pointer is set.
    if (!d) return;
    CRCom& rc = *ho->roc;
    ho->hoCalculX = 0;
    ho->hoCalculY = 0;
    MG_Speed = 0;
    rc.rcSpeed = 0;
    MG_Bounce = 0;
    MG_LastBounce = -1;
    movehelp::initSteering(*this, *ho, d->mvControl, d->mgAcc, d->mgDec, d->mgSpeed);
    MG_BounceMu = d->mgBounceMult;
    MG_OkDirs = static_cast<int32_t>(d->mgDir);
    rmOpt = d->mvOpt;
    rc.rcChanged = true;
}

void CMoveGeneric::move() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    CRCom& rc = *ho.roc;
    // bounceLoop() runs only while this is 1, so it is set before either path can reach it.
    run.rhVBLObjet = 1;
    rc.rcOldDir = rc.rcDir;
    if (MG_Bounce != 0) {
        bounceLoop();
        return;
    }
    ho.rom->rmBouncing = false;
    const int32_t joy = run.rhPlayer & 15;
    const int32_t wanted = joystickDirs[joy];
    int32_t dir = rc.rcDir;
    // The test for a negative direction must come before the shift. A direction that is not
    // allowed counts as a released joystick and slows the object.
    if (joy != 0 && wanted >= 0 && (MG_OkDirs & (1 << wanted)) != 0) {
        if (MG_Speed / 256 < rc.rcMaxSpeed) {
            const int32_t s = MG_Speed + movehelp::timerScaled(ho, rmAccValue);
            // With a maximum of 50, 12700 + 200 = 12900 still shows as 50 and is kept, while 12700
            // + 400 = 13100 would show as 51 and is cut to 12800.
            MG_Speed = s / 256 > rc.rcMaxSpeed ? rc.rcMaxSpeed * 256 : s;
        }
        dir = wanted;
    } else {
        MG_Speed = std::max(MG_Speed - movehelp::timerScaled(ho, rmDecValue), 0);
    }
    rc.rcSpeed = MG_Speed / 256;
    rc.rcDir = dir;
    rc.rcAnim = 1;
    animate();

    // A step that ran through ends the tick, and so does gMoveChanged, after which this movement
    // does nothing more.
    if (!newMake_Move(rc.rcSpeed, rc.rcDir) || ho.hoAdRunHeader->gMoveChanged) return;
    if (rc.rcSpeed == 0) {
        // Cut short without speed to show: a change of direction this tick steps once more the
        // old way with what is left of the internal speed.
        if (MG_Speed == 0 || rc.rcOldDir == rc.rcDir) return;
        rc.rcSpeed = MG_Speed / 256;
        rc.rcDir = rc.rcOldDir;
        if (!newMake_Move(rc.rcSpeed, rc.rcDir) || ho.hoAdRunHeader->gMoveChanged) return;
    }
    bounceLoop();
}

void CMoveGeneric::bounceLoop() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    CRCom& rc = *ho.roc;
    while (MG_Bounce != 0 && run.rhVBLObjet == 1) {
        // The loss is per pass and not scaled by the timer. From 1000 with a deceleration of 300
        // the passes leave 700, 400 and 100, then the object rests.
        const int32_t s = MG_Speed - rmDecValue;
        if (s < 1) {
            MG_Speed = 0;
            rc.rcSpeed = 0;
            MG_Bounce = 0;
            break;
        }
        MG_Speed = s;
        rc.rcSpeed = s / 256;
        // Adding 16 of 32 directions gives the opposite one, 24 becoming 8; rcDir is unchanged, so
        // the object keeps facing forwards. When the step runs through, MG_Bounce stays set and
        // the next move() continues the slide.
        if (!newMake_Move(rc.rcSpeed, (rc.rcDir + 16) & 31) || ho.hoAdRunHeader->gMoveChanged)
            break;
    }
}

void CMoveGeneric::bounce() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    if (rmCollisionCount == run.rh3CollisionCount) mv_Approach((rmOpt & 1) != 0);
    // Several collisions in one loop count as one bounce.
    if (MG_LastBounce == run.rhLoopCount) return;
    MG_LastBounce = run.rhLoopCount;
    if (MG_Bounce++ >= MAX_BOUNCES) {
        stop();
        return;
    }
    ho.rom->rmBouncing = true;
    ho.rom->rmMoveFlag = true;
}

void CMoveGeneric::stop() {
    CObject& ho = *hoPtr;
    ho.roc->rcSpeed = 0;
    MG_Bounce = 0;
    MG_Speed = 0;
    ho.rom->rmMoveFlag = true;
    if (rmCollisionCount == ho.hoAdRunHeader->rh3CollisionCount) {
        mv_Approach((rmOpt & 1) != 0);
        // Cleared again after the approach, so that the stop ends with no bounce pending.
        MG_Bounce = 0;
    }
}

void CMoveGeneric::start() {
    rmStopSpeed = 0;
    hoPtr->rom->rmMoveFlag = true;
}

void CMoveGeneric::setSpeed(int32_t speed) {
    CRCom& rc = *hoPtr->roc;
    speed = std::clamp(speed, 0, 250);
    if (speed > rc.rcMaxSpeed) speed = rc.rcMaxSpeed;
    rc.rcSpeed = speed;
    // Both speeds are set, because move() recomputes rcSpeed from MG_Speed.
    MG_Speed = speed * 256;
    hoPtr->rom->rmMoveFlag = true;
}

void CMoveGeneric::setMaxSpeed(int32_t speed) {
    CRCom& rc = *hoPtr->roc;
    speed = std::clamp(speed, 0, 250);
    rc.rcMaxSpeed = speed;
    // Lowering the limit also slows an object that is faster: at speed 80, a new limit of 50 sets
    // MG_Speed to 12800.
    if (speed < rc.rcSpeed) {
        rc.rcSpeed = speed;
        MG_Speed = speed * 256;
    }
    hoPtr->rom->rmMoveFlag = true;
}

void CMoveGeneric::setXPosition(int32_t x) {
    moveToX(x, true);
}
void CMoveGeneric::setYPosition(int32_t y) {
    moveToY(y, true);
}
void CMoveGeneric::set8Dirs(int32_t mask) {
    MG_OkDirs = mask;
}
