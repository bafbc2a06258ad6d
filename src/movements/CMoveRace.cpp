/*
 * Turns the low four joystick bits into car-like driving: each tick steps the heading, changes a
 * speed held times 256, and moves along that heading or, in reverse, against it. bounce() only
 * records the bounce in MR_Bounce; bounceLoop(), run from move(), then slides the object back
 * until its speed runs out. While MR_Bounce is non-zero the joystick is not read.
 */
#include "movements/CMoveRace.h"

#include <algorithm>

#include "input/CJoystick.h"
#include "movements/CMoveDef.h"
#include "movements/CRMvt.h"
#include "movements/MoveHelpers.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {}  // namespace

// Clearing low bits rounds a heading down to a multiple of 8, 4 or 2: with code 1, heading 13
// becomes 12.
int32_t CMoveRace::rotMask(int32_t angles) {
    switch (angles) {
        case 0:
            return ~7;
        case 1:
            return ~3;
        case 2:
            return ~1;
        default:
            return ~0;
    }
}

void CMoveRace::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    const auto* d = static_cast<const CMoveDefRace*>(def);
    if (!d) return;
    CRCom& rc = *ho->roc;
    MR_Speed = 0;
    rc.rcSpeed = 0;
    MR_Bounce = 0;
    MR_LastBounce = -1;
    movehelp::initSteering(*this, *ho, d->mvControl, d->mrAcc, d->mrDec, d->mrSpeed);
    MR_BounceMu = d->mrBounceMult;
    MR_OkReverse = d->mrOkReverse;
    ho->rom->rmReverse = 0;
    rmOpt = d->mvOpt;
    MR_OldJoy = 0;
    MR_RotMask = rotMask(d->mrAngles);
    MR_RotSpeed = d->mrRot;
    MR_RotCpt = 0;
    MR_RotPos = rc.rcDir & 31;
    ho->hoCalculX = 0;
    ho->hoCalculY = 0;
    moveAtStart(def);
    rc.rcChanged = true;
}

void CMoveRace::move() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    CRCom& rc = *ho.roc;
    CRMvt& rm = *ho.rom;
    run.rhVBLObjet = 1;
    if (MR_Bounce != 0) {
        bounceLoop();
        return;
    }
    rm.rmBouncing = false;
    const int32_t joy = run.rhPlayer & 15;

    const int32_t turn = (joy & CJoystick::JOY_LEFT) ? 1 : (joy & CJoystick::JOY_RIGHT) ? -1 : 0;
    if (turn != 0) {
        MR_RotCpt += movehelp::timerScaled(ho, MR_RotSpeed);
        // The remainder carries over to the next turning tick: 250 makes two steps and keeps 50.
        // MR_RotPos counts unmasked, as a left step from 8 under a mask of ~7 would otherwise fall
        // back to 8.
        while (MR_RotCpt > 100) {
            MR_RotCpt -= 100;
            MR_RotPos = (MR_RotPos + turn) & 31;
            rc.rcDir = MR_RotPos & MR_RotMask;
        }
    }

    const int32_t maxSpeed = rc.rcMaxSpeed * 256;
    // Down wins over up in both driving directions.
    const bool down = (joy & CJoystick::JOY_DOWN) != 0, up = (joy & CJoystick::JOY_UP) != 0;
    const bool brake = rm.rmReverse == 0 ? down : !down && up;
    const bool accelerate = rm.rmReverse == 0 ? !down && up : down;
    if (brake) {
        if (MR_Speed != 0) {
            MR_Speed = std::max(MR_Speed - movehelp::timerScaled(ho, rmDecValue), 0);
        } else if (MR_OkReverse != 0 && (MR_OldJoy & 3) == 0) {
            // Reached only at a standstill, with the two low joystick bits clear on the previous
            // tick; up and down then swap roles.
            rm.rmReverse = 1 - rm.rmReverse;
            MR_Speed = std::min(movehelp::timerScaled(ho, rmAccValue), maxSpeed);
        }
    } else if (accelerate) {
        MR_Speed = std::min(MR_Speed + movehelp::timerScaled(ho, rmAccValue), maxSpeed);
    }
    MR_OldJoy = joy;
    // The fraction stays in MR_Speed, so small gains add up: 1000 gives 3 here.
    rc.rcSpeed = MR_Speed / 256;
    rc.rcAnim = 1;
    animate();

    // Reversing moves half a circle away while rcDir keeps the facing: 20 drives towards 4.
    const int32_t dir = rm.rmReverse == 1 ? (rc.rcDir + 16) & 31 : rc.rcDir;
    if (!newMake_Move(rc.rcSpeed, dir) || ho.hoAdRunHeader->gMoveChanged) return;
    bounceLoop();
}

void CMoveRace::bounceLoop() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    while (MR_Bounce != 0 && run.rhVBLObjet == 1) {
        // The loss is per pass and not timer-scaled: 600 with an rmDecValue of 100 leaves 500, a
        // step at speed 1.
        const int32_t s = MR_Speed - rmDecValue;
        if (s <= 0) {
            MR_Speed = 0;
            MR_Bounce = 0;
            break;
        }
        MR_Speed = s;
        if (!newMake_Move(s / 256, (ho.roc->rcDir + 16) & 31) || ho.hoAdRunHeader->gMoveChanged)
            break;
    }
}

void CMoveRace::bounce() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    // Equal counts mean that no other collision step has begun since this movement's own.
    if (rmCollisionCount == run.rh3CollisionCount) mv_Approach((rmOpt & 1) != 0);
    // A second bounce in the same loop may approach again but does not restart the slide.
    if (MR_LastBounce == run.rhLoopCount) return;
    MR_LastBounce = run.rhLoopCount;
    // Read before the next line clears rmReverse: 1 for forwards, 2 for backwards.
    MR_Bounce = ho.rom->rmReverse + 1;
    ho.rom->rmReverse = 0;
    ho.rom->rmMoveFlag = true;
    ho.rom->rmBouncing = true;
}

void CMoveRace::stop() {
    CObject& ho = *hoPtr;
    MR_Bounce = 0;
    MR_Speed = 0;
    ho.rom->rmReverse = 0;
    if (rmCollisionCount == ho.hoAdRunHeader->rh3CollisionCount) {
        mv_Approach((rmOpt & 1) != 0);
        ho.rom->rmMoveFlag = true;
    }
}

void CMoveRace::start() {
    rmStopSpeed = 0;
    hoPtr->rom->rmMoveFlag = true;
}

void CMoveRace::setSpeed(int32_t speed) {
    speed = std::min(std::clamp(speed, 0, 250), hoPtr->roc->rcMaxSpeed);
    MR_Speed = std::max(speed, 0) * 256;
    hoPtr->rom->rmMoveFlag = true;
}

void CMoveRace::setMaxSpeed(int32_t speed) {
    speed = std::clamp(speed, 0, 250);
    hoPtr->roc->rcMaxSpeed = speed;
    // A lower limit cuts the current speed at once; a higher one leaves it alone.
    MR_Speed = std::min(MR_Speed, speed * 256);
    hoPtr->rom->rmMoveFlag = true;
}

void CMoveRace::setRotSpeed(int32_t speed) {
    MR_RotSpeed = speed;
}

void CMoveRace::setDir(int32_t dir) {
    // Directions from event expressions may lie outside 0..31: kept on the circle.
    MR_RotPos = dir & 31;
    hoPtr->roc->rcDir = MR_RotPos & MR_RotMask;
}

void CMoveRace::setXPosition(int32_t x) {
    moveToX(x, true);
}
void CMoveRace::setYPosition(int32_t y) {
    moveToY(y, true);
}
