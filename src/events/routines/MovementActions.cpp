// Object actions that act on the object's current movement or switch its movement: stop,
// start, speeds, acceleration, gravity, directions, bounce, reverse, path nodes and the choice of
// movement. An object without a movement part (or movement) is left alone.
#include <string>

#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"
#include "movements/CMove.h"
#include "movements/CMovePath.h"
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

// The current movement of the action's object and the integer of the first parameter, evaluated
// only when there is a movement to give it to.
template <class Set>
void setOnMovement(tagEVT act, CRun* rh, Set set) {
    if (CMove* m = movementOf(act, rh))
        set(*m, rh->evaluator().get_EventExpressionInt(cndtools::paramAt(act, 0)));
}

// The node name is evaluated whatever the movement; only a path movement takes it.
template <class Go>
void onPathNode(tagEVT act, CRun* rh, Go go) {
    CObject* ho = nullptr;
    CMove* m = movementOf(act, rh, &ho);
    if (!ho) return;
    const std::string name = rh->evaluator().get_EventExpressionString(cndtools::paramAt(act, 0));
    if (!m || !ho->roc || ho->roc->rcMovementType != CRMvt::MVTYPE_PATH) return;
    if (auto* path = dynamic_cast<CMovePath*>(m)) go(*path, name);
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

void actObjSetSpeed(tagEVT act, CRun* rh) {
    setOnMovement(act, rh, [](CMove& m, int32_t v) { m.setSpeed(v); });
}

void actObjSetMaxSpeed(tagEVT act, CRun* rh) {
    setOnMovement(act, rh, [](CMove& m, int32_t v) { m.setMaxSpeed(v); });
}

// The next collision handling clears the flags again; no condition reads this bit.
void actObjSetMoveFlag4(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (ho && ho->rom) ho->rom->rmEventFlags |= 4;
}

void actObjSelectMovement(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho || !ho->rom) return;
    const eventParam p = cndtools::paramAt(act, 0);
    const int32_t number = p.evpCode() == paramcode::INT_EXPRESSION
                               ? rh->evaluator().get_EventExpressionInt(p)
                               : cndtools::paramAt(act, 0, 2).dataShort(0);
    ho->rom->selectMovement(ho, number);
}

void actObjSetAcc(tagEVT act, CRun* rh) {
    setOnMovement(act, rh, [](CMove& m, int32_t v) { m.setAcc(v); });
}

void actObjSetDec(tagEVT act, CRun* rh) {
    setOnMovement(act, rh, [](CMove& m, int32_t v) { m.setDec(v); });
}

void actObjSetRotSpeed(tagEVT act, CRun* rh) {
    setOnMovement(act, rh, [](CMove& m, int32_t v) { m.setRotSpeed(v); });
}

void actObjSet8Dirs(tagEVT act, CRun* rh) {
    if (CMove* m = movementOf(act, rh)) m->set8Dirs(cndtools::paramAt(act, 0, 4).dataInt(0));
}

void actObjBranchNode(tagEVT act, CRun* rh) {
    onPathNode(act, rh, [](CMovePath& path, const std::string& name) { path.mtBranchNode(name); });
}

void actObjSetGravity(tagEVT act, CRun* rh) {
    setOnMovement(act, rh, [](CMove& m, int32_t v) { m.setGravity(v); });
}

void actObjGotoNode(tagEVT act, CRun* rh) {
    onPathNode(act, rh, [](CMovePath& path, const std::string& name) { path.mtGotoNode(name); });
}
