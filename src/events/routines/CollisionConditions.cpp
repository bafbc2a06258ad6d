// The common conditions about collisions: objects overlapping objects or the backdrop, the
// collision events raised by the collision pass, and the play area.

#include <algorithm>
#include <array>
#include <span>

#include "events/EventRecords.h"
#include "events/routines/CollisionRoutines.h"
#include "events/routines/ConditionTools.h"

using namespace cndtools;

namespace {

bool isQualifierList(int16_t oiList) {
    return oiList != -1 && (oiList & QUALIFIER_BIT) != 0;
}

// The object parameter: the other type's object list, then its object info.
struct ObjectParam {
    int16_t oiList;
    int16_t oi;
};
ObjectParam objectParam(tagEVT cnd) {
    const eventParam p = paramAt(cnd, 0, 4);
    return {p.dataShort(0), p.dataShort(2)};
}

// The (object info, list index) pairs of an object parameter: a qualifier's current pairs, or
// the one pair of a plain object info (in `local`), followed by -1.
std::span<const int16_t> pairsOf(CEventProgram& ev, ObjectParam p, std::array<int16_t, 3>& local) {
    if (isQualifierList(p.oiList)) {
        const size_t q = static_cast<uint16_t>(p.oiList) & 0x7FFF;
        if (q >= ev.qualToOiList.size()) return {};
        const CQualToOiList& list = ev.qualToOiList[q];
        const size_t n =
            std::min(list.qoiList.size(), static_cast<size_t>(std::max<int16_t>(list.nQoi, 0)));
        return {list.qoiList.data(), n};
    }
    local = {p.oi, p.oiList, -1};
    return local;
}

// Whether a no-repeat list holds the identifier: its inline entries, then (once they are full)
// the spill's. Inline: each collision event asks four times. The inline entries are a handful,
// mostly none or one: a plain loop, which has no set-up to pay, looks through them.
[[gnu::always_inline]] inline bool listed(const int32_t* entries, uint8_t count,
                                          const std::vector<int32_t>* spilled, int32_t identifier) {
    for (uint8_t k = 0; k < count; ++k)
        if (entries[k] == identifier) return true;
    return count == CObject::NoRepeat::INLINE && spilled &&
           std::find(spilled->begin(), spilled->end(), identifier) != spilled->end();
}

// An identifier past the inline entries of this step's list goes to the spill: rare, kept out
// of the check.
[[gnu::noinline]] CObject::NoRepeat::Spill& spillNoRepeat(CObject::NoRepeat& r,
                                                          int32_t identifier) {
    if (!r.spill) r.spill = std::make_unique<CObject::NoRepeat::Spill>();
    r.spill->base.push_back(identifier);
    return *r.spill;
}

// checkNoRepeat, inline in the collision conditions: a collision event checks two objects'
// lists, whose records are then fetched side by side.
[[gnu::always_inline]] inline bool noRepeatCheck(int32_t identifier, CObject& ho) {
    CObject::NoRepeat& r = ho.noRepeat();
    CObject::NoRepeat::Spill* spill = r.spill.get();
    if (listed(r.base, r.baseCount, spill ? &spill->base : nullptr, identifier)) return false;
    if (r.baseCount < CObject::NoRepeat::INLINE)
        r.base[r.baseCount++] = identifier;
    else
        spill = &spillNoRepeat(r, identifier);
    wakeObject(ho);  // the tick rotates its lists
    return !listed(r.prev, r.prevCount, spill ? &spill->prev : nullptr, identifier);
}

// A repeated event answers true only in a group that stops or bounces the object (the program
// then stops it); the object is still selected then, so that the stop acts on it alone.
bool selectUnlessRepeated(tagEVT cnd, CRun* rh, CObject* trigger) {
    CEventProgram& ev = *rh->rhEvtProg;
    if (!noRepeatCheck(cnd.evtIdentifier() & 0xFFFF, *trigger)) {
        if ((ev.rhEventGroup.evgFlags() & evgflags::STOPS) == 0) return false;
        ev.rh3DoStop = true;
    }
    ev.evt_AddCurrentObject(trigger);
    return true;
}

int16_t imageOf(const CObject& ho) {
    return ho.roc ? ho.roc->rcImage : int16_t{-1};
}

}  // namespace

bool checkNoRepeat(int32_t identifier, CObject& ho) {
    return noRepeatCheck(identifier, ho);
}

bool isOiInQualifier(CEventProgram& program, int16_t qualifierList, int16_t oi) {
    if (qualifierList == -1) return false;
    const size_t q = static_cast<uint16_t>(qualifierList) & 0x7FFF;
    if (q >= program.qualToOiList.size()) return false;
    const CQualToOiList& list = program.qualToOiList[q];
    for (int32_t pos = 0; pos + 1 < list.nQoi && static_cast<size_t>(pos) < list.qoiList.size();
         pos += 2)
        if (list.qoiList[static_cast<size_t>(pos)] == oi) return true;
    return false;
}

bool cndObjOverlapping(tagEVT cnd, CRun* rh, CObject*) {
    CEventProgram& ev = *rh->rhEvtProg;
    const ObjectParam other = objectParam(cnd);
    if (ev.rh4ConditionsFalse) {
        ev.evt_FirstObject(cnd.evtOiList());
        ev.evt_FirstObject(other.oiList);
        return false;
    }
    const bool negate = cnd.isNot();
    if (!ev.evt_FirstObject(cnd.evtOiList())) return negate;
    std::array<int16_t, 3> local{};
    const std::span<const int16_t> pairs = pairsOf(ev, other, local);
    std::vector<CObject*>& overlapped = rh->acquireCollisionList();
    std::vector<CObject*>& hits = rh->acquireCollisionList();
    const bool atPosition = cnd.evtNParams() >= 3;
    bool anyRemoved = false;
    const bool anyKept = ev.filterWalk(cnd.evtOiList(), [&](CObject& ho) {
        int32_t x = ho.hoX, y = ho.hoY;
        if (atPosition) {
            x = ho.globalToLayerX(rh->evaluator().get_EventExpressionInt(paramAt(cnd, 1)));
            y = ho.globalToLayerY(rh->evaluator().get_EventExpressionInt(paramAt(cnd, 2)));
        }
        hits.clear();
        bool found = false;
        if (ho.roc)
            rh->objectAllCol_IXY(&ho, ho.roc->rcImage, ho.roc->rcAngle, ho.roc->rcScaleX,
                                 ho.roc->rcScaleY, x, y, &pairs, hits);
        for (CObject* hit : hits)
            if ((hit->hoFlags & CObject::HOF_DESTROYED) == 0) {
                overlapped.push_back(hit);
                found = true;
            }
        const bool keep = found != negate;
        anyRemoved = anyRemoved || !keep;
        return keep;
    });
    bool answer = false;
    if (negate ? !anyRemoved : anyKept) {
        answer = ev.filterWalk(other.oiList, [&](CObject& ho) {
            const bool hit =
                std::find(overlapped.begin(), overlapped.end(), &ho) != overlapped.end();
            return hit != negate;
        });
    }
    rh->releaseCollisionList();
    rh->releaseCollisionList();
    return answer;
}

bool cndObjCollisionEvent(tagEVT cnd, CRun* rh, CObject* trigger) {
    if (!isObject(trigger)) return false;
    CEventProgram& ev = *rh->rhEvtProg;
    CObject* other = rh->getObject(ev.rh1stObjectNumber);
    if (!other) return false;
    const int16_t a = cnd.evtOi(), aList = cnd.evtOiList();
    const ObjectParam b = objectParam(cnd);
    const int16_t t = trigger->hoOi, o = other->hoOi;
    auto names = [&ev](int16_t list, int16_t oi) { return isOiInQualifier(ev, list, oi); };
    bool match = false;
    if (a == t) {
        match = o == b.oi || (b.oi < 0 && names(b.oiList, o));
    } else if (b.oi == t) {
        match = o == a || (a < 0 && names(aList, o));
    } else if (a >= 0) {
        match = b.oi < 0 && o == a;
    } else if (b.oi < 0) {
        if (names(aList, t))
            match = names(b.oiList, o) || (names(b.oiList, t) && names(aList, o));
        else
            match = names(aList, o);
    } else {
        match = o == b.oi;
    }
    if (!match) return false;
    const uint32_t id = static_cast<uint16_t>(cnd.evtIdentifier());
    // Both objects' lists are fetched together rather than one after the other.
    __builtin_prefetch(&other->noRepeat());
    const bool newForTrigger =
        noRepeatCheck(static_cast<int32_t>((uint32_t{other->hoCreationId} << 16) | id), *trigger);
    const bool newForOther =
        noRepeatCheck(static_cast<int32_t>((uint32_t{trigger->hoCreationId} << 16) | id), *other);
    if (!newForTrigger || !newForOther) {
        if ((ev.rhEventGroup.evgFlags() & evgflags::STOPS) == 0) return false;
        ev.rh3DoStop = true;
    }
    if (isQualifierList(aList)) ev.evt_DeleteCurrentQualifier(aList);
    if (isQualifierList(b.oiList)) ev.evt_DeleteCurrentQualifier(b.oiList);
    ev.evt_AddCurrentObject(trigger);
    ev.evt_AddCurrentObject(other);
    rh->shareCollisionCount(*trigger, *other);
    return true;
}

bool cndObjBackdropCollisionEvent(tagEVT cnd, CRun* rh, CObject* trigger) {
    return isObject(trigger) && selectUnlessRepeated(cnd, rh, trigger);
}

bool cndObjPlayAreaEvent(tagEVT cnd, CRun* rh, CObject* trigger) {
    if (!isObject(trigger)) return false;
    const int32_t borders = paramAt(cnd, 0, 2).dataShort(0);
    if ((borders & rh->rhEvtProg->rhCurParam[0]) == 0) return false;
    return selectUnlessRepeated(cnd, rh, trigger);
}

bool cndObjOverlapsBackdrop(tagEVT cnd, CRun* rh, CObject*) {
    const bool negate = cnd.isNot();
    const bool atPosition = cnd.evtNParams() >= 2;
    return filterSelection(rh, cnd.evtOiList(), [&](CObject& ho) {
        int32_t x = ho.getX(), y = ho.getY();
        if (atPosition) {
            x = rh->evaluator().get_EventExpressionInt(paramAt(cnd, 0));
            y = rh->evaluator().get_EventExpressionInt(paramAt(cnd, 1));
        }
        const bool hit = ho.roc && rh->colMask_TestObject_IXY(&ho, imageOf(ho), ho.roc->rcAngle,
                                                              ho.roc->rcScaleX, ho.roc->rcScaleY, x,
                                                              y, 0, 1) != 0;
        return hit != negate;
    });
}

bool cndObjEnteredPlayArea(tagEVT cnd, CRun* rh, CObject*) {
    const bool negate = cnd.isNot();
    return filterSelection(rh, cnd.evtOiList(), [negate](CObject& ho) {
        return ((CRun::movementEventFlags(ho) & CRun::MVT_EVENT_ENTERED) != 0) != negate;
    });
}

bool cndObjLeftPlayArea(tagEVT cnd, CRun* rh, CObject*) {
    const bool negate = cnd.isNot();
    return filterSelection(rh, cnd.evtOiList(), [negate](CObject& ho) {
        return ((CRun::movementEventFlags(ho) & CRun::MVT_EVENT_LEFT) != 0) != negate;
    });
}

namespace {

// The sides of the play area beyond which the object's box lies wholly (0: partly inside).
int32_t sidesBeyond(const CRun& rh, const CObject& ho) {
    const CRect box = ho.imageRectAt(ho.getX(), ho.getY());
    return rh.quadran_In(box.left, box.top, box.right, box.bottom);
}

}  // namespace

bool cndObjInsidePlayArea(tagEVT cnd, CRun* rh, CObject*) {
    const bool negate = cnd.isNot();
    return filterSelection(rh, cnd.evtOiList(), [rh, negate](CObject& ho) {
        return (sidesBeyond(*rh, ho) == 0) != negate;
    });
}

bool cndObjOutsidePlayArea(tagEVT cnd, CRun* rh, CObject*) {
    const bool negate = cnd.isNot();
    return filterSelection(rh, cnd.evtOiList(), [rh, negate](CObject& ho) {
        return (sidesBeyond(*rh, ho) != 0) != negate;
    });
}
