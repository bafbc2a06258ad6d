#pragma once
// The event program's look-ups of object infos and objects, inline for the selection walks.

#include "events/CEventProgram.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"

inline CObjInfo* CEventProgram::oiListAt(int32_t index) const {
    if (!rhPtr || index < 0 || static_cast<size_t>(index) >= rhPtr->rhOiList.size()) return nullptr;
    return rhPtr->rhOiList[static_cast<size_t>(index)].get();
}

inline CObject* CEventProgram::objectAt(int32_t number) const {
    return rhPtr ? rhPtr->getObject(number) : nullptr;
}

template <class Keep>
bool CEventProgram::filterInstances(CObjInfo& oil, Keep keep) {
    // The links end as the walk leaves them: a kept object names the next kept one (the last
    // one the end of the instance list), a removed one its successor in the instance list.
    int16_t* link = &oil.oilListSelected;
    CObject* kept = nullptr;
    CObject* before = nullptr;
    bool lastKept = false;
    int32_t count = 0;
    for (CObject* ho : instancesOf(oil)) {
        lastKept = keep(*ho);
        if (!lastKept) {
            ho->hoNextSelected = ho->hoNumNext;
            continue;
        }
        *link = ho->hoNumber;
        link = &ho->hoNextSelected;
        before = kept;
        kept = ho;
        ++count;
    }
    *link = kept ? CObjInfo::NONE : int16_t{-1};
    oil.oilNumOfSelected = count;
    oil.oilLinkFrom = CObjInfo::NONE;
    rh2EventPos = kept;
    rh2EventPrev = lastKept ? before : kept;
    return count > 0;
}

inline void CEventProgram::linkOnVisit(CObjInfo& oil, CObject& ho) {
    if (ho.hoNumber != oil.oilLinkFrom) return;
    ho.hoNextSelected = ho.hoNumNext;
    oil.oilLinkFrom = ho.hoNumNext < 0 ? CObjInfo::NONE : ho.hoNumNext;
}

template <class Keep>
bool CEventProgram::filterWalk(int16_t oiList, Keep keep) {
    CObject* ho = evt_FirstObject(oiList);
    int32_t count = evtNSelectedObjects;
    for (; ho; ho = evt_NextObject()) {
        if (keep(*ho)) continue;
        evt_DeleteCurrentObject();
        --count;
    }
    return count > 0;
}

template <class Keep>
bool CEventProgram::filterSelected(int16_t oiList, Keep keep) {
    if (oiList & 0x8000) return filterWalk(oiList, keep);
    // A selection that is (or is reset to) every object with no link written yet is the
    // instance list: it is filtered over the dense array, each object independent of the last.
    CObjInfo* whole = oiListAt(oiList);
    if (whole) {
        const bool reset = whole->oilEventCount != rh2EventCount && !rh4ConditionsFalse;
        const bool untouched = whole->oilEventCount == rh2EventCount &&
                               whole->oilListSelected == whole->oilObject &&
                               whole->oilLinkFrom == whole->oilObject;
        if (!reset && !untouched) whole = nullptr;
    }
    CObject* ho = evt_FirstObject(oiList);
    if (!ho || !rh2EventPrevOiList) return false;
    if (whole == rh2EventPrevOiList) return filterInstances(*whole, keep);
    int32_t count = evtNSelectedObjects;
    // One object info: the walk's state lives in locals and is left as the walk would leave it.
    CObjInfo& oil = *rh2EventPrevOiList;
    CObject* kept = nullptr;               // the last object kept
    CObject* before = nullptr;             // the object kept before it
    int16_t* link = &oil.oilListSelected;  // the link naming the current object
    bool lastKept = false;
    // The object table does not change while `keep` runs.
    const auto& objects = rhPtr->rhObjectList;
    const auto objectCount = static_cast<int32_t>(objects.size());
    for (;;) {
        const int16_t next = ho->hoNextSelected;
        lastKept = keep(*ho);
        if (lastKept) {
            before = kept;
            kept = ho;
            link = &ho->hoNextSelected;
        } else {
            --oil.oilNumOfSelected;
            --count;
            *link = link == &oil.oilListSelected && next < 0 ? int16_t{-1} : next;
        }
        if (next < 0 || next >= objectCount) break;
        CObject* following = objects[static_cast<size_t>(next)].get();
        if (!following) break;
        linkOnVisit(oil, *following);
        ho = following;
    }
    rh2EventPos = kept;
    rh2EventPrev = lastKept ? before : kept;
    return count > 0;
}
