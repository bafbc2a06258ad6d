// Selections by object type (the routines of the create type walk every object of a type) and
// the marks of OR evaluation.

#include "events/CEventProgram.h"
#include "events/EventObjects.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"

// Picks objects by type across the object infos, and merges the selections of OR branches. A walk
// begins with evt_FirstObjectFromType, which selects a type whole the first time an event asks for
// it, and evt_NextObjectFromType carries on from the position startWalkAt left in the program.
// Bits in rh4PickFlags record the types already picked, so later walks see only what conditions
// kept. For OR, evt_MarkSelectedObjects flags the objects selected and evt_BranchSelectedObjects
// turns the flags back into selections.
CObject* CEventProgram::evt_SelectAllFromType(int16_t type, bool start) {
    if (!rhPtr) return nullptr;
    CObject* first = nullptr;
    for (auto& oil : rhPtr->rhOiList) {
        if (oil->oilType != type) continue;
        const bool stale = oil->oilEventCount != rh2EventCount;
        resetOnFirstTouch(*oil);
        if (start && !first && stale) first = startWalkAt(*oil);
    }
    return first;
}

CObject* CEventProgram::evt_FirstObjectFromType(int16_t type) {
    rh2EventType = type;
    rh2EventQualPos = nullptr;
    if (!rhPtr) return nullptr;
    if (type == -1) {
        CObject* first = nullptr;
        for (size_t i = 0; i < rhPtr->rhOiList.size(); ++i) {
            const int16_t t = rhPtr->rhOiList[i]->oilType;
            // The bit is set on the first object info of a type, so later ones of that type are
            // skipped; bts also answers true for a type outside the bit array.
            if (bts(rh4PickFlags, t)) continue;
            // Only the first walk found may start, since startWalkAt moves the current position;
            // the remaining types are just selected.
            CObject* found = evt_SelectAllFromType(t, first == nullptr);
            if (!first) first = found;
        }
        if (first) return first;
    } else if (!bts(rh4PickFlags, type)) {
        return evt_SelectAllFromType(type, true);
    }
    // Types picked before are not reset: the walk starts at the first selection that still has an
    // object.
    for (auto& oil : rhPtr->rhOiList)
        if (type == -1 || oil->oilType == type)
            if (CObject* head = startWalkAt(*oil)) return head;
    return nullptr;
}

CObject* CEventProgram::evt_NextObjectFromType() {
    if (CObject* next = nextInCurrentOiList()) return next;
    if (!rhPtr || rh2EventPosOiList < 0) return nullptr;
    for (size_t i = static_cast<size_t>(rh2EventPosOiList) + 1; i < rhPtr->rhOiList.size(); ++i) {
        CObjInfo& oil = *rhPtr->rhOiList[i];
        if (rh2EventType != -1 && oil.oilType != rh2EventType) continue;
        if (CObject* head = startWalkAt(oil)) return head;
    }
    return nullptr;
}

void CEventProgram::evt_DeleteCurrentType(int16_t type) {
    // With the bit set, a later walk of this type goes straight to the emptied selections.
    bts(rh4PickFlags, type);
    if (!rhPtr) return;
    for (auto& oil : rhPtr->rhOiList)
        if (oil->oilType == type) deselectThem(oil->oilIndex);
}

void CEventProgram::evt_DeleteCurrent() {
    rh4PickFlags.fill(0xFFFFFFFF);
    if (!rhPtr) return;
    for (auto& oil : rhPtr->rhOiList) deselectThem(oil->oilIndex);
}

void CEventProgram::evt_MarkSelectedObjects() {
    if (!rhPtr) return;
    for (auto& oil : rhPtr->rhOiList) {
        if (oil->oilEventCount != rh2EventCount) continue;
        // Old marks are cleared once per OR evaluation, so marks from successive calls add up to a
        // union.
        if (oil->oilEventCountOR != rh4EventCountOR) {
            oil->oilEventCountOR = rh4EventCountOR;
            for (CObject* ho = objectAt(oil->oilObject); ho; ho = objectAt(ho->hoNumNext))
                ho->hoSelectedInOR = 0;
        }
        // Links may still be unwritten, and the loop below reads them.
        settleLinks(*oil);
        for (CObject* ho = objectAt(oil->oilListSelected); ho; ho = objectAt(ho->hoNextSelected))
            ho->hoSelectedInOR = 1;
    }
}

void CEventProgram::evt_BranchSelectedObjects() {
    if (!rhPtr) return;
    for (auto& oil : rhPtr->rhOiList) {
        if (oil->oilEventCountOR != rh4EventCountOR) continue;
        oil->oilEventCount = rh2EventCount;
        oil->oilListSelected = -1;
        oil->oilNumOfSelected = 0;
        // Otherwise a later settleLinks would write over the chain built here.
        oil->oilLinkFrom = CObjInfo::NONE;
        CObject* last = nullptr;
        // The chain follows instance order: with instances 4, 7, 9 and marks on 4 and 9, the head
        // is 4, 4 links to 9, 9 ends with -1 and the count is 2.
        for (CObject* ho = objectAt(oil->oilObject); ho; ho = objectAt(ho->hoNumNext)) {
            if (!ho->hoSelectedInOR) continue;
            if (last)
                last->hoNextSelected = ho->hoNumber;
            else
                oil->oilListSelected = ho->hoNumber;
            ho->hoNextSelected = -1;
            last = ho;
            ++oil->oilNumOfSelected;
        }
    }
}
