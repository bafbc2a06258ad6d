// The common actions and expressions that pass a call to the object's movement module, by an
// action code (the routine's number << 8). Only a physics object whose movement is a module
// host takes them; no module exists in the player, so they find nothing to call: an action
// does nothing without evaluating its parameters, an expression answers 0.

#include "base/IntMath.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"
#include "movements/CMoveExtension.h"
#include "run/CRun.h"

using cndtools::paramAt;

namespace {

// Shape of an action's parameters, fixed at compile time. The two-parameter shapes go through
// callMovement2, the others through callMovement.
enum class Args { None, OneInt, TwoInts, TwoDoubles };

// The pointer is borrowed, as rmMovement keeps ownership. A null object is accepted, but rh must
// be valid once the object has a rom, because GetMBase is called on it.
CMoveExtension* moduleOf(CRun* rh, CObject* ho) {
    if (!ho || !ho->rom || !rh->GetMBase(ho)) return nullptr;
    // The cast gives null both for an empty rmMovement and for a movement of another class, so
    // callers need only one test.
    return dynamic_cast<CMoveExtension*>(ho->rom->rmMovement.get());
}

// Code and A are template arguments, so each action compiles just the branch for its own shape.
template <int32_t Code, Args A>
void movementCall(tagEVT act, CRun* rh) {
    CMoveExtension* module = moduleOf(rh, rh->rhEvtProg->get_ActionObjects(act));
    if (!module) return;
    CExpressionEvaluator& ev = rh->evaluator();
    if constexpr (A == Args::None) {
        module->callMovement(Code, 0.0);
    } else if constexpr (A == Args::OneInt) {
        module->callMovement(Code, ev.get_EventExpressionInt(paramAt(act, 0)));
    } else if constexpr (A == Args::TwoInts) {
        // Parameter 0 is evaluated into a local first because C++ leaves the order of evaluation
        // of call arguments unspecified; inlining both could run parameter 1 before parameter 0.
        const double first = ev.get_EventExpressionInt(paramAt(act, 0));
        module->callMovement2(Code, first, ev.get_EventExpressionInt(paramAt(act, 1)));
    } else {
        // Same ordering as for integers, but fractions reach the module.
        const double first = ev.get_EventExpressionDouble(paramAt(act, 0));
        module->callMovement2(Code, first, ev.get_EventExpressionDouble(paramAt(act, 1)));
    }
}

// Both result types share this path, and a result is set even when the run, event program, object
// or module is absent.
template <int32_t Code, bool AsDouble>
void movementValue(CExpressionEvaluator& ev) {
    CRun* rh = ev.rhPtr;
    CObject* ho = rh && rh->rhEvtProg
                      ? rh->rhEvtProg->get_ExpressionObjects(ev.rh4ExpToken.expOiList())
                      : nullptr;
    CMoveExtension* module = rh ? moduleOf(rh, ho) : nullptr;
    // The 0.0 passed in only fills the parameter slot; the answer is the call's return value.
    const double value = module ? module->callMovement(Code, 0.0) : 0.0;
    if constexpr (AsDouble)
        ev.result().forceDouble(value);
    else
        ev.result().forceInt(intmath::doubleToInt(value));
}

}  // namespace

// 68 is 0x44, and 0x44 << 8 gives 0x4400.
void actObjMovementCall68(tagEVT a, CRun* r) {
    movementCall<0x4400, Args::OneInt>(a, r);
}
void actObjMovementCall69(tagEVT a, CRun* r) {
    movementCall<0x4500, Args::OneInt>(a, r);
}
void actObjMovementCall70(tagEVT a, CRun* r) {
    movementCall<0x4600, Args::TwoInts>(a, r);
}
void actObjMovementCall71(tagEVT a, CRun* r) {
    movementCall<0x4700, Args::OneInt>(a, r);
}
void actObjMovementCall72(tagEVT a, CRun* r) {
    movementCall<0x4800, Args::TwoInts>(a, r);
}
void actObjMovementCall73(tagEVT a, CRun* r) {
    movementCall<0x4900, Args::OneInt>(a, r);
}
void actObjMovementCall74(tagEVT a, CRun* r) {
    movementCall<0x4A00, Args::TwoDoubles>(a, r);
}
void actObjMovementCall75(tagEVT a, CRun* r) {
    movementCall<0x4B00, Args::OneInt>(a, r);
}
void actObjMovementCall78(tagEVT a, CRun* r) {
    movementCall<0x4E00, Args::None>(a, r);
}
void actObjMovementCall79(tagEVT a, CRun* r) {
    movementCall<0x4F00, Args::None>(a, r);
}

void expObjMovementValue35(CExpressionEvaluator& ev) {
    movementValue<0x2300, false>(ev);
}
void expObjMovementValue36(CExpressionEvaluator& ev) {
    movementValue<0x2400, false>(ev);
}
void expObjMovementValue37(CExpressionEvaluator& ev) {
    movementValue<0x2500, false>(ev);
}
// Answers a double, unlike 35 to 37 and 39, so a fraction survives.
void expObjMovementValue38(CExpressionEvaluator& ev) {
    movementValue<0x2600, true>(ev);
}
void expObjMovementValue39(CExpressionEvaluator& ev) {
    movementValue<0x2700, false>(ev);
}
// 0x2A00 is 42 << 8, and the next routine's 0x2B00 is 43 << 8.
void expObjMovementValueA(CExpressionEvaluator& ev) {
    movementValue<0x2A00, true>(ev);
}
void expObjMovementValueB(CExpressionEvaluator& ev) {
    movementValue<0x2B00, true>(ev);
}
