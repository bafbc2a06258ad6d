// Object actions that act on the object's current movement or switch its movement: stop,
// start, bounce, reverse, next and previous movement.
#include "events/CEventProgram.h"
#include "events/routines/CommonRoutines.h"
#include "movements/CMove.h"
#include "movements/CRMvt.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

// The current movement of the action's object, or none.
CMove* movementOf(tagEVT act, CRun* rh, CObject** object = nullptr) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (object) *object = ho;
    return ho && ho->rom ? ho->rom->rmMovement.get() : nullptr;
}

}  // namespace

void actObjStop(tagEVT act, CRun* rh) {
    if (CMove* m = movementOf(act, rh)) m->stop();
}

void actObjStart(tagEVT act, CRun* rh) {
    if (CMove* m = movementOf(act, rh)) m->start();
}

void actObjBounce(tagEVT act, CRun* rh) {
    if (CMove* m = movementOf(act, rh)) m->bounce();
}

void actObjReverse(tagEVT act, CRun* rh) {
    if (CMove* m = movementOf(act, rh)) m->reverse();
}

// A switch made inside the movement's own step leaves the running movement on the holder's
// retire list until the step returns.
void actObjNextMovement(tagEVT act, CRun* rh) {
    CObject* ho = nullptr;
    if (movementOf(act, rh, &ho)) ho->rom->nextMovement(ho);
}

void actObjPreviousMovement(tagEVT act, CRun* rh) {
    CObject* ho = nullptr;
    if (movementOf(act, rh, &ho)) ho->rom->previousMovement(ho);
}
