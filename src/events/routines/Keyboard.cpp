// Routine tables of the keyboard and mouse (type -6): the click conditions, the pointer in a
// zone or over objects, the button state and the pointer's position. A click is a touch; its
// kind is 0 for a single click and 0x100 for a double click. There is no keyboard: the key
// conditions answer only through their NOT flag.
#include "app/CRunApp.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
#include "events/Routines.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/TableBuilder.h"
#include "run/CRun.h"

namespace {

using cndtools::isObject;
using cndtools::paramAt;
using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

struct Zone {
    int32_t left, top, right, bottom;
};

// The zone of a condition: parameter n, or the four integer expressions of the parameters after
// it (the click-in-zone conditions have it second, the pointer-in-zone condition first).
Zone readZone(tagEVT cnd, CRun* rh, int n) {
    const eventParam p = paramAt(cnd, n);
    if (p.evpCode() == paramcode::ZONE)
        return {p.dataShort(0), p.dataShort(2), p.dataShort(4), p.dataShort(6)};
    CExpressionEvaluator& ev = rh->evaluator();
    Zone z{};
    z.left = ev.get_EventExpressionInt(paramAt(cnd, n + 1));
    z.top = ev.get_EventExpressionInt(paramAt(cnd, n + 2));
    z.right = ev.get_EventExpressionInt(paramAt(cnd, n + 3));
    z.bottom = ev.get_EventExpressionInt(paramAt(cnd, n + 4));
    return z;
}

bool negated(tagEVT cnd) {
    return (cnd.evtFlags2() & tagEVT::EVFLAG2_NOT) != 0;
}

// The pointer in frame coordinates lies in the zone (right and bottom excluded).
bool pointerIn(const Zone& z, const CRun* rh) {
    const int64_t x = int64_t{rh->rh2MouseX} + rh->rhWindowX;
    const int64_t y = int64_t{rh->rh2MouseY} + rh->rhWindowY;
    return z.left <= x && x < z.right && z.top <= y && y < z.bottom;
}

int16_t clickKind(tagEVT cnd) {
    return paramAt(cnd, 0).dataShort(0);
}
// The click being handled by the raised event, and the click of this tick.
int16_t handledClick(const CRun* rh) {
    return static_cast<int16_t>(rh->rhEvtProg->rhCurParam[0] & 0xFFFF);
}
int16_t tickClick(const CRun* rh) {
    return rh->rhEvtProg->rh2CurrentClick;
}

bool cndKbdClickEvent(tagEVT cnd, CRun* rh, CObject*) {
    return clickKind(cnd) == handledClick(rh);
}
bool cndKbdClick(tagEVT cnd, CRun* rh, CObject*) {
    return clickKind(cnd) == tickClick(rh);
}

bool cndKbdClickZoneEvent(tagEVT cnd, CRun* rh, CObject*) {
    const Zone z = readZone(cnd, rh, 1);
    return clickKind(cnd) == handledClick(rh) && pointerIn(z, rh);
}
bool cndKbdClickZone(tagEVT cnd, CRun* rh, CObject*) {
    const Zone z = readZone(cnd, rh, 1);
    return clickKind(cnd) == tickClick(rh) && pointerIn(z, rh);
}

// Whether a qualifier's object infos include an object-info handle.
bool qualifierHolds(const CEventProgram& ev, int16_t oiList, int16_t oi) {
    const size_t q = static_cast<uint16_t>(oiList) & 0x7FFF;
    if (q >= ev.qualToOiList.size()) return false;
    const CQualToOiList& list = ev.qualToOiList[q];
    for (int32_t pos = 0; pos + 1 < list.nQoi; pos += 2)
        if (list.qoiList[static_cast<size_t>(pos)] == oi) return true;
    return false;
}

// The object the click was raised for: its object info is the parameter's, or one of the
// parameter's qualifier; it joins the selection.
bool cndKbdClickObjectEvent(tagEVT cnd, CRun* rh, CObject*) {
    CEventProgram& ev = *rh->rhEvtProg;
    if (clickKind(cnd) != handledClick(rh)) return false;
    const eventParam object = paramAt(cnd, 1);
    const int16_t oiList = object.dataShort(0);
    const auto clickedOi = static_cast<int16_t>(ev.rhCurParam[1] & 0xFFFF);
    CObject* clicked = ev.rh4_2ndObject;
    if (!isObject(clicked)) return false;
    if (clickedOi == object.dataShort(2)) {
        ev.evt_AddCurrentObject(clicked);
        return true;
    }
    if (!(oiList & QUALIFIER_BIT) || !qualifierHolds(ev, oiList, clickedOi)) return false;
    ev.evt_AddCurrentQualifier(oiList);
    ev.evt_AddCurrentObject(clicked);
    return true;
}

bool cndKbdClickObject(tagEVT cnd, CRun* rh, CObject*) {
    if (clickKind(cnd) != tickClick(rh)) return false;
    return rh->getMouseOnObjectsEDX(paramAt(cnd, 1).dataShort(0), false);
}

// No key is ever pressed or down.
bool cndKbdKey(tagEVT cnd, CRun*, CObject*) {
    return negated(cnd);
}

bool cndKbdMouseInZone(tagEVT cnd, CRun* rh, CObject*) {
    const Zone z = readZone(cnd, rh, 0);
    return pointerIn(z, rh) != negated(cnd);
}

bool cndKbdMouseOverObject(tagEVT cnd, CRun* rh, CObject*) {
    return rh->getMouseOnObjectsEDX(paramAt(cnd, 0).dataShort(0), negated(cnd));
}

bool cndKbdMouseButtonDown(tagEVT cnd, CRun* rh, CObject*) {
    return (rh->rhApp && rh->rhApp->bMouseDown) != negated(cnd);
}

// The pointer in frame coordinates.
void expKbdMouseX(CExpressionEvaluator& ev) {
    ev.result().forceInt(ev.rhPtr ? ev.rhPtr->pointerInFrame().x : 0);
}
void expKbdMouseY(CExpressionEvaluator& ev) {
    ev.result().forceInt(ev.rhPtr ? ev.rhPtr->pointerInFrame().y : 0);
}

// The routines that serve both forms.
template <size_t N>
constexpr void placeSharedConditions(std::array<CndRoutine, N>& t) {
    atConditions<CndRoutine>(t, -1, {-1, -2}, cndKbdKey);
    atConditions<CndRoutine>(t, -1, {-3}, cndKbdMouseInZone);
    atConditions<CndRoutine>(t, -1, {-4}, cndKbdMouseOverObject);
    atConditions<CndRoutine>(t, -1, {-8}, cndKbdMouseButtonDown);
}

constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 12>(nullptr);
    placeSharedConditions(t);
    atConditions<CndRoutine>(t, -1, {-5}, cndKbdClickEvent);
    atConditions<CndRoutine>(t, -1, {-6}, cndKbdClickZoneEvent);
    atConditions<CndRoutine>(t, -1, {-7}, cndKbdClickObjectEvent);
    atConditions<CndRoutine>(t, -1, {-9, -11, -12}, cndAlwaysTrue);
    atConditions<CndRoutine>(t, -1, {-10}, cndAlwaysFalse);
    return t;
}();

constexpr auto conditions = [] {
    auto t = filled<CndRoutine, 12>(nullptr);
    placeSharedConditions(t);
    atConditions<CndRoutine>(t, -1, {-5}, cndKbdClick);
    atConditions<CndRoutine>(t, -1, {-6}, cndKbdClickZone);
    atConditions<CndRoutine>(t, -1, {-7}, cndKbdClickObject);
    atConditions<CndRoutine>(t, -1, {-9, -10, -11, -12}, cndAlwaysFalse);
    return t;
}();

constexpr auto actions = filled<ActRoutine, 2>(actDoNothing);

constexpr auto expressions = [] {
    auto t = filled<ExpRoutine, 3>(nullptr);
    atNumbers<ExpRoutine>(t, 0, {0}, expKbdMouseX);
    atNumbers<ExpRoutine>(t, 0, {1}, expKbdMouseY);
    return t;
}();

}  // namespace

constinit const RoutineFamily keyboardRoutines{eventConditions, conditions, actions, expressions};
