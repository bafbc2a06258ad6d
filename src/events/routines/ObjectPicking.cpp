// The common conditions that count the objects of a type or qualifier, test a zone, or pick
// objects out of the selection. Counting changes no selection and none of these conditions
// reads the NOT flag.
#include "events/routines/ObjectPicking.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <span>
#include <vector>

#include "events/EventCandidates.h"
#include "events/EventRecords.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"
#include "graphics/RenderTypes.h"

using namespace cndtools;

namespace {

// The one-token expressions of a per-object comparison that need no object: the integer and
// double constants and a global value with a constant index.
constexpr int32_t GLOBAL_VALUE = eventCode(objtype::SYSTEM, 24);

bool isDestroyed(const CObject& ho) {
    return (ho.hoFlags & CObject::HOF_DESTROYED) != 0;
}

CObjInfo* oiListAt(const CRun* rh, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= rh->rhOiList.size()) return nullptr;
    return rh->rhOiList[static_cast<size_t>(index)].get();
}

bool isQualifier(int16_t oiList) {
    return (oiList & 0x8000) != 0;
}

// The square of the distance between two hot spots, exact for any two 32-bit positions: each
// square fits 64 unsigned bits and the sum saturates.
uint64_t squaredDistance(const CObject& a, const CObject& b) {
    const auto dx = static_cast<uint64_t>(std::llabs(int64_t{a.hoX} - b.hoX));
    const auto dy = static_cast<uint64_t>(std::llabs(int64_t{a.hoY} - b.hoY));
    const uint64_t sx = dx * dx, sy = dy * dy;
    return sx > std::numeric_limits<uint64_t>::max() - sy ? std::numeric_limits<uint64_t>::max()
                                                          : sx + sy;
}

// The picked objects become the selection of the list: one alone, several in their order.
bool selectPicked(CEventProgram& ev, int16_t oiList, std::span<CObject* const> picked) {
    if (picked.empty()) return false;
    if (picked.size() == 1)
        ev.evt_ForceOneObject(oiList, picked.front());
    else
        ev.SelectObjects(oiList, picked);
    return true;
}

// The selected objects that are not being destroyed whose expression value is the lowest (or
// the highest); every object with that value is picked.
bool pickByExpression(tagEVT cnd, CRun* rh, bool lowest) {
    CEventProgram& ev = *rh->rhEvtProg;
    const int16_t oiList = cnd.evtOiList();
    std::vector<CObject*>& objects = ev.pickObjects;
    objects.clear();
    for (CObject* ho = ev.evt_FirstObject(oiList); ho; ho = ev.evt_NextObject())
        if (!isDestroyed(*ho)) objects.push_back(ho);
    std::vector<CObject*>& best = ev.pickResults;
    best.clear();
    CValue bestValue;
    const eventParam p = paramAt(cnd, 0);
    for (CObject* ho : objects) {
        CEventProgram::SoleSelection only(ev, oiList, *ho);
        const CValue& value = rh->evaluator().get_EventExpressionAnyNoCopy(p);
        const bool better = lowest ? value.lowerThan(bestValue) : value.greaterThan(bestValue);
        if (best.empty() || better) {
            bestValue.forceValue(value);
            best.clear();
            best.push_back(ho);
        } else if (value.equal(bestValue)) {
            best.push_back(ho);
        }
    }
    return selectPicked(ev, oiList, best);
}

bool isObjectFreeToken(eventParam p) {
    if (!paramcode::isExpression(p.evpCode())) return false;
    const tagEXP token = p.firstToken();
    const int32_t code = token.expCode();
    const bool free =
        code == expcode::LONG_CONST || code == expcode::DOUBLE_CONST || code == GLOBAL_VALUE;
    return free && token.next().isEnd();
}

}  // namespace

int32_t countObjects(CRun* rh, int16_t oiList) {
    int32_t count = 0;
    rh->rhEvtProg->forEachOiIndex(oiList, [&](int32_t index) {
        if (const CObjInfo* oil = oiListAt(rh, index)) count += oil->oilNObjects;
        return true;
    });
    return count;
}

int32_t countSelectedObjects(CRun* rh, int16_t oiList) {
    const int32_t eventCount = rh->rhEvtProg->rh2EventCount;
    int32_t count = 0;
    rh->rhEvtProg->forEachOiIndex(oiList, [&](int32_t index) {
        const CObjInfo* oil = oiListAt(rh, index);
        if (!oil || oil->oilNObjects <= 0) return true;
        count += oil->oilEventCount == eventCount ? std::max(oil->oilNumOfSelected, 0)
                                                  : oil->oilNObjects;
        return true;
    });
    return count;
}

int readZone(tagEVT cnd, CRun* rh, CRect& zone) {
    if (paramAt(cnd, 0).evpCode() == paramcode::ZONE) {
        const eventParam p = paramAt(cnd, 0, 8);
        zone = CRect(p.dataShort(0), p.dataShort(2), p.dataShort(4), p.dataShort(6));
        return 1;
    }
    CExpressionEvaluator& ev = rh->evaluator();
    zone.left = ev.get_EventExpressionInt(paramAt(cnd, 1));
    zone.top = ev.get_EventExpressionInt(paramAt(cnd, 2));
    zone.right = ev.get_EventExpressionInt(paramAt(cnd, 3));
    zone.bottom = ev.get_EventExpressionInt(paramAt(cnd, 4));
    return 5;
}

bool cndObjCompareCount(tagEVT cnd, CRun* rh, CObject*) {
    const eventParam p = paramAt(cnd, 0);
    const int32_t count = countObjects(rh, cnd.evtOiList());
    return compareByCode(count, rh->evaluator().get_EventExpressionInt(p), p.comparison());
}

bool cndObjNoneLeft(tagEVT cnd, CRun* rh, CObject*) {
    const int16_t oiList = cnd.evtOiList();
    if (isQualifier(oiList) && !rh->rhEvtProg->qualifierPairs(oiList)) return false;
    return countObjects(rh, oiList) == 0;
}

// Raised while the last object of an object info is destroyed: it still counts.
bool cndObjNoneLeftEvent(tagEVT cnd, CRun* rh, CObject* trigger) {
    if (cnd.evtOi() >= 0) return isObject(trigger) && trigger->hoOi == cnd.evtOi();
    const int16_t oiList = cnd.evtOiList();
    if (!isQualifier(oiList)) return countObjects(rh, oiList) == 0;
    const CQualToOiList* pairs = rh->rhEvtProg->qualifierPairs(oiList);
    if (!pairs || pairs->nQoi == 0) return false;
    return countObjects(rh, oiList) == 1;
}

bool cndObjNoneInZone(tagEVT cnd, CRun* rh, CObject*) {
    CRect zone;
    readZone(cnd, rh, zone);
    return rh->rhEvtProg->count_ZoneOneObject(cnd.evtOiList(), zone) == 0;
}

bool cndObjCompareCountInZone(tagEVT cnd, CRun* rh, CObject*) {
    CRect zone;
    const eventParam p = paramAt(cnd, readZone(cnd, rh, zone));
    const int32_t count = rh->rhEvtProg->count_ZoneOneObject(cnd.evtOiList(), zone);
    return compareByCode(count, rh->evaluator().get_EventExpressionInt(p), p.comparison());
}

// One draw: a drawn object that fails the filter makes the condition false.
bool cndObjPickRandom(tagEVT cnd, CRun* rh, CObject*) {
    CEventProgram& ev = *rh->rhEvtProg;
    const int16_t oiList = cnd.evtOiList();
    ev.count_ObjectsFromOiList(oiList, -1);
    const int32_t count = ev.evtNSelectedObjects;
    if (count <= 0) return false;
    const uint16_t drawn = rh->random(static_cast<uint16_t>(count & 0xFFFF));
    CObject* ho = ev.count_ObjectsFromOiList(oiList, drawn);
    if (!ho) return false;
    if (cnd.evtNParams() > 0) {
        const std::optional<eventParam> filter = findParam(cnd, 0, OBJECT_FILTER_SIZE);
        if (!filter || filter->evpCode() != CODE_OBJECT_FILTER ||
            !testObjectFilter(filter->data(), *ho))
            return false;
    }
    ev.evt_ForceOneObject(oiList, ho);
    return true;
}

// Each selected object is measured against every object of the parameter's list (its
// selection when current, else all its objects). An object nearest to two targets is picked
// once: listing it twice would link it to itself in the selection and count it twice.
bool cndObjPickNearest(tagEVT cnd, CRun* rh, CObject*) {
    CEventProgram& ev = *rh->rhEvtProg;
    const int16_t oiList = cnd.evtOiList();
    const int16_t targets = paramAt(cnd, 0, 4).dataShort(0);
    std::vector<CObject*>& nearest = ev.pickResults;
    nearest.clear();
    uint64_t best = 0;
    for (CObject* s = ev.evt_FirstObject(oiList); s; s = ev.evt_NextObject()) {
        auto measure = [&](CObject& p) {
            if (isDestroyed(p) || &p == s) return true;
            const uint64_t d = squaredDistance(*s, p);
            if (nearest.empty() || d < best) {
                nearest.assign(1, s);
                best = d;
            } else if (d == best && nearest.back() != s) {
                nearest.push_back(s);
            }
            return true;
        };
        ev.forEachOiIndex(targets, [&](int32_t index) {
            if (CObjInfo* oil = oiListAt(rh, index)) ev.forEachObjectSeen(*oil, false, measure);
            return true;
        });
    }
    return selectPicked(ev, oiList, nearest);
}

bool cndObjPickLowestExpr(tagEVT cnd, CRun* rh, CObject*) {
    return pickByExpression(cnd, rh, true);
}

bool cndObjPickHighestExpr(tagEVT cnd, CRun* rh, CObject*) {
    return pickByExpression(cnd, rh, false);
}

// Objects being destroyed are compared too. A second expression that reads no object is
// evaluated once; otherwise both are evaluated for each object with it selected alone.
bool cndObjCompareExprPerObject(tagEVT cnd, CRun* rh, CObject*) {
    CEventProgram& ev = *rh->rhEvtProg;
    CExpressionEvaluator& eval = rh->evaluator();
    const int16_t oiList = cnd.evtOiList();
    const eventParam first = paramAt(cnd, 0);
    const eventParam second = paramAt(cnd, 1);
    const int16_t code = second.comparison();
    if (isObjectFreeToken(second)) {
        CValue once;
        once.forceValue(eval.get_EventExpressionAnyNoCopy(second));
        return filterSelection(rh, oiList, [&](CObject& ho) {
            CEventProgram::SoleSelection only(ev, oiList, ho);
            return CExpressionEvaluator::compareValues(eval.get_EventExpressionAnyNoCopy(first),
                                                       once, code);
        });
    }
    return filterSelection(rh, oiList, [&](CObject& ho) {
        CEventProgram::SoleSelection only(ev, oiList, ho);
        const CValue& value = eval.get_EventExpressionAny(first);
        return CExpressionEvaluator::compareValues(value, eval.get_EventExpressionAnyNoCopy(second),
                                                   code);
    });
}

void expObjAltValue(CExpressionEvaluator& ev) {
    const tagEXP token = ev.rh4ExpToken;
    const CObject* ho = ev.events ? ev.events->get_ExpressionObjects(token.expOiList()) : nullptr;
    // The index follows the object info and its list.
    const bool hasIndex = token.expSize() >= tagEXP::HEADER_SIZE + 6;
    const int16_t index = hasIndex ? token.expShort(tagEXP::HEADER_SIZE + 4) : int16_t{-1};
    if (ho && ho->rov)
        ev.result().forceValue(ho->rov->getValue(index));
    else
        ev.result().forceInt(0);
}
