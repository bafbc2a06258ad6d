// What the collision pass a movement runs after each slice of its step shares
// with the movements: raising an event with its parameter, the movement's
// event flags and the collision count of two objects. The pass itself is in
// CRunCollisions.cpp, beside the tests it inlines.

#include "events/CEventProgram.h"
#include "movements/CMove.h"
#include "movements/CRMvt.h"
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
