// Routine tables of the timer (type -4): the frame clock compared with a time, the periodic
// conditions, user inactivity, named timer events, and the actions that set the clock and make
// named timer events. Every condition keeps its state in its own record in the event program
// (reset when the program is prepared), never outside it.
#include <algorithm>

#include "base/IntMath.h"
#include "base/Saturating.h"
#include "base/TextCase.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
#include "events/Routines.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/TableBuilder.h"
#include "run/CRun.h"

namespace {

using cndtools::paramAt;
using intmath::wrapAdd;
using intmath::wrapSub;
using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

constexpr int32_t EVENT_ONCE = 0, EVENT_REPEATING = 1;

// A time in milliseconds: an integer expression, or a 32-bit constant for any other code.
int32_t readTime(eventParam p, CRun* rh) {
    if (p.evpCode() == paramcode::INT_EXPRESSION) return rh->evaluator().get_EventExpressionInt(p);
    return p.evpSize() - eventParam::HEADER_SIZE >= 4 ? p.dataInt(0) : 0;
}

bool cndTimGreater(tagEVT cnd, CRun* rh, CObject*) {
    return rh->rhTimer > readTime(paramAt(cnd, 0), rh);
}

bool cndTimLess(tagEVT cnd, CRun* rh, CObject*) {
    return rh->rhTimer <= readTime(paramAt(cnd, 0), rh);
}

// True once, on the first evaluation at or after the time; the done flag is the record's.
bool cndTimEqualsEvent(tagEVT cnd, CRun* rh, CObject*) {
    if (cnd.evtFlags() & tagEVT::EVFLAGS_DONE) return false;
    if (rh->rhTimer < paramAt(cnd, 0).dataInt(0)) return false;
    cnd.setEvtFlags(cnd.evtFlags() | tagEVT::EVFLAGS_DONE);
    return true;
}

// The countdown of the parameter runs out every interval. An interval of 0 or less is true on
// every tick; its countdown stays at 0 rather than sinking until it wraps.
bool cndTimEvery(tagEVT cnd, CRun* rh, CObject*) {
    eventParam p = paramAt(cnd, 0, 8);
    const int32_t interval = p.dataInt(0);
    const int32_t left = wrapSub(p.dataInt(4), rh->rhTimerDelta);
    if (left > 0) {
        p.setDataInt(4, left);
        return false;
    }
    p.setDataInt(4, interval > 0 ? wrapAdd(left, interval) : 0);
    return true;
}

bool cndTimInactivity(tagEVT cnd, CRun* rh, CObject*) {
    return rh->rh4TimeOut > readTime(paramAt(cnd, 0), rh);
}

bool cndTimOnEvent(tagEVT cnd, CRun* rh, CObject*) {
    const std::string& name = rh->evaluator().get_EventExpressionStringNoCopy(paramAt(cnd, 0));
    return text::compareCaseInsensitive(name, rh->timerEventName) == 0;
}

// True on the first tick at or after the time, and again on any later tick that follows one in
// which it was not evaluated: the second parameter keeps the loop it expects next.
bool cndTimEqualsLoop(tagEVT cnd, CRun* rh, CObject*) {
    if (rh->rhTimer < readTime(paramAt(cnd, 0), rh)) return false;
    eventParam counter = paramAt(cnd, 1, 4);
    const bool fresh = counter.dataInt(0) != rh->rhLoopCount;
    counter.setDataInt(0, wrapAdd(rh->rhLoopCount, 1));
    return fresh;
}

// The second parameter keeps 2 x countdown + 1 once started (bit 0 marks it started). An
// interval of 0 or less is true on every tick, its countdown held at 0. The doubled values are
// computed in 64 bits and the state saturates, so a long interval never wraps to a countdown
// that has run out.
bool cndTimEveryExp(tagEVT cnd, CRun* rh, CObject*) {
    const eventParam time = paramAt(cnd, 0);
    eventParam state = paramAt(cnd, 1, 4);
    auto restart = [&](int64_t from) {
        const int32_t interval = readTime(time, rh);
        const int64_t countdown = interval > 0 ? from + 2 * int64_t{interval} : 0;
        state.setDataInt(0, std::min(saturating::toInt32(countdown), INT32_MAX - 1) | 1);
    };
    if (!(state.dataInt(0) & 1)) {
        restart(0);
        return false;
    }
    const int64_t left = int64_t{state.dataInt(0) & ~1} - 2 * int64_t{rh->rhTimerDelta};
    if (left > 0) {
        state.setDataInt(0, saturating::toInt32(left) | 1);
        return false;
    }
    restart(left);
    return true;
}

// The clock goes on from the time given; the timer-reached conditions learn which are past.
void actTimSetTimer(tagEVT act, CRun* rh) {
    const int32_t t = readTime(paramAt(act, 0), rh);
    rh->rhTimer = t;
    rh->rhTimerOld = rh->getAbsoluteTime() - t;
    if (rh->rhEvtProg) rh->rhEvtProg->restartTimerEvents();
}

void actTimAddEventAfter(tagEVT act, CRun* rh) {
    tagTimerEvent event;
    event.kind = EVENT_ONCE;
    event.firstTime = intmath::doubleToInt(rh->rhTimer + readTime(paramAt(act, 0), rh));
    event.name = rh->evaluator().get_EventExpressionStringNoCopy(paramAt(act, 1));
    rh->rh4TimerEvents.push_back(std::move(event));
}

// Parameters in order: first delay, count (0 repeats for ever), interval, name.
void actTimAddEventEvery(tagEVT act, CRun* rh) {
    tagTimerEvent event;
    event.kind = EVENT_REPEATING;
    event.firstTime = intmath::doubleToInt(rh->rhTimer + readTime(paramAt(act, 0), rh));
    event.remaining = rh->evaluator().get_EventExpressionInt(paramAt(act, 1));
    event.interval = readTime(paramAt(act, 2), rh);
    event.name = rh->evaluator().get_EventExpressionStringNoCopy(paramAt(act, 3));
    rh->rh4TimerEvents.push_back(std::move(event));
}

constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 8>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-1}, cndTimGreater);
    atConditions<CndRoutine>(t, -1, {-2}, cndTimLess);
    atConditions<CndRoutine>(t, -1, {-3}, cndTimEqualsEvent);
    atConditions<CndRoutine>(t, -1, {-4}, cndTimEvery);
    atConditions<CndRoutine>(t, -1, {-5}, cndTimInactivity);
    atConditions<CndRoutine>(t, -1, {-6}, cndTimOnEvent);
    atConditions<CndRoutine>(t, -1, {-7}, cndTimEqualsLoop);
    atConditions<CndRoutine>(t, -1, {-8}, cndTimEveryExp);
    return t;
}();

constexpr auto conditions = [] {
    auto t = eventConditions;
    atConditions<CndRoutine>(t, -1, {-3}, cndAlwaysFalse);
    return t;
}();

constexpr auto actions = [] {
    auto t = filled<ActRoutine, 3>(notBuiltYet);
    atNumbers<ActRoutine>(t, 0, {0}, actTimSetTimer);
    atNumbers<ActRoutine>(t, 0, {1}, actTimAddEventAfter);
    atNumbers<ActRoutine>(t, 0, {2}, actTimAddEventEvery);
    return t;
}();

// The clock in milliseconds, and its parts: divided by a unit, or multiplied by its inverse.
int32_t clockIn(const CExpressionEvaluator& ev, double unit) {
    return ev.rhPtr ? intmath::doubleToInt(ev.rhPtr->rhTimer / unit) : 0;
}
int32_t clockTimes(const CExpressionEvaluator& ev, double factor) {
    return ev.rhPtr ? intmath::doubleToInt(ev.rhPtr->rhTimer * factor) : 0;
}
void expTimTimer(CExpressionEvaluator& ev) {
    ev.result().forceInt(clockIn(ev, 1));
}
void expTimHundredths(CExpressionEvaluator& ev) {
    ev.result().forceInt(clockIn(ev, 10) % 100);
}
void expTimSeconds(CExpressionEvaluator& ev) {
    ev.result().forceInt(clockIn(ev, 1000) % 60);
}
void expTimHours(CExpressionEvaluator& ev) {
    ev.result().forceInt(clockTimes(ev, 2.7777777777777776e-7));
}
void expTimMinutes(CExpressionEvaluator& ev) {
    ev.result().forceInt(clockTimes(ev, 0.000016666666666666667) % 60);
}
// The index of the timer event being handled.
void expTimEventIndex(CExpressionEvaluator& ev) {
    const CRun* rh = ev.rhPtr;
    ev.result().forceInt(rh && rh->rhEvtProg ? rh->rhEvtProg->rhCurParam[1] : 0);
}

constexpr auto expressions = [] {
    auto t = filled<ExpRoutine, 6>(nullptr);
    atNumbers<ExpRoutine>(t, 0, {0}, expTimTimer);
    atNumbers<ExpRoutine>(t, 0, {1}, expTimHundredths);
    atNumbers<ExpRoutine>(t, 0, {2}, expTimSeconds);
    atNumbers<ExpRoutine>(t, 0, {3}, expTimHours);
    atNumbers<ExpRoutine>(t, 0, {4}, expTimMinutes);
    atNumbers<ExpRoutine>(t, 0, {5}, expTimEventIndex);
    return t;
}();

}  // namespace

constinit const RoutineFamily timerRoutines{eventConditions, conditions, actions, expressions};
