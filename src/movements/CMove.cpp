// The movement base: the step-and-collide primitive, the shared tables and the accessors.

#include "movements/CMove.h"

#include <algorithm>
#include <cmath>

#include "app/CRunFrame.h"
#include "movements/CMoveDef.h"
#include "movements/CRAni.h"
#include "movements/CRMvt.h"
#include "run/CRun.h"

namespace {
// A step longer than this many units (2048 slices of 8 pixels) is cut: an absurd timer
// coefficient must neither overflow the distance nor hold the tick for long.
constexpr double MAX_DISTANCE = 2048.0 * 2048.0;
}  // namespace

inline void CMove::moveSlice(int32_t s, int32_t dir) {
    CObject& ho = *hoPtr;
    // 16.16 positions; the arithmetic shift floors, so negative positions keep a fraction
    // between 0 and 65535.
    int64_t x = static_cast<int64_t>(ho.hoX) * 65536 + (ho.hoCalculX & 0xFFFF);
    int64_t y = static_cast<int64_t>(ho.hoY) * 65536 + (ho.hoCalculY & 0xFFFF);
    x += static_cast<int64_t>(cosinus32[static_cast<size_t>(dir)]) * s;
    y += static_cast<int64_t>(sinus32[static_cast<size_t>(dir)]) * s;
    ho.hoX = static_cast<int32_t>(x >> 16);
    ho.hoCalculX = static_cast<int32_t>(x & 0xFFFF);
    ho.hoY = static_cast<int32_t>(y >> 16);
    ho.hoCalculY = static_cast<int32_t>(y & 0xFFFF);
    // The collision pass that follows every slice files an object with common parts again
    // before anything reads the grid; only an object without them is filed here.
    if (ho.hoAdRunHeader && !ho.roc) ho.hoAdRunHeader->objectRectChanged(ho.hoNumber);
}

bool CMove::newMake_Move(int32_t speed, int32_t dir) {
    CObject& ho = *hoPtr;
    CRun& rh = *ho.hoAdRunHeader;
    CRMvt* rom = ho.rom.get();
    ++rh.rh3CollisionCount;
    rmCollisionCount = rh.rh3CollisionCount;
    if (rom) rom->rmMoveFlag = false;
    if (speed == 0) {
        rh.newHandle_Collisions(&ho);
        return false;
    }
    if (rom) rom->rmStepMoved = true;
    dir &= 31;
    int32_t distance = speed * 32;
    if (rh.rhFrame && (rh.rhFrame->leFlags & CRunFrame::LEF_TIMEDMVTS)) {
        const double d = speed * 32.0 * rh.rh4MvtTimerCoef;
        distance =
            std::isfinite(d) ? static_cast<int32_t>(std::clamp(d, -MAX_DISTANCE, MAX_DISTANCE)) : 0;
    }
    // A movement replaced by the collision handling, or one that was stopped or moved by it,
    // goes no further.
    const auto cut = [&] { return (rom && rom->rmMoveFlag) || rh.gMoveChanged; };
    bool stopped = false;
    while (distance > SLICE) {
        moveSlice(SLICE, dir);
        rh.newHandle_Collisions(&ho);
        if (cut()) {
            stopped = true;
            break;
        }
        distance -= SLICE;
    }
    if (!stopped) {
        moveSlice(distance, dir);
        rh.newHandle_Collisions(&ho);
    }
    if (ho.roc) ho.roc->rcChanged = true;
    if (cut()) return true;
    rh.rhVBLObjet = 0;
    return false;
}

void CMove::moveAtStart(const CMoveDef* def) {
    if (def && def->mvMoveAtStart == 0) stop();
}

int32_t CMove::getAccelerator(int32_t n) {
    if (n < 0) return accelerators[0];
    if (n <= 100) return accelerators[static_cast<size_t>(n)];
    return n > INT32_MAX / 256 ? INT32_MAX : n * 256;
}

int32_t CMove::getDeltaX(int32_t value, int32_t angle) {
    return static_cast<int32_t>(static_cast<int64_t>(value) *
                                cosinus32[static_cast<size_t>(angle & 31)] / 256);
}

int32_t CMove::getDeltaY(int32_t value, int32_t angle) {
    return static_cast<int32_t>(static_cast<int64_t>(value) *
                                sinus32[static_cast<size_t>(angle & 31)] / 256);
}

void CMove::setAcc(int32_t acc) {
    rmAcc = acc;
    rmAccValue = getAccelerator(acc);
}

void CMove::setDec(int32_t dec) {
    rmDec = dec;
    rmDecValue = getAccelerator(dec);
}

int32_t CMove::getSpeed() {
    return hoPtr && hoPtr->roc ? hoPtr->roc->rcSpeed : 0;
}

int32_t CMove::getDir() {
    return hoPtr && hoPtr->roc ? hoPtr->roc->rcDir : 0;
}

namespace {
bool storeCoordinate(CObject& ho, int32_t& field, int32_t value, bool checkCollides) {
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
    if (hoPtr && hoPtr->roa) hoPtr->roa->animate();
}

bool CMove::playsAnimation(const CObject& ho, int32_t anim) {
    return ho.roa && ho.roa->raAnimOn == anim;
}

bool CMove::forcesAnimation(const CObject& ho, int32_t anim) {
    return ho.roa && ho.roa->raAnimForced == anim + 1;
}
