// The static movement.

#include "movements/CMoveStatic.h"

#include "movements/CRMvt.h"
#include "run/CRun.h"

void CMoveStatic::initMovement(CObject* ho, const CMoveDef*) {
    hoPtr = ho;
    // hoPtr is already set, so the later methods can still test for an object without common
    // parts.
    if (!ho->roc) return;
    ho->roc->rcSpeed = 0;
    ho->roc->rcCheckCollides = true;
    ho->roc->rcChanged = true;
}

void CMoveStatic::move() {
    CObject& ho = *hoPtr;
    animate();
    if (ho.roc && ho.roc->rcCheckCollides) {
        // Cleared before the pass, so that a position setter called during the collision handling
        // can ask for another test on the next tick.
        ho.roc->rcCheckCollides = false;
        ho.hoAdRunHeader->newHandle_Collisions(&ho);
    }
}

bool CMoveStatic::isAtRest() const {
    // A missing object or missing common parts count as at rest.
    return !(hoPtr && hoPtr->roc && hoPtr->roc->rcCheckCollides);
}

// A static object's collisions are tested after any position setter, changed or not.
void CMoveStatic::setXPosition(int32_t x) {
    moveToX(x, true);
    if (hoPtr->roc) hoPtr->roc->rcCheckCollides = true;
}

void CMoveStatic::setYPosition(int32_t y) {
    moveToY(y, true);
    if (hoPtr->roc) hoPtr->roc->rcCheckCollides = true;
}
