// The common actions on an object's animation part: stop and start, force and restore the
// animation, its direction, speed and frame. An object without animations is left alone and
// its parameters are not evaluated.
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"
#include "movements/CRAni.h"
#include "run/CObject.h"
#include "run/CRun.h"

using cndtools::paramAt;

namespace {

// The action's object when it has an animation part.
CObject* animatedObject(tagEVT act, CRun* rh) {
    // Gives null both for no object and for one without an animation part, so callers need a
    // single test before using roa.
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    return ho && ho->roa ? ho : nullptr;
}

void markChanged(CObject& ho) {
    if (ho.roc) ho.roc->rcChanged = true;
}

// Evaluates the first parameter, so callers run it after the object test.
int32_t intParam(tagEVT act, CRun* rh) {
    return rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
}

}  // namespace

void actObjStopAnim(tagEVT act, CRun* rh) {
    // Sets the flag and leaves the current animation, direction and frame as they are.
    if (CObject* ho = animatedObject(act, rh)) ho->roa->raAnimStopped = true;
}

void actObjStartAnim(tagEVT act, CRun* rh) {
    if (CObject* ho = animatedObject(act, rh)) ho->roa->raAnimStopped = false;
}

// A number below 1 forces animation 0.
void actObjForceAnim(tagEVT act, CRun* rh) {
    CObject* ho = animatedObject(act, rh);
    if (!ho) return;
    const eventParam p = paramAt(act, 0);
    // An ANIMATION parameter stores the number directly; any other code is evaluated as an
    // expression.
    const int32_t n = p.evpCode() == paramcode::ANIMATION
                          ? paramAt(act, 0, 2).dataShort(0)
                          : rh->evaluator().get_EventExpressionInt(p);
    // The limit applies to both forms: -3 and 0 both force animation 0, while 5 stays 5.
    ho->roa->animation_Force(n < 1 ? 0 : n);
    markChanged(*ho);
}

void actObjForceAnimDir(tagEVT act, CRun* rh) {
    CObject* ho = animatedObject(act, rh);
    if (!ho) return;
    const eventParam p = paramAt(act, 0);
    // A DIRECTIONS value goes through get_Direction to become one direction; an expression's
    // result is used as it is, with no range check here.
    const int32_t dir = p.evpCode() == paramcode::DIRECTIONS
                            ? rh->get_Direction(paramAt(act, 0, 4).dataInt(0))
                            : rh->evaluator().get_EventExpressionInt(p);
    ho->roa->animDir_Force(dir);
    markChanged(*ho);
}

void actObjForceAnimSpeed(tagEVT act, CRun* rh) {
    // Unlike forcing the animation, direction or frame, the speed actions don't mark the object
    // changed here.
    if (CObject* ho = animatedObject(act, rh)) ho->roa->animSpeed_Force(intParam(act, rh));
}

void actObjRestoreAnim(tagEVT act, CRun* rh) {
    if (CObject* ho = animatedObject(act, rh)) {
        // The animation part is updated first, then the object is marked, as in the direction and
        // frame actions.
        ho->roa->animation_Restore();
        markChanged(*ho);
    }
}

void actObjRestoreAnimDir(tagEVT act, CRun* rh) {
    if (CObject* ho = animatedObject(act, rh)) {
        ho->roa->animDir_Restore();
        markChanged(*ho);
    }
}

void actObjRestoreAnimSpeed(tagEVT act, CRun* rh) {
    if (CObject* ho = animatedObject(act, rh)) ho->roa->animSpeed_Restore();
}

void actObjForceAnimFrame(tagEVT act, CRun* rh) {
    if (CObject* ho = animatedObject(act, rh)) {
        // The frame number is passed on without a lower limit, unlike the animation number.
        ho->roa->animFrame_Force(intParam(act, rh));
        markChanged(*ho);
    }
}

void actObjRestoreAnimFrame(tagEVT act, CRun* rh) {
    if (CObject* ho = animatedObject(act, rh)) {
        // Takes no parameter, so nothing is evaluated.
        ho->roa->animFrame_Restore();
        markChanged(*ho);
    }
}
