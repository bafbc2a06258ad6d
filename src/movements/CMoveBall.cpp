/*
 * Moves an object in a straight line and picks a new direction when it hits something. A step
 * slows the ball if it has a deceleration, then moves it and handles collisions; bounce() backs
 * the object out, probes around it, looks up a direction and tries turns from it until one is
 * free. Speed is kept twice, as whole units in rcSpeed and times 256 in MB_Speed, and the two must
 * be changed together. A non-zero rmStopSpeed marks a stopped ball, which ignores bounces and
 * reversals until start() or setSpeed() clears it.
 */
#include "movements/CMoveBall.h"

#include <algorithm>

#include "movements/CMoveDef.h"
#include "movements/CMoveStep.h"
#include "movements/CRMvt.h"
#include "movements/MoveHelpers.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

// Straight-line protection off: the count-down never runs.
constexpr int32_t SECURITY_OFF = 12;
// Distance of the corner probes from the position, in pixels.
constexpr int32_t PROBE = 8;

// New direction by blocked corners (row: 1 top-left, 2 top-right, 4 bottom-right, 8
// bottom-left) and old direction (column). Rows 0, 5, 10 and 15 keep the direction.
using Row = std::array<int8_t, 32>;
// For example, with both top corners blocked (1 + 2, row 3), old direction 8 gives 24, straight
// back.
constexpr std::array<Row, 16> ballBounces{{
    {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
    {30, 31, 0,  1,  4,  3,  2,  1,  0,  31, 30, 29, 28, 27, 26, 25,
     24, 23, 22, 21, 20, 24, 25, 26, 27, 27, 28, 28, 28, 28, 29, 29},
    {24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 16, 17, 18,
     19, 19, 20, 20, 20, 20, 21, 21, 22, 23, 24, 25, 28, 27, 26, 25},
    {0,  31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17,
     16, 20, 21, 22, 22, 23, 24, 24, 24, 24, 25, 26, 27, 28, 29, 30},
    {8,  7,  6,  5,  4,  8,  9,  10, 11, 11, 12, 12, 12, 12, 13, 13,
     14, 15, 16, 17, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9},
    {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
    {16, 15, 14, 13, 12, 11, 10, 9,  8,  12, 13, 14, 15, 15, 16, 16,
     16, 16, 17, 17, 18, 19, 20, 21, 24, 23, 22, 21, 20, 19, 18, 17},
    {16, 17, 18, 19, 20, 21, 22, 23, 24, 23, 22, 21, 20, 19, 18, 17,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 23, 22, 21, 20, 19, 18, 17},
    {3, 3, 4, 4, 4, 4, 5, 5, 6, 7,  8,  9,  12, 11, 10, 9,
     8, 7, 6, 5, 4, 3, 2, 1, 0, 31, 30, 29, 28, 0,  1,  2},
    {0, 0,  1,  1,  2,  3,  4,  5,  8,  7,  6,  5,  4,  3,  2, 1,
     0, 31, 30, 29, 28, 27, 26, 25, 24, 28, 29, 30, 31, 31, 0, 0},
    {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
    {0, 31, 30, 29, 28, 27, 26, 25, 24, 25, 26, 27, 28, 29, 30, 31,
     0, 31, 30, 29, 28, 27, 25, 25, 24, 25, 26, 27, 28, 29, 30, 31},
    {0,  4,  5,  6,  7,  7,  8,  8, 8, 8, 9, 9, 10, 11, 12, 13,
     16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4,  3,  2,  1},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1,
     0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1},
    {16, 15, 14, 13, 12, 11, 10, 9, 8, 9, 10, 11, 12, 13, 14, 15,
     16, 15, 14, 13, 12, 11, 10, 9, 8, 9, 10, 11, 12, 13, 14, 15},
    {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
}};

// Turns tried, in order, when the table's direction is blocked.
constexpr std::array<int32_t, 8> retryTurns{-4, 4, -8, 8, -12, 12, -16, 16};

}  // namespace

int32_t CMoveBall::bounceDirection(int32_t corners, int32_t dir) {
    // The masks keep both indexes inside the table whatever is passed; a direction of -1 reads
    // column 31.
    return ballBounces[static_cast<size_t>(corners & 15)][static_cast<size_t>(dir & 31)];
}

// Clearing low bits rounds a direction down to the allowed grid: 27 becomes 24 with 8 directions
// and 26 with 16, and stays 27 with 32.
int32_t CMoveBall::bounceMask(int32_t angles) {
    switch (angles) {
        case 0:
            return ~3;
        case 1:
            return ~1;
        default:
            return ~0;
    }
}

// One step of the matching grid, so a turn from a multiple of 8 lands on a direction that
// bounceMask leaves unchanged.
int32_t CMoveBall::securityTurn(int32_t angles) {
    switch (angles) {
        case 0:
            return 4;
        case 1:
            return 2;
        default:
            return 1;
    }
}

void CMoveBall::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    const auto* d = static_cast<const CMoveDefBall*>(def);
    if (!d) return;
    CRCom& rc = *ho->roc;
    ho->hoCalculX = 0;
    ho->hoCalculY = 0;
    rc.rcSpeed = rc.rcMaxSpeed = rc.rcMinSpeed = d->mbSpeed;
    // The eight fraction bits let a slow deceleration add up over several steps before rcSpeed
    // drops by one.
    MB_Speed = d->mbSpeed * 256;
    if (d->mbDecelerate != 0) {
        rmDecValue = getAccelerator(d->mbDecelerate);
        rc.rcMinSpeed = 0;
    } else {
        rmDecValue = 0;
    }
    MB_Bounce = d->mbBounce;
    MB_Angles = d->mbAngles;
    MB_MaskBounce = bounceMask(MB_Angles);
    MB_Blocked = false;
    // No bounce yet, so the first one is not taken for a repeat within the same loop.
    MB_LastBounce = -1;
    // A security of 100 gives 0, 50 gives 6, and 0 to 4 give 12, which equals SECURITY_OFF and
    // disables the protection.
    MB_Securite = MB_SecuCpt = (100 - d->mbSecurity) / 8;
    moveAtStart(def);
    rc.rcChanged = true;
}

// The kind's own step, as the holder's step without it would run it (the holder steps a ball
// through stepInline): the flags in their documented order, from the start.
void CMoveBall::move() {
    CObject& ho = *hoPtr;
    CRun& rh = *ho.hoAdRunHeader;
    CRCom& rc = *ho.roc;
    ho.rom->rmBouncing = false;
    rh.rhVBLObjet = 1;
    rc.rcAnim = 1;
    animate();
    if (rmDecValue != 0 && MB_Speed >= 1) decelerate();
    // The speed is read after the slowing down, so this step already runs at the reduced speed.
    stepAndCollide(ho, rh, ho.rom.get(), &rc, rc.rcSpeed, rc.rcDir);
}

void CMoveBall::decelerate() {
    // Stops at 0 instead of going negative. Taking 100 from 2560 (speed 10) leaves 2460, which
    // shows as speed 9.
    MB_Speed = std::max(MB_Speed - movehelp::timerScaled(*hoPtr, rmDecValue), 0);
    hoPtr->roc->rcSpeed = MB_Speed / 256;
}

bool CMoveBall::mvb_Test(int32_t dir) {
    const CObject& ho = *hoPtr;
    const auto d = static_cast<size_t>(dir & 31);
    // Where one full slice would put the object, floored as the step floors it.
    const int64_t x = (static_cast<int64_t>(ho.hoX) * 65536 + ho.hoCalculX +
                       static_cast<int64_t>(cosinus32[d]) * SLICE) >>
                      16;
    const int64_t y = (static_cast<int64_t>(ho.hoY) * 65536 + ho.hoCalculY +
                       static_cast<int64_t>(sinus32[d]) * SLICE) >>
                      16;
    return tst_Position(static_cast<int32_t>(x), static_cast<int32_t>(y), false);
}

void CMoveBall::bounce() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    if (rmStopSpeed != 0) return;
    // Several collision events can reach the ball in one loop; only the first turns it, since a
    // second turn could send it back into the obstacle.
    if (MB_LastBounce == run.rhLoopCount) return;
    MB_LastBounce = run.rhLoopCount;
    // After a bounce that found no way out, MB_Blocked makes the approach ignore objects with the
    // same hoOi and leaves the ball in place if nothing is free.
    if (rmCollisionCount == run.rh3CollisionCount) mb_Approach(MB_Blocked);
    chooseBounceDirection();
    ho.rom->rmBouncing = true;
    ho.rom->rmMoveFlag = true;
}

// Tests the whole object shifted 8 pixels diagonally each way, and makes a bit mask of the blocked
// shifts. The direction read from the table is used if a slice that way is free; otherwise turns
// are tried around it.
void CMoveBall::chooseBounceDirection() {
    CObject& ho = *hoPtr;
    CRCom& rc = *ho.roc;
    int32_t corners = 0;
    const int32_t left = saturating::sub(ho.hoX, PROBE), right = saturating::add(ho.hoX, PROBE);
    const int32_t top = saturating::sub(ho.hoY, PROBE), bottom = saturating::add(ho.hoY, PROBE);
    if (!tst_Position(left, top, MB_Blocked)) corners |= CORNER_TOPLEFT;
    if (!tst_Position(right, top, MB_Blocked)) corners |= CORNER_TOPRIGHT;
    if (!tst_Position(right, bottom, MB_Blocked)) corners |= CORNER_BOTTOMRIGHT;
    if (!tst_Position(left, bottom, MB_Blocked)) corners |= CORNER_BOTTOMLEFT;

    // With both left corners blocked (1 + 8, row 9), old direction 14 gives 2, which the
    // 8-direction mask rounds to 0.
    const int32_t first = bounceDirection(corners, rc.rcDir) & MB_MaskBounce;
    int32_t dir = first;
    if (!mvb_Test(dir)) {
        // The turns are relative to the first direction, nearest first: from 4 they give 0, 8, 28,
        // 12, 24, 16 and 20. As multiples of 4 they stay on each of the grids.
        auto free = std::find_if(retryTurns.begin(), retryTurns.end(),
                                 [&](int32_t t) { return mvb_Test((first + t) & 31); });
        if (free == retryTurns.end()) {
            // Nothing is free, so the ball takes a random heading without testing it, and the flag
            // loosens the next bounce's approach and corner probes. The random and straight-line
            // turns are skipped.
            MB_Blocked = true;
            rc.rcDir = ho.hoAdRunHeader->random(32) & MB_MaskBounce;
            return;
        }
        dir = (first + *free) & 31;
    }
    MB_Blocked = false;
    rc.rcDir = dir;
    randomOrStraightLineTurn();
}

void CMoveBall::randomOrStraightLineTurn() {
    CObject& ho = *hoPtr;
    CRun& run = *ho.hoAdRunHeader;
    CRCom& rc = *ho.roc;
    const int32_t r = run.random(100);
    if (r < MB_Bounce) {
        // The same r that passed the chance test picks the direction, so a low randomness also
        // narrows the choice: below 20 it gives 20 to 24 before masking. An r of 50 gives 32,
        // wrapped to 0. A blocked choice falls through to the straight-line check.
        const int32_t d2 = ((r / 4 + 20) & MB_MaskBounce) & 31;
        if (mvb_Test(d2)) {
            rc.rcDir = d2;
            return;
        }
    }
    if (MB_SecuCpt == SECURITY_OFF) return;
    // Multiples of 8 are the four axis directions, where a ball could bounce to and fro; a bounce
    // to another direction starts the count again.
    if ((rc.rcDir & 7) != 0) {
        MB_SecuCpt = MB_Securite;
        return;
    }
    // Starting from 2, two straight bounces pass and the third tries to turn. If that turn is
    // blocked the count stays below zero, so the next straight bounce tries again.
    if (MB_SecuCpt-- > 0) return;
    const int32_t step = securityTurn(MB_Angles);
    const int32_t t = (rc.rcDir + (run.random(2) == 0 ? -step : step)) & 31;
    if (mvb_Test(t)) {
        rc.rcDir = t;
        MB_SecuCpt = MB_Securite;
    }
}

void CMoveBall::stop() {
    if (rmStopSpeed != 0) return;
    CRCom& rc = *hoPtr->roc;
    // The added mark keeps rmStopSpeed non-zero even when the ball was stopped at speed 0, so
    // start() still recognises it.
    rmStopSpeed = rc.rcSpeed | CMove::STOPPED;
    rc.rcSpeed = 0;
    MB_Speed = 0;
    hoPtr->rom->rmMoveFlag = true;
}

void CMoveBall::start() {
    if (rmStopSpeed == 0) return;
    // Drops the mark and keeps the speed. The fraction lost in stop() is not recovered: MB_Speed
    // restarts at a whole speed.
    const int32_t s = rmStopSpeed & 0x7FFF;
    hoPtr->roc->rcSpeed = s;
    MB_Speed = s * 256;
    rmStopSpeed = 0;
    hoPtr->rom->rmMoveFlag = true;
}

void CMoveBall::setSpeed(int32_t speed) {
    speed = std::clamp(speed, 0, 250);
    hoPtr->roc->rcSpeed = speed;
    MB_Speed = speed * 256;
    // Setting a speed also releases a stopped ball, and the speed saved by stop() is dropped.
    rmStopSpeed = 0;
    hoPtr->rom->rmMoveFlag = true;
}

// The ball has no separate limit here: this changes its current speed at once.
void CMoveBall::setMaxSpeed(int32_t speed) {
    setSpeed(speed);
}

void CMoveBall::reverse() {
    if (rmStopSpeed != 0) return;
    hoPtr->rom->rmMoveFlag = true;
    // Half a turn, wrapped to 0 to 31: 20 becomes 4.
    hoPtr->roc->rcDir = (hoPtr->roc->rcDir + 16) & 31;
}

void CMoveBall::setXPosition(int32_t x) {
    moveToX(x, true);
}
void CMoveBall::setYPosition(int32_t y) {
    moveToY(y, true);
}

static_assert(sizeof(CMoveBall) <= 64, "the ball movement stays within 64 bytes");
