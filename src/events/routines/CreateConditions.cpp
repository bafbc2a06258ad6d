// The conditions of the create object (type -5) that count and pick objects across object
// types: zones, counts, random picks, the pick by fixed value, and the alterable values and
// flags of every active or of every object. None of them reads the NOT flag.
#include <algorithm>

#include "events/EventCandidates.h"
#include "events/EventRecords.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/CreateRoutines.h"
#include "events/routines/ObjectPicking.h"
#include "graphics/RenderTypes.h"

using namespace cndtools;

namespace {

constexpr int16_t EVERY_TYPE = -1, EVERY_OBJECT_INFO = 0;

uint16_t drawBelow(CRun* rh, int32_t n) {
    return rh->random(static_cast<uint16_t>(std::clamp(n, 0, 0xFFFF)));
}

// Walks the objects of a type (-1: every type), keeping those that `keep` accepts; true when
// one was kept.
template <class Keep>
bool filterType(CEventProgram& ev, int16_t type, Keep keep) {
    bool any = false;
    for (CObject* ho = ev.evt_FirstObjectFromType(type); ho; ho = ev.evt_NextObjectFromType()) {
        if (keep(*ho))
            any = true;
        else
            ev.evt_DeleteCurrentObject();
    }
    return any;
}

// The flag number of the first parameter: a lone constant read once, anything else evaluated
// for each object.
bool keepByFlag(tagEVT cnd, CRun* rh, int16_t type, bool on) {
    const eventParam p = paramAt(cnd, 0);
    double constant = 0;
    IntOperand number(p, rh, readLoneConstant(p, rh->evaluator(), constant));
    return filterType(*rh->rhEvtProg, type,
                      [&](CObject& ho) { return flagIsOn(ho, number.next()) == on; });
}

// Alterable value (index of the first parameter) OP the second parameter's integer, for each
// object; an object without a sprite part is kept without a comparison.
bool keepByValue(tagEVT cnd, CRun* rh, int16_t type) {
    const eventParam pIndex = paramAt(cnd, 0);
    const eventParam pValue = paramAt(cnd, 1);
    CExpressionEvaluator& ev = rh->evaluator();
    return filterType(*rh->rhEvtProg, type, [&](CObject& ho) {
        const int32_t index = pIndex.evpCode() == paramcode::VALUE_INDEX
                                  ? ev.get_EventExpressionInt(pIndex)
                                  : pIndex.dataShort(0);
        const int32_t value = ev.get_EventExpressionInt(pValue);
        if (!ho.ros) return true;
        const int32_t own = ho.rov ? ho.rov->getValue(index).getInt() : 0;
        return compareByCode(own, value, pValue.comparison());
    });
}

bool compareCount(int32_t count, eventParam p, CRun* rh) {
    const int32_t value = rh->evaluator().get_EventExpressionInt(p);
    return compareByCode(count, value, p.comparison());
}

bool noneInZone(tagEVT cnd, CRun* rh, int16_t type) {
    CRect zone;
    readZone(cnd, rh, zone);
    CEventProgram& ev = *rh->rhEvtProg;
    ev.count_ZoneTypeObjects(zone, -1, type);
    return ev.evtNSelectedObjects == 0;
}

bool countInZone(tagEVT cnd, CRun* rh, int16_t type) {
    CRect zone;
    const int next = readZone(cnd, rh, zone);
    CEventProgram& ev = *rh->rhEvtProg;
    ev.count_ZoneTypeObjects(zone, -1, type);
    return compareCount(ev.evtNSelectedObjects, paramAt(cnd, next), rh);
}

// One object of the zone at random becomes the only selected object of every type.
bool pickRandomInZone(tagEVT cnd, CRun* rh, int16_t type) {
    CRect zone;
    readZone(cnd, rh, zone);
    CEventProgram& ev = *rh->rhEvtProg;
    ev.count_ZoneTypeObjects(zone, -1, type);
    const int32_t n = ev.evtNSelectedObjects;
    if (n <= 0) return false;
    CObject* ho = ev.count_ZoneTypeObjects(zone, drawBelow(rh, n), type);
    if (!ho) return false;
    ev.evt_DeleteCurrent();
    ev.evt_AddCurrentObject(ho);
    return true;
}

bool pickInZone(tagEVT cnd, CRun* rh, int16_t type) {
    CRect zone;
    readZone(cnd, rh, zone);
    return rh->rhEvtProg->select_ZoneTypeObjects(zone, type) > 0;
}

// One object at random among those the counting sees; the actives' selections (or every one)
// are emptied first.
bool pickRandom(CRun* rh, int16_t type) {
    CEventProgram& ev = *rh->rhEvtProg;
    ev.count_ObjectsFromType(type, -1);
    const int32_t n = ev.evtNSelectedObjects;
    if (n <= 0) return false;
    CObject* ho = ev.count_ObjectsFromType(type, drawBelow(rh, n));
    if (!ho) return false;
    if (type == EVERY_OBJECT_INFO)
        ev.evt_DeleteCurrent();
    else
        ev.evt_DeleteCurrentType(type);
    ev.evt_AddCurrentObject(ho);
    return true;
}

}  // namespace

bool cndCrtNoneInZoneActive(tagEVT cnd, CRun* rh, CObject*) {
    return noneInZone(cnd, rh, objtype::ACTIVE);
}
bool cndCrtCountInZoneActive(tagEVT cnd, CRun* rh, CObject*) {
    return countInZone(cnd, rh, objtype::ACTIVE);
}
bool cndCrtActiveCount(tagEVT cnd, CRun* rh, CObject*) {
    CEventProgram& ev = *rh->rhEvtProg;
    ev.count_ObjectsFromType(objtype::ACTIVE, -1);
    return compareCount(ev.evtNSelectedObjects, paramAt(cnd, 0), rh);
}
bool cndCrtPickRandomInZoneActive(tagEVT cnd, CRun* rh, CObject*) {
    return pickRandomInZone(cnd, rh, objtype::ACTIVE);
}
bool cndCrtPickRandomActive(tagEVT, CRun* rh, CObject*) {
    return pickRandom(rh, objtype::ACTIVE);
}
bool cndCrtPickInZoneActive(tagEVT cnd, CRun* rh, CObject*) {
    return pickInZone(cnd, rh, objtype::ACTIVE);
}

// The object of the fixed value, when it is still the object made with that creation id and
// the current event has not deselected it, becomes the only selected object of its type.
bool cndCrtPickByFixedValue(tagEVT cnd, CRun* rh, CObject*) {
    const int32_t fixed = rh->evaluator().get_EventExpressionInt(paramAt(cnd, 0));
    CObject* ho = rh->getObjectFromFixed(fixed);
    if (!ho || !ho->hoOiList) return false;
    CEventProgram& ev = *rh->rhEvtProg;
    CObjInfo& oil = *ho->hoOiList;
    if (oil.oilEventCount == ev.rh2EventCount) {
        bool selected = false;
        ev.forEachObjectSeen(oil, false, [&](CObject& o) {
            selected = &o == ho;
            return !selected;
        });
        if (!selected) return false;
    }
    ev.evt_ForceOneObject(static_cast<int16_t>(oil.oilIndex), ho);
    return true;
}

bool cndCrtActiveCompareValue(tagEVT cnd, CRun* rh, CObject*) {
    return keepByValue(cnd, rh, objtype::ACTIVE);
}
bool cndCrtActiveFlagOn(tagEVT cnd, CRun* rh, CObject*) {
    return keepByFlag(cnd, rh, objtype::ACTIVE, true);
}
bool cndCrtActiveFlagOff(tagEVT cnd, CRun* rh, CObject*) {
    return keepByFlag(cnd, rh, objtype::ACTIVE, false);
}
bool cndCrtNoneInZoneAny(tagEVT cnd, CRun* rh, CObject*) {
    return noneInZone(cnd, rh, EVERY_OBJECT_INFO);
}
bool cndCrtCountInZoneAny(tagEVT cnd, CRun* rh, CObject*) {
    return countInZone(cnd, rh, EVERY_OBJECT_INFO);
}
bool cndCrtObjectCount(tagEVT cnd, CRun* rh, CObject*) {
    return compareCount(rh->rhNObjects, paramAt(cnd, 0), rh);
}
bool cndCrtPickRandomInZoneAny(tagEVT cnd, CRun* rh, CObject*) {
    return pickRandomInZone(cnd, rh, EVERY_OBJECT_INFO);
}
bool cndCrtPickRandomAny(tagEVT, CRun* rh, CObject*) {
    return pickRandom(rh, EVERY_OBJECT_INFO);
}
bool cndCrtPickInZoneAny(tagEVT cnd, CRun* rh, CObject*) {
    return pickInZone(cnd, rh, EVERY_OBJECT_INFO);
}
bool cndCrtAnyCompareValue(tagEVT cnd, CRun* rh, CObject*) {
    return keepByValue(cnd, rh, EVERY_TYPE);
}
bool cndCrtAnyFlagOn(tagEVT cnd, CRun* rh, CObject*) {
    return keepByFlag(cnd, rh, EVERY_TYPE, true);
}
bool cndCrtAnyFlagOff(tagEVT cnd, CRun* rh, CObject*) {
    return keepByFlag(cnd, rh, EVERY_TYPE, false);
}
