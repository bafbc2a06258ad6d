// The collision pass a movement runs after each slice of its step: the play
// area (entering, wrapping, leaving), the background and the other objects,
// each raising its event. The play area's and the other objects' passes are in
// CRunCollisions.cpp, beside the tests they inline.

#include "app/CRunFrame.h"
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "movements/CMove.h"
#include "movements/CMovePlatform.h"
#include "movements/CRMvt.h"
#include "run/CObjInfo.h"
#include "run/CObjectGrid.h"
#include "run/CRun.h"

// Raises an event of the object with the event program's first parameter set
// for it, and puts the parameter back afterwards.
void CRun::raiseCollisionEvent(CObject* object, int32_t code, int32_t param) {
    if (!rhEvtProg) return;
    const int32_t saved = rhEvtProg->rhCurParam[0];
    rhEvtProg->rhCurParam[0] = param;
    rhEvtProg->handle_Event(object, code);
    rhEvtProg->rhCurParam[0] = saved;
}

bool CRun::testCollisions(CObject& ho) {
    CRCom& roc = *ho.roc;
    if (ho.hoLimitFlags & CObjInfo::LIMIT_PLAYAREA) handlePlayArea(ho);
    if (ho.hoLimitFlags & CObjInfo::LIMIT_BACKDROP) {
        // A platform movement tests the background itself.
        auto* platform = roc.rcMovementType == CRMvt::MVTYPE_PLATFORM && ho.rom
                             ? dynamic_cast<CMovePlatform*>(ho.rom->rmMovement.get())
                             : nullptr;
        if (platform) {
            platform->mpHandle_Background();
        } else if (roc.rcMovementType != CRMvt::MVTYPE_PLATFORM) {
            const int32_t code = colMask_TestObject_IXY(&ho, roc.rcImage, roc.rcAngle, roc.rcScaleX,
                                                        roc.rcScaleY, ho.hoX, ho.hoY, 0, 1);
            if (code != 0) raiseCollisionEvent(&ho, code, rhEvtProg ? rhEvtProg->rhCurParam[0] : 0);
        }
    }
    if (ho.hoLimitFlags & CObjInfo::LIMIT_COLLISION) handleObjectCollisions(ho);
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
