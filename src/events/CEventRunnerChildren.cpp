// Child events: after a parent group's actions, its child list is evaluated with the parent's
// selections of the named object infos saved on a stack of levels; each child group restores
// them. Saved selections hold object numbers only, and every number is looked up again when
// restored, so an object destroyed by an earlier child is simply left out.

#include "events/CEventProgram.h"
#include "events/EventObjects.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {
// The (oi, oiList) pairs of a child-objects parameter, after its list-offset word.
constexpr int PAIRS_OFFSET = 4;
constexpr int PAIR_SIZE = 4;

// Calls fn with the oiList of every pair up to the end pair (an oi or an oiList of -1; the
// program check guarantees the first).
template <class Fn>
void forEachPair(const uint8_t* pairs, Fn fn) {
    for (const uint8_t* p = pairs;; p += PAIR_SIZE) {
        const auto oi = evbytes::get<int16_t>(p);
        const auto oiList = evbytes::get<int16_t>(p + 2);
        if (oi == -1 || oiList == -1) return;
        fn(oiList);
    }
}

saveSelection* savedOf(ChildSelectionLevel& level, const CObjInfo* oil) {
    for (saveSelection& s : level)
        if (s.oil == oil) return &s;
    return nullptr;
}
}  // namespace

void CEventProgram::executeChildEvents(tagEVT act) {
    if (!rhPtr || act.evtNParams() < 1) return;
    const eventParam param = act.firstParam();
    if (param.evpCode() != paramcode::CHILD_OBJECTS) return;
    auto& stack = rhPtr->rhChildEventSelectionStack;
    ChildSelectionLevel level;
    if (!stack.empty()) level = stack.back();
    stack.push_back(std::move(level));
    evt_SaveSelectedObjects(param.data() + PAIRS_OFFSET, stack.back());
    computeEventList(listAt(static_cast<uint32_t>(param.dataInt(0))), nullptr);
    stack.pop_back();
}

void CEventProgram::evt_SaveSelectedObjects(const uint8_t* pairs, ChildSelectionLevel& level) {
    forEachPair(pairs, [&](int16_t oiList) {
        CObjInfo* oil = oiListAt(oiList);
        if (!oil || oil->oilEventCount != rh2EventCount) return;
        saveSelection* saved = savedOf(level, oil);
        if (saved) {
            saved->objects.clear();
        } else {
            level.push_back(saveSelection{oil, {}});
            saved = &level.back();
        }
        settleLinks(*oil);
        for (CObject* ho = objectAt(oil->oilListSelected); ho; ho = objectAt(ho->hoNextSelected))
            if (!(ho->hoFlags & CObject::HOF_DESTROYED)) saved->objects.push_back(ho->hoNumber);
    });
}

// Every saved object that still exists in its object info and is not being destroyed is
// selected again, in its saved order.
void CEventProgram::evt_RestoreSelectedObjects(const uint8_t* pairs,
                                               const ChildSelectionLevel& level) {
    if (level.empty()) return;
    forEachPair(pairs, [&](int16_t oiList) {
        CObjInfo* oil = oiListAt(oiList);
        if (!oil) return;
        for (const saveSelection& saved : level) {
            if (saved.oil != oil) continue;
            oil->oilEventCount = rh2EventCount;
            oil->oilListSelected = -1;
            oil->oilNumOfSelected = 0;
            oil->oilLinkFrom = CObjInfo::NONE;
            CObject* last = nullptr;
            for (int16_t number : saved.objects) {
                CObject* ho = objectAt(number);
                if (!ho || ho->hoOiList != oil || (ho->hoFlags & CObject::HOF_DESTROYED)) continue;
                if (last)
                    last->hoNextSelected = number;
                else
                    oil->oilListSelected = number;
                last = ho;
                ++oil->oilNumOfSelected;
            }
            if (last) last->hoNextSelected = -1;
        }
    });
}
