// Routine tables of the counter object (type 7): the value compared, set, added to and
// subtracted from, the limits and the two colours.
#include "events/EventRecords.h"
#include "events/Routines.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/TableBuilder.h"
#include "run/CCounter.h"

using cndtools::paramAt;

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

// Null covers two cases, no object for this action and an object of another class, because
// dynamic_cast passes null through; every caller tests the result before using it.
CCounter* actionCounter(tagEVT act, CRun* rh) {
    return dynamic_cast<CCounter*>(rh->rhEvtProg->get_ActionObjects(act));
}

// The object list comes from the token being evaluated, so this must run before the evaluator
// moves on to another token. An evaluator without an event program gives null, as does an object
// that isn't a counter.
CCounter* expressionCounter(CExpressionEvaluator& ev) {
    CObject* ho =
        ev.events ? ev.events->get_ExpressionObjects(ev.rh4ExpToken.expOiList()) : nullptr;
    return dynamic_cast<CCounter*>(ho);
}

// Value OP expression by the value type's rules; the expression is evaluated for each counter.
bool cndCptCompare(tagEVT cnd, CRun* rh, CObject*) {
    const eventParam p = paramAt(cnd, 0);
    return cndtools::filterSelection(rh, cnd.evtOiList(), [&](CObject& ho) {
        const auto* counter = dynamic_cast<const CCounter*>(&ho);
        // An object of another class in the list fails the condition whatever the operator is.
        if (!counter) return false;
        const CValue& value = rh->evaluator().get_EventExpressionAnyNoCopy(p);
        return CExpressionEvaluator::compareValues(counter->cpt_GetValue(), value, p.comparison());
    });
}

void actCptSet(tagEVT act, CRun* rh) {
    // The counter is looked up first, so without one the expression is never evaluated. The add,
    // subtract and limit actions keep the same order.
    CCounter* counter = actionCounter(act, rh);
    if (!counter) return;
    // A local CValue is needed because cpt_ToFloat works on v in place before cpt_Change receives
    // it.
    CValue v(rh->evaluator().get_EventExpressionAny(paramAt(act, 0)));
    counter->cpt_ToFloat(v);
    counter->cpt_Change(v);
}

void actCptAdd(tagEVT act, CRun* rh) {
    if (CCounter* counter = actionCounter(act, rh))
        counter->cpt_Add(rh->evaluator().get_EventExpressionAny(paramAt(act, 0)));
}

void actCptSub(tagEVT act, CRun* rh) {
    if (CCounter* counter = actionCounter(act, rh))
        counter->cpt_Sub(rh->evaluator().get_EventExpressionAny(paramAt(act, 0)));
}

void actCptSetMin(tagEVT act, CRun* rh) {
    if (CCounter* counter = actionCounter(act, rh))
        counter->cpt_SetMin(rh->evaluator().get_EventExpressionAnyNoCopy(paramAt(act, 0)));
}

void actCptSetMax(tagEVT act, CRun* rh) {
    if (CCounter* counter = actionCounter(act, rh))
        counter->cpt_SetMax(rh->evaluator().get_EventExpressionAnyNoCopy(paramAt(act, 0)));
}

// A colour parameter holds its 32-bit colour; an expression parameter is evaluated. Stored as
// given, 0x00BBGGRR.
int32_t colourParameter(tagEVT act, CRun* rh) {
    // The 4 matches the four bytes that dataInt(0) reads below.
    const eventParam p = paramAt(act, 0, 4);
    // Both forms give the same layout with no swap of red and blue: an expression yielding 255 is
    // pure red (0x000000FF), and 16711680 is pure blue (0x00FF0000).
    if (p.evpCode() == paramcode::INT_EXPRESSION) return rh->evaluator().get_EventExpressionInt(p);
    return p.dataInt(0);
}

void actCptSetColour1(tagEVT act, CRun* rh) {
    if (CCounter* counter = actionCounter(act, rh))
        counter->cpt_SetColor1(colourParameter(act, rh));
}

void actCptSetColour2(tagEVT act, CRun* rh) {
    if (CCounter* counter = actionCounter(act, rh))
        counter->cpt_SetColor2(colourParameter(act, rh));
}

// A value the counter writes into the result; integer 0 without a counter.
template <class Read>
void counterResult(CExpressionEvaluator& ev, Read read) {
    // The callback writes straight into the evaluator's result, so each expression routine only
    // has to name the getter. The other branch still sets the result, which would otherwise keep
    // what it held before.
    if (const CCounter* counter = expressionCounter(ev))
        read(*counter, ev.result());
    else
        ev.result().forceInt(0);
}

void expCptValue(CExpressionEvaluator& ev) {
    counterResult(ev, [](const CCounter& c, CValue& out) { out.forceValue(c.cpt_GetValue()); });
}
void expCptMin(CExpressionEvaluator& ev) {
    counterResult(ev, [](const CCounter& c, CValue& out) { c.cpt_GetMin(out); });
}
void expCptMax(CExpressionEvaluator& ev) {
    counterResult(ev, [](const CCounter& c, CValue& out) { c.cpt_GetMax(out); });
}
void expCptColour1(CExpressionEvaluator& ev) {
    counterResult(ev, [](const CCounter& c, CValue& out) { out.forceInt(c.cpt_GetColor1()); });
}
void expCptColour2(CExpressionEvaluator& ev) {
    counterResult(ev, [](const CCounter& c, CValue& out) { out.forceInt(c.cpt_GetColor2()); });
}

// One routine fits both condition tables because it ignores the trigger object and always filters
// the selection itself.
constexpr auto eventConditions = filled<CndRoutine, 1>(cndCptCompare);
constexpr auto conditions = filled<CndRoutine, 1>(cndCptCompare);

// Entries are indexed by number minus 80, so 80 lands at index 0 and 86 at index 6, the last of
// the seven. Adding an action means raising the size too; a number left unassigned keeps
// notBuiltYet.
constexpr auto actions = [] {
    auto t = filled<ActRoutine, 7>(notBuiltYet);
    atNumbers<ActRoutine>(t, 80, {80}, actCptSet);
    atNumbers<ActRoutine>(t, 80, {81}, actCptAdd);
    atNumbers<ActRoutine>(t, 80, {82}, actCptSub);
    atNumbers<ActRoutine>(t, 80, {83}, actCptSetMin);
    atNumbers<ActRoutine>(t, 80, {84}, actCptSetMax);
    atNumbers<ActRoutine>(t, 80, {85}, actCptSetColour1);
    atNumbers<ActRoutine>(t, 80, {86}, actCptSetColour2);
    return t;
}();

// Expression numbers are separate from action numbers although both start at 80: here 81 reads the
// minimum, while action 81 adds to the value.
constexpr auto expressions = [] {
    auto t = filled<ExpRoutine, 5>(notBuiltYet);
    atNumbers<ExpRoutine>(t, 80, {80}, expCptValue);
    atNumbers<ExpRoutine>(t, 80, {81}, expCptMin);
    atNumbers<ExpRoutine>(t, 80, {82}, expCptMax);
    atNumbers<ExpRoutine>(t, 80, {83}, expCptColour1);
    atNumbers<ExpRoutine>(t, 80, {84}, expCptColour2);
    return t;
}();

}  // namespace

// constinit requires the family to be built at compile time, so it is ready before any dynamic
// initialisation runs.
constinit const RoutineFamily counterRoutines{eventConditions, conditions, actions, expressions};
