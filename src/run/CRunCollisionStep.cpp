// The collision pass a movement runs after each slice of its step: the play
// area (entering, wrapping, leaving), the background and the other objects,
// each raising its event.

#include <algorithm>
#include <climits>

#include "app/CRunFrame.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "movements/CMove.h"
#include "movements/CMovePlatform.h"
#include "movements/CRMvt.h"
#include "run/CObjInfo.h"
#include "run/CObjectGrid.h"
#include "run/CRun.h"

namespace {

int32_t eventCode(int16_t number, int16_t type) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(number)) << 16) |
                                static_cast<uint16_t>(type));
}

// A coordinate moved by a level size, which is 0x7FFFF000 for a level without
// limit: summed in 64 bits and kept in range.
int32_t shifted(int32_t v, int64_t by) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + by, INT32_MIN, INT32_MAX));
}

struct Box {
    int32_t x1, y1, x2, y2;
};
Box boxNow(const CObject& ho) {
    const CRect r = CObjectGrid::rectAt(ho, ho.hoX, ho.hoY);
    return {r.left, r.top, r.right, r.bottom};
}
Box boxBefore(const CRCom& roc) {
    return {roc.rcOldX1, roc.rcOldY1, roc.rcOldX2, roc.rcOldY2};
}

}  // namespace

// Raises an event of the object with the event program's first parameter set
// for it, and puts the parameter back afterwards.
void CRun::raiseCollisionEvent(CObject* object, int32_t code, int32_t param) {
    if (!rhEvtProg) return;
    const int32_t saved = rhEvtProg->rhCurParam[0];
    rhEvtProg->rhCurParam[0] = param;
    rhEvtProg->handle_Event(object, code);
    rhEvtProg->rhCurParam[0] = saved;
}

void CRun::handlePlayArea(CObject& ho) {
    CRMvt* rom = ho.rom.get();
    const Box old = boxBefore(*ho.roc);
    const int32_t wasOutside = quadran_In(old.x1, old.y1, old.x2, old.y2);
    Box now = boxNow(ho);
    if (wasOutside != 0 && quadran_In(now.x1, now.y1, now.x2, now.y2) == 0) {
        if (rom) rom->rmEventFlags |= MVT_EVENT_ENTERED;
        raiseCollisionEvent(&ho, eventCode(objevent::ENTERED_PLAY_AREA, ho.hoType), wasOutside);
    }
    const int32_t beyond = quadran_In(now.x1, now.y1, now.x2, now.y2);
    if (rom && rom->rmMovement && (beyond & rom->rmWrapping) != 0) {
        const bool moveFlag = rom->rmMoveFlag;
        CMove& move = *rom->rmMovement;
        if (beyond & SIDE_LEFT)
            move.setXPosition(shifted(ho.hoX, rhLevelSx));
        else if (beyond & SIDE_RIGHT)
            move.setXPosition(shifted(ho.hoX, -int64_t{rhLevelSx}));
        if (beyond & SIDE_TOP)
            move.setYPosition(shifted(ho.hoY, rhLevelSy));
        else if (beyond & SIDE_BOTTOM)
            move.setYPosition(shifted(ho.hoY, -int64_t{rhLevelSy}));
        const int32_t type = ho.roc->rcMovementType;
        if (type != CRMvt::MVTYPE_PLATFORM && type != CRMvt::MVTYPE_EXTENSION)
            rom->rmMoveFlag = moveFlag;
        now = boxNow(ho);
    }
    const int32_t crossed =
        quadran_Out(now.x1, now.y1, now.x2, now.y2) & ~quadran_Out(old.x1, old.y1, old.x2, old.y2);
    if (crossed != 0) {
        if (rom) rom->rmEventFlags |= MVT_EVENT_LEFT;
        raiseCollisionEvent(&ho, eventCode(objevent::LEFT_PLAY_AREA, ho.hoType), crossed);
    }
}

void CRun::handleObjectCollisions(CObject& ho) {
    const CRCom& roc = *ho.roc;
    const std::vector<int16_t>* list = ho.hoOiList ? &ho.hoOiList->oilColList : nullptr;
    const std::span<const int16_t> pairs =
        list ? std::span<const int16_t>(*list) : std::span<const int16_t>();
    std::vector<CObject*>& hits = acquireCollisionList();
    objectAllCol_IXY(&ho, roc.rcImage, roc.rcAngle, roc.rcScaleX, roc.rcScaleY, ho.hoX, ho.hoY,
                     pairs.empty() ? nullptr : &pairs, hits);
    for (CObject* other : hits) {
        if ((other->hoFlags & CObject::HOF_DESTROYED) != 0) continue;
        // The event is the lower type's, raised on its object (the moving one for
        // equal types).
        CObject* eventObject = other->hoType < ho.hoType ? other : &ho;
        CObject* paramObject = eventObject == &ho ? other : &ho;
        if (!rhEvtProg) break;
        rhEvtProg->rh1stObjectNumber = paramObject->hoNumber;
        raiseCollisionEvent(eventObject, eventCode(objevent::COLLISION, eventObject->hoType),
                            paramObject->hoOi);
    }
    releaseCollisionList();
}

bool CRun::newHandle_Collisions(CObject* ho) {
    gMoveChanged = false;
    if (!ho || !ho->roc) return false;
    ++rhCollisionPasses;
    // The object has just moved.
    objectRectChanged(ho->hoNumber);
    CRCom& roc = *ho->roc;
    roc.rcCMoveChanged = false;
    if (ho->rom) {
        ho->rom->rmMoveFlag = false;
        ho->rom->rmEventFlags = 0;
    }
    if (ho->hoLimitFlags & CObjInfo::LIMIT_PLAYAREA) handlePlayArea(*ho);
    if (ho->hoLimitFlags & CObjInfo::LIMIT_BACKDROP) {
        // A platform movement tests the background itself.
        auto* platform = roc.rcMovementType == CRMvt::MVTYPE_PLATFORM && ho->rom
                             ? dynamic_cast<CMovePlatform*>(ho->rom->rmMovement.get())
                             : nullptr;
        if (platform) {
            platform->mpHandle_Background();
        } else if (roc.rcMovementType != CRMvt::MVTYPE_PLATFORM) {
            const int32_t code = colMask_TestObject_IXY(ho, roc.rcImage, roc.rcAngle, roc.rcScaleX,
                                                        roc.rcScaleY, ho->hoX, ho->hoY, 0, 1);
            if (code != 0) raiseCollisionEvent(ho, code, rhEvtProg ? rhEvtProg->rhCurParam[0] : 0);
        }
    }
    if (ho->hoLimitFlags & CObjInfo::LIMIT_COLLISION) handleObjectCollisions(*ho);
    gMoveChanged = roc.rcCMoveChanged;
    return roc.rcCMoveChanged;
}

uint16_t CRun::movementEventFlags(const CObject& object) {
    return object.rom ? object.rom->rmEventFlags : 0;
}

void CRun::shareCollisionCount(CObject& a, CObject& b) const {
    CMove* moveA = a.rom ? a.rom->rmMovement.get() : nullptr;
    CMove* moveB = b.rom ? b.rom->rmMovement.get() : nullptr;
    // An object without a movement counts as not moving: nothing to share with it.
    if (!moveA || !moveB) return;
    if (moveB->rmCollisionCount == rh3CollisionCount)
        moveA->rmCollisionCount = rh3CollisionCount;
    else if (moveA->rmCollisionCount == rh3CollisionCount)
        moveB->rmCollisionCount = rh3CollisionCount;
}
