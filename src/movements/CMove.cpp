// The movement base: the step-and-collide primitive, the shared tables and the accessors.

#include "movements/CMove.h"

#include <algorithm>
#include <cmath>

#include "app/CRunFrame.h"
#include "movements/CMoveDef.h"
#include "movements/CMoveStep.h"

namespace {
// A step longer than this many units (2048 slices of 8 pixels) is cut: an absurd timer
// coefficient must neither overflow the distance nor hold the tick for long.
constexpr double MAX_DISTANCE = 2048.0 * 2048.0;
}  // namespace

// Needs hoPtr and its run set; the movement holder and common part may be null.
bool CMove::newMake_Move(int32_t speed, int32_t dir) {
    CObject& ho = *hoPtr;
    return stepAndCollide(ho, *ho.hoAdRunHeader, ho.rom.get(), ho.roc.get(), speed, dir);
}

bool CMove::moveInSlices(CObject& ho, CRun& rh, const CRMvt* rom, int32_t speed, int32_t dir) {
    CRCom* roc = ho.roc.get();
    // Speed 100 gives 3200 units: one slice of 2048, then a last one of 1152.
    int32_t distance = speed * 32;
    if (rh.rhFrame && (rh.rhFrame->leFlags & CRunFrame::LEF_TIMEDMVTS)) {
        const double d = speed * 32.0 * rh.rh4MvtTimerCoef;
        // A coefficient that is not finite makes no move, as converting NaN to an integer is
        // undefined.
        distance =
            std::isfinite(d) ? static_cast<int32_t>(std::clamp(d, -MAX_DISTANCE, MAX_DISTANCE)) : 0;
    }
    // A distance of exactly SLICE, or a negative one, skips the loop and is made by the final
    // slice alone.
    while (distance > SLICE) {
        moveSlice(ho, rh, roc, SLICE, dir);
        rh.newHandle_Collisions(&ho);
        // A movement replaced by the collision handling, or one that was stopped or moved by
        // it, goes no further.
        if ((rom && rom->rmMoveFlag) || rh.gMoveChanged) return endStep(ho, rh, rom, roc);
        distance -= SLICE;
    }
    moveSlice(ho, rh, roc, distance, dir);
    rh.newHandle_Collisions(&ho);
    return endStep(ho, rh, rom, roc);
}

void CMove::moveAtStart(const CMoveDef* def) {
    if (def && def->mvMoveAtStart == 0) stop();
}

int32_t CMove::getAccelerator(int32_t n) {
    if (n < 0) return accelerators[0];
    if (n <= 100) return accelerators[static_cast<size_t>(n)];
    // 101 gives 25856, carrying on from the table's 25600 at 100; from 8388608 up the product
    // would overflow, so the limit is returned.
    return n > INT32_MAX / 256 ? INT32_MAX : n * 256;
}

int32_t CMove::getDeltaX(int32_t value, int32_t angle) {
    // The product is taken in 64 bits so that large values do not overflow. 100 in direction 12
    // gives -18100 / 256 = -70; the mask wraps angles, so -1 counts as 31.
    return static_cast<int32_t>(static_cast<int64_t>(value) *
                                cosinus32[static_cast<size_t>(angle & 31)] / 256);
}

int32_t CMove::getDeltaY(int32_t value, int32_t angle) {
    return static_cast<int32_t>(static_cast<int64_t>(value) *
                                sinus32[static_cast<size_t>(angle & 31)] / 256);
}

// Keeps the setting for getAcc beside the value derived from it; writing rmAcc alone would leave
// rmAccValue stale.
void CMove::setAcc(int32_t acc) {
    rmAcc = acc;
    rmAccValue = getAccelerator(acc);
}

void CMove::setDec(int32_t dec) {
    rmDec = dec;
    rmDecValue = getAccelerator(dec);
}

// Reads the object's common part, and answers 0 while there is no object or no such part.
int32_t CMove::getSpeed() {
    return hoPtr && hoPtr->roc ? hoPtr->roc->rcSpeed : 0;
}

int32_t CMove::getDir() {
    return hoPtr && hoPtr->roc ? hoPtr->roc->rcDir : 0;
}

namespace {
bool storeCoordinate(CObject& ho, int32_t& field, int32_t value, bool checkCollides) {
    // An unchanged coordinate must not raise rmMoveFlag, since that flag ends the step in
    // moveInSlices after the current slice.
    if (field == value) return false;
    field = value;
    if (ho.rom) ho.rom->rmMoveFlag = true;
    if (ho.roc) {
        ho.roc->rcChanged = true;
        if (checkCollides) ho.roc->rcCheckCollides = true;
    }
    return true;
}
}  // namespace

bool CMove::moveToX(int32_t x, bool checkCollides) {
    return storeCoordinate(*hoPtr, hoPtr->hoX, x, checkCollides);
}

bool CMove::moveToY(int32_t y, bool checkCollides) {
    return storeCoordinate(*hoPtr, hoPtr->hoY, y, checkCollides);
}

void CMove::animate() {
    if (hoPtr && hoPtr->roa) hoPtr->roa->animateInStep(*hoPtr, hoPtr->roc.get());
}

bool CMove::playsAnimation(const CObject& ho, int32_t anim) {
    return ho.roa && ho.roa->raAnimOn == anim;
}

bool CMove::forcesAnimation(const CObject& ho, int32_t anim) {
    // raAnimForced holds the number plus one, so 0 matches no animation numbered from 0 up.
    return ho.roa && ho.roa->raAnimForced == anim + 1;
}
