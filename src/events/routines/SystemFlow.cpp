// System routines on the flow of events: the gates of a group (once, repeat, restrict for a
// time, one action while looping), group activation, and child events.
#include "base/IntMath.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
#include "events/routines/SystemGroups.h"
#include "events/routines/SystemRoutines.h"
#include "run/CRun.h"

namespace {

// Word A while the one-action-while-looping gate waits for its first run.
constexpr uint32_t NOT_RUN_YET = static_cast<uint32_t>(-2);

// The group whose conditions are evaluated; none outside the runner.
tagEVG currentGroup(CRun* rh) {
    return rh->rhEvtProg ? rh->rhEvtProg->rhEventGroup : tagEVG(nullptr);
}

bool has(tagEVG g, uint16_t flag) {
    return (g.evgFlags() & flag) != 0;
}
void set(tagEVG g, uint16_t flag) {
    g.setEvgFlags(g.evgFlags() | flag);
}

// Milliseconds to 1/100 s, truncating toward zero.
uint32_t hundredths(int32_t ms) {
    return static_cast<uint32_t>(intmath::truncDiv(ms, 10));
}

}  // namespace

// Word A: the interval in 1/100 s; word B: when the actions may run again (the action runner
// keeps it). An expression interval is read again each time the gate is met.
bool cndSysRestrictFor(tagEVT cnd, CRun* rh, CObject*) {
    tagEVG g = currentGroup(rh);
    const std::optional<eventParam> p = findParam(cnd, 0, 4);
    if (!g.ptr || !p) return false;
    const bool isExpression = p->evpCode() == paramcode::INT_EXPRESSION;
    if (has(g, evgflags::NOMORE)) {
        if (isExpression) g.setEvgWordA(hundredths(rh->evaluator().get_EventExpressionInt(*p)));
        return true;
    }
    if (has(g, evgflags::NOTALWAYS) || has(g, evgflags::REPEAT)) return false;
    const int32_t ms = isExpression ? rh->evaluator().get_EventExpressionInt(*p) : p->dataInt(0);
    g.setEvgWordA(hundredths(ms));
    g.setEvgWordB(0);
    set(g, evgflags::NOMORE);
    return true;
}

// Word B: the runs left, counted down by the action runner.
bool cndSysRepeat(tagEVT cnd, CRun* rh, CObject*) {
    tagEVG g = currentGroup(rh);
    const std::optional<eventParam> p = sysparam::expression(cnd, 0);
    if (!g.ptr || !p) return false;
    if (has(g, evgflags::REPEAT)) return true;
    if (has(g, evgflags::NOMORE)) return false;
    g.setEvgWordB(static_cast<uint32_t>(rh->evaluator().get_EventExpressionInt(*p)));
    set(g, evgflags::REPEAT);
    return true;
}

// Cleared when the program is prepared: once per frame.
bool cndSysOnce(tagEVT, CRun* rh, CObject*) {
    tagEVG g = currentGroup(rh);
    if (!g.ptr || has(g, evgflags::ONCE)) return false;
    set(g, evgflags::ONCE);
    return true;
}

// The action runner then runs the actions only when it did not in the same or the previous
// frame loop (word A remembers the loop).
bool cndSysOnlyOneWhileLoops(tagEVT, CRun* rh, CObject*) {
    tagEVG g = currentGroup(rh);
    if (!g.ptr) return false;
    if (has(g, evgflags::NOTALWAYS)) return true;
    if (has(g, evgflags::NOMORE)) return false;
    g.setEvgWordA(NOT_RUN_YET);
    set(g, evgflags::NOTALWAYS);
    return true;
}

bool cndSysGroupActive(tagEVT cnd, CRun* rh, CObject*) {
    const std::optional<tagEVG> start = sysgroups::referencedBlock(*rh->rhEvtProg, cnd);
    if (!start) return false;
    return !has(*start, evgflags::INACTIVE) != cnd.isNot();
}

// True once when the frame starts with the group active, and once after each activation of its
// block (the activation clears the flag).
bool cndSysOnGroupActivation(tagEVT cnd, CRun* rh, CObject*) {
    tagEVG g = currentGroup(rh);
    if (!g.ptr) return false;
    if (has(g, evgflags::ONCE)) return cnd.isNot();
    set(g, evgflags::ONCE);
    return !cnd.isNot();
}

void actSysActivateGroup(tagEVT act, CRun* rh) {
    const std::optional<tagEVG> start = sysgroups::referencedBlock(*rh->rhEvtProg, act);
    if (start) sysgroups::activateBlock(*start);
}

void actSysDeactivateGroup(tagEVT act, CRun* rh) {
    const std::optional<tagEVG> start = sysgroups::referencedBlock(*rh->rhEvtProg, act);
    if (start) sysgroups::deactivateBlock(*start);
}

// The action runner runs the child events after the group's actions; it reads the child list
// and the object infos from the action's parameter, so an action without it asks for nothing.
void actSysRunChildEvents(tagEVT act, CRun* rh) {
    const std::optional<eventParam> p = findParam(act, 0, 4);
    if (p && p->evpCode() == paramcode::CHILD_OBJECTS) rh->rhChildEventToExecute = act;
}

// The first condition of a child group: the selection the parent saved is restored for the
// object infos of its list.
bool cndSysChildEventRestore(tagEVT cnd, CRun* rh, CObject*) {
    const std::optional<eventParam> p = findParam(cnd, 0, 6);
    if (!p || p->evpCode() != paramcode::CHILD_OBJECTS) return true;
    const uint8_t* pairs = p->data() + 4;
    if (evbytes::get<int16_t>(pairs) == -1 || rh->rhChildEventSelectionStack.empty()) return true;
    rh->rhEvtProg->evt_RestoreSelectedObjects(pairs, rh->rhChildEventSelectionStack.back());
    return true;
}
