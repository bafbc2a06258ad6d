// Routine tables of the sub-application object (type 9): conditions on the state of the
// application it runs, frame control, its global values and strings, visibility, pause and
// size.
#include <array>
#include <string>

#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
#include "events/Routines.h"
#include "events/routines/ConditionTools.h"
#include "run/CRun.h"
#include "run/CVRK.h"

using cndtools::filterSelection;
using cndtools::paramAt;

namespace {

// Gives null for no object, for an object of another type and for a failed cast. The type field is
// compared first, so the cast is tried only on objects marked as sub-applications.
CVRK* subAppOf(CObject* ho) {
    return ho && ho->hoType == objtype::SUBAPP ? dynamic_cast<CVRK*>(ho) : nullptr;
}

// Null when the action has no sub-application to work on; the actions then do nothing and leave
// their parameters unevaluated.
CVRK* actionSubApp(tagEVT act, CRun* rh) {
    return subAppOf(rh->rhEvtProg->get_ActionObjects(act));
}

// Reads the evaluator's current token, so it has to be called before nextToken moves on to an
// argument. Without an event program the result is null.
CVRK* expressionSubApp(CExpressionEvaluator& ev) {
    return ev.events ? subAppOf(ev.events->get_ExpressionObjects(ev.rh4ExpToken.expOiList()))
                     : nullptr;
}

// Keeps the selected sub-applications whose answer (inverted by the NOT flag) is true.
template <bool (CVRK::*state)() const>
bool cndSubState(tagEVT cnd, CRun* rh, CObject*) {
    const bool negate = cnd.isNot();
    return filterSelection(rh, cnd.evtOiList(), [negate](CObject& ho) {
        const CVRK* vrk = subAppOf(&ho);
        // An object that is not a sub-application is dropped even under NOT, because the null test
        // stands outside the negation. With NOT, a state of false compares unequal to true and the
        // object is kept.
        return vrk && ((vrk->*state)() != negate);
    });
}

// The polled and the event forms are the same test.
constexpr std::array<CndRoutine, 4> conditions{
    cndSubState<&CVRK::frameChanged>, cndSubState<&CVRK::appFinished>,
    cndSubState<&CVRK::isVisible>, cndSubState<&CVRK::isPaused>};

// An action that calls an operation of the object without parameters.
template <void (CVRK::*operation)()>
void actSub(tagEVT act, CRun* rh) {
    // The operation is a template argument, so each one yields its own function for the action
    // table.
    if (CVRK* vrk = actionSubApp(act, rh)) (vrk->*operation)();
}

void actSubJumpFrame(tagEVT act, CRun* rh) {
    CVRK* vrk = actionSubApp(act, rh);
    // The frame number is passed on as evaluated, without the subtraction of 1 that the global
    // values and strings get.
    if (vrk) vrk->jumpFrame(rh->evaluator().get_EventExpressionInt(paramAt(act, 0)));
}

void actSubSetGlobalValue(tagEVT act, CRun* rh) {
    CVRK* vrk = actionSubApp(act, rh);
    if (!vrk) return;
    // Kept in a local so that the index is evaluated before the value, both going through the same
    // evaluator. Events count from 1: index 1 reaches the object as 0.
    const int32_t index = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    vrk->setGlobalValue(index - 1, rh->evaluator().get_EventExpressionAnyNoCopy(paramAt(act, 1)));
}

void actSubSetGlobalString(tagEVT act, CRun* rh) {
    CVRK* vrk = actionSubApp(act, rh);
    if (!vrk) return;
    const int32_t index = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    // Same numbering as for the values: string 1 of the event is 0 for the object.
    vrk->setGlobalString(index - 1,
                         rh->evaluator().get_EventExpressionStringNoCopy(paramAt(act, 1)));
}

void actSubSetWidth(tagEVT act, CRun* rh) {
    CVRK* vrk = actionSubApp(act, rh);
    if (vrk) vrk->setWidth(rh->evaluator().get_EventExpressionInt(paramAt(act, 0)));
}

void actSubSetHeight(tagEVT act, CRun* rh) {
    CVRK* vrk = actionSubApp(act, rh);
    if (vrk) vrk->setHeight(rh->evaluator().get_EventExpressionInt(paramAt(act, 0)));
}

// The position is the action's number, 0 to 14. The actDoNothing at 5 holds its place so that
// actSubJumpFrame stays at 6 and those after it keep their numbers.
constexpr std::array<ActRoutine, 15> actions{actSub<&CVRK::restartApp>,
                                             actSub<&CVRK::restartFrame>,
                                             actSub<&CVRK::nextFrame>,
                                             actSub<&CVRK::previousFrame>,
                                             actSub<&CVRK::endApp>,
                                             actDoNothing,
                                             actSubJumpFrame,
                                             actSubSetGlobalValue,
                                             actSub<&CVRK::show>,
                                             actSub<&CVRK::hide>,
                                             actSubSetGlobalString,
                                             actSub<&CVRK::pause>,
                                             actSub<&CVRK::resume>,
                                             actSubSetWidth,
                                             actSubSetHeight};

void expSubFrameNumber(CExpressionEvaluator& ev) {
    const CVRK* vrk = expressionSubApp(ev);
    // Without a sub-application the frame number is 0.
    ev.result().forceInt(vrk ? vrk->getFrameNumber() : 0);
}

// The argument is evaluated first, whether or not there is an object.
void expSubGlobalValue(CExpressionEvaluator& ev) {
    // Looked up while the function's own token is still current; after nextToken the object list
    // would be taken from the argument.
    CVRK* vrk = expressionSubApp(ev);
    ev.nextToken();
    const int32_t index = ev.get_ExpressionInt();
    // The argument has been read by now, so this early exit leaves the evaluator at the same token
    // as the full path.
    if (!vrk) return ev.result().forceInt(0);
    ev.result().forceValue(vrk->getGlobalValue(index - 1));
}

void expSubGlobalString(CExpressionEvaluator& ev) {
    CVRK* vrk = expressionSubApp(ev);
    ev.nextToken();
    const int32_t index = ev.get_ExpressionInt();
    // Index 1 asks the object for string 0; without an object the result is an empty string.
    ev.result().forceString(vrk ? vrk->getGlobalString(index - 1) : std::string());
}

// Ordered by expression number, 0 to 2; a new expression belongs at the end.
constexpr std::array<ExpRoutine, 3> expressions{expSubFrameNumber, expSubGlobalValue,
                                                expSubGlobalString};

}  // namespace

// The one condition table fills both the event and the polled place, so a change to it affects
// both forms.
constinit const RoutineFamily subAppRoutines{conditions, conditions, actions, expressions};
