/*
 * Turns the event engine's condition, action and expression numbers into the run object's numbers
 * from 0 and calls the host found for them. Conditions and actions share the run's one reader of
 * each kind, so it is initialised with the record before each call. Expressions have no reader:
 * the host pulls arguments from the evaluator, and those it leaves are skipped here.
 */
#include "extensions/ExtensionDispatch.h"

#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventObjects.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "run/CRun.h"

namespace {
// Own numbers: condition -(81 + n), action and expression 80 + n.
constexpr int FIRST_OWN_CONDITION = 81;
constexpr int FIRST_OWN_NUMBER = 80;

CExtension* hostOf(CObject* object) {
    // The global trigger is ruled out before the cast; an object of another class gives null.
    if (!object || object == CEventProgram::globalTrigger()) return nullptr;
    return dynamic_cast<CExtension*>(object);
}
}  // namespace

bool extensionEventCondition(tagEVT cnd, CRun* rh, CObject* object) {
    CExtension* host = hostOf(object);
    if (!host || !rh || !rh->rhEvtProg) return false;
    CCndExtension& reader = rh->cndExtension();
    reader.initialize(cnd);
    host->hoFlags |= CObject::HOF_TRUEEVENT;
    // Number -83 becomes 83 - 81 = 2. HOF_TRUEEVENT, set above, tells the run object that its own
    // event is being tested; extensionCondition() clears it.
    if (!host->condition(-cnd.evtNum() - FIRST_OWN_CONDITION, reader)) return false;
    rh->rhEvtProg->evt_AddCurrentObject(host);
    return true;
}

bool extensionCondition(tagEVT cnd, CRun* rh) {
    if (!rh || !rh->rhEvtProg) return false;
    const int number = -cnd.evtNum() - FIRST_OWN_CONDITION;
    const bool negate = cnd.isNot();
    return rh->rhEvtProg->filterWalk(cnd.evtOiList(), [&](CObject& ho) {
        CExtension* host = hostOf(&ho);
        if (!host) return negate;
        // Each object gets the reader as the record left it: a routine may have read it.
        CCndExtension& reader = rh->cndExtension();
        reader.initialize(cnd);
        host->hoFlags &= ~CObject::HOF_TRUEEVENT;
        // True keeps the object. With NOT, a true answer drops it and a false one keeps it.
        return host->condition(number, reader) != negate;
    });
}

void extensionAction(tagEVT act, CRun* rh) {
    if (!rh || !rh->rhEvtProg) return;
    CExtension* host = hostOf(rh->rhEvtProg->get_ActionObjects(act));
    if (!host) return;
    CActExtension& reader = rh->actExtension();
    reader.initialize(act);
    host->action(act.evtNum() - FIRST_OWN_NUMBER, reader);
}

void extensionExpression(CExpressionEvaluator& ev) {
    const tagEXP own = ev.rh4ExpToken;
    CRun* rh = ev.rhPtr;
    CObject* object =
        rh && rh->rhEvtProg ? rh->rhEvtProg->get_ExpressionObjects(own.expOiList()) : nullptr;
    CValue* answer = nullptr;
    if (CExtension* host = hostOf(object)) {
        // An argument may itself be an expression of the same object and come back here, so the
        // outer token is saved and restored for the outer call's later arguments.
        const tagEXP outer = host->expToken;
        host->expToken = own;
        answer = host->expression(own.expNum() - FIRST_OWN_NUMBER);
        host->expToken = outer;
        // A copy: the arguments still to pass over may be evaluated into the same places.
        if (answer) answer = &ev.getTempCValue(*answer);
    }
    // This runs even when no host was found, since the evaluator must still get past the arguments
    // before the result is set.
    skipExtensionArguments(ev, own);
    if (answer)
        ev.result().forceValue(*answer);
    else
        ev.result().forceInt(0);
}
