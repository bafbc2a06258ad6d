// The mouse movement.

#include "movements/CMoveMouse.h"

#include <algorithm>
#include <cstdlib>

#include "movements/CMoveDef.h"
#include "movements/CRMvt.h"
#include "run/CRun.h"

namespace {
constexpr int32_t MAX_SPEED = 250;
// Ticks the last moving speed is kept after the object stops.
constexpr int32_t SPEED_KEPT = 10;
}  // namespace

void CMoveMouse::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    const auto* mouse = dynamic_cast<const CMoveDefMouse*>(def);
    const CMoveDefMouse none;
    const CMoveDefMouse& d = mouse ? *mouse : none;
    MM_DXMouse = saturating::add(ho->hoX, d.mmDx);
    MM_DYMouse = saturating::add(ho->hoY, d.mmDy);
    MM_FXMouse = saturating::add(ho->hoX, d.mmFx);
    MM_FYMouse = saturating::add(ho->hoY, d.mmFy);
    rmOpt = def ? def->mvOpt : 0;
    MM_OldSpeed = MM_Stopped = 0;
    if (ho->roc) {
        ho->roc->rcPlayer = def ? def->mvControl : 0;
        ho->roc->rcSpeed = ho->roc->rcMinSpeed = 0;
        ho->roc->rcMaxSpeed = 100;
    }
    moveAtStart(def);
    if (ho->roc) ho->roc->rcChanged = true;
}

// The run's direction of a slope, except that a jump along one row divides by 1: a short one
// points down a little (3 pixels right give direction 30), as games made for the format expect.
int32_t CMoveMouse::directionOf(int32_t dx, int32_t dy) {
    return CRun::get_DirFromPente(dx, dy == 0 ? 1 : dy);
}

void CMoveMouse::move() {
    CObject& ho = *hoPtr;
    CRun& rh = *ho.hoAdRunHeader;
    CRCom& roc = *ho.roc;
    int32_t x = ho.hoX, y = ho.hoY;
    if (rmStopSpeed == 0 && rh.rh2InputMask != 0) {
        // The right and bottom limits win when the box is inverted.
        const int32_t mx = std::min(std::max(rh.rh2MouseX, MM_DXMouse), MM_FXMouse);
        const int32_t my = std::min(std::max(rh.rh2MouseY, MM_DYMouse), MM_FYMouse);
        const int64_t dx = static_cast<int64_t>(mx) - x;
        const int64_t dy = static_cast<int64_t>(my) - y;
        roc.rcSpeed = static_cast<int32_t>(
            std::min<int64_t>(4 * (std::llabs(dx) + std::llabs(dy)), MAX_SPEED));
        if (roc.rcSpeed != 0)
            roc.rcDir =
                directionOf(static_cast<int32_t>(std::clamp<int64_t>(dx, -1 << 30, 1 << 30)),
                            static_cast<int32_t>(std::clamp<int64_t>(dy, -1 << 30, 1 << 30)));
        x = mx;
        y = my;
    }
    if (roc.rcSpeed != 0) {
        MM_Stopped = 0;
        MM_OldSpeed = roc.rcSpeed;
    }
    if (MM_Stopped >= SPEED_KEPT)
        MM_OldSpeed = 0;
    else
        ++MM_Stopped;
    roc.rcSpeed = MM_OldSpeed;
    animate();
    ho.hoX = x;
    ho.hoY = y;
    roc.rcChanged = true;
    ++rh.rh3CollisionCount;
    rmCollisionCount = rh.rh3CollisionCount;
    rh.newHandle_Collisions(&ho);
}

void CMoveMouse::stop() {
    CObject& ho = *hoPtr;
    // A stop that answers this object's own collision backs it out; any other stops it
    // following the mouse until a start.
    if (rmCollisionCount == ho.hoAdRunHeader->rh3CollisionCount) {
        mv_Approach((rmOpt & 1) != 0);
    } else {
        rmStopSpeed = 1;
    }
    if (ho.roc) ho.roc->rcSpeed = 0;
}

void CMoveMouse::start() {
    rmStopSpeed = 0;
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

void CMoveMouse::setXPosition(int32_t x) {
    moveToX(x, true);
}

void CMoveMouse::setYPosition(int32_t y) {
    moveToY(y, true);
}
