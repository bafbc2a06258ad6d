// Selection of objects by the conditions of the current event. A selection is a chain through
// the objects (hoNextSelected) with a head and a count in the object info; it is current only
// while the object info's event number is the program's, and a stale one stands for every
// object of the object info. Chains end at any negative link. A reset to every object writes
// no link: the walks write them as they go (CObjInfo::oilLinkFrom), and any other reader of the
// chain writes the rest first. Nor does a filter over the instance list: it keeps the indexes
// of the objects it keeps, and the first reader of the chain writes their links.

#include <algorithm>

#include "events/CEventProgram.h"
#include "events/EventObjects.h"
#include "events/EventRecords.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

void makeEmpty(CObjInfo& oil, int32_t eventCount) {
    oil.oilEventCount = eventCount;
    oil.oilListSelected = -1;
    oil.oilNumOfSelected = 0;
    oil.oilLinkFrom = CObjInfo::NONE;
}
}  // namespace

void CEventProgram::resetOnFirstTouch(CObjInfo& oil) {
    if (oil.oilEventCount == rh2EventCount) return;
    if (rh4ConditionsFalse) {
        makeEmpty(oil, rh2EventCount);
        return;
    }
    oil.oilEventCount = rh2EventCount;
    oil.oilListSelected = oil.oilObject < 0 ? int16_t{-1} : oil.oilObject;
    oil.oilLinkFrom = oil.oilObject < 0 ? CObjInfo::NONE : oil.oilObject;
    oil.oilNumOfSelected = oil.oilNObjects;
}

void CEventProgram::settleLinks(CObjInfo& oil) {
    if (oil.oilLinkFrom == CObjInfo::KEPT_LINKS) return writeKeptLinks(oil);
    for (CObject* ho = objectAt(oil.oilLinkFrom); ho; ho = objectAt(ho->hoNumNext))
        ho->hoNextSelected = ho->hoNumNext;
    oil.oilLinkFrom = CObjInfo::NONE;
}

void CEventProgram::writeKeptLinks(CObjInfo& oil) {
    oil.oilLinkFrom = CObjInfo::NONE;
    // A stale selection is never read by its links.
    if (oil.oilEventCount != rh2EventCount) return;
    // Each kept object names the next; the last one the end of the list.
    const std::vector<uint32_t>& kept = oil.oilKeptScratch;
    const std::vector<int16_t>& numbers = oil.oilInstanceNumbers;
    const size_t count =
        std::min(static_cast<size_t>(std::max(oil.oilNumOfSelected, 0)), kept.size());
    for (size_t k = 0; k < count && kept[k] < numbers.size(); ++k) {
        CObject* ho = objectAt(numbers[kept[k]]);
        if (!ho) continue;
        const bool last = k + 1 == count || kept[k + 1] >= numbers.size();
        ho->hoNextSelected = last ? CObjInfo::NONE : numbers[kept[k + 1]];
    }
}

const std::vector<CObject*>& CEventProgram::instancesOf(CObjInfo& oil) {
    if (oil.oilInstancesBuiltAt == oil.oilInstanceChanges) return oil.oilInstances;
    // The links still to write are named by the arrays made again here.
    settleKeptLinks(oil);
    oil.oilInstances.clear();
    oil.oilInstanceNumbers.clear();
    oil.oilInstanceValues.clear();
    oil.oilInstanceColumnValues.clear();
    oil.oilInstanceFlags.clear();
    oil.oilValuesApart = false;
    const size_t most = rhPtr ? rhPtr->rhObjectList.size() : 0;
    // Room for every instance at once, not by doubling as they are added.
    const auto expected = std::min(static_cast<size_t>(std::max(oil.oilNObjects, 0)), most);
    oil.oilInstances.reserve(expected);
    oil.oilInstanceNumbers.reserve(expected);
    oil.oilInstanceValues.reserve(expected);
    oil.oilInstanceColumnValues.reserve(expected);
    oil.oilInstanceFlags.reserve(expected);
    for (CObject* ho = objectAt(oil.oilObject); ho && oil.oilInstances.size() < most;
         ho = objectAt(ho->hoNumNext)) {
        oil.oilInstances.push_back(ho);
        oil.oilInstanceNumbers.push_back(ho->hoNumber);
        CRVal* values = ho->rov.get();
        oil.oilInstanceValues.push_back(values);
        const CValueColumns* store = values ? values->rvValues.columns() : nullptr;
        const bool inStore = store && store == oil.oilValueColumns.get();
        oil.oilInstanceColumnValues.push_back(inStore ? values->rvValues.firstInColumns()
                                                      : nullptr);
        oil.oilInstanceFlags.push_back(inStore ? values->rvValues.flagsInColumns() : nullptr);
        if (values && !inStore) oil.oilValuesApart = true;
    }
    oil.oilInstancesBuiltAt = oil.oilInstanceChanges;
    return oil.oilInstances;
}

CObject* CEventProgram::startWalkAt(CObjInfo& oil) {
    CObject* first = objectAt(oil.oilListSelected);
    if (!first) return nullptr;
    settleKeptLinks(oil);
    linkOnVisit(oil, *first);
    rh2EventPos = first;
    rh2EventPrev = nullptr;
    rh2EventPrevOiList = &oil;
    rh2EventPosOiList = oil.oilIndex;
    return first;
}

CObject* CEventProgram::evt_FirstObject(int16_t oiList) {
    evtNSelectedObjects = 0;
    rh2EventQualPos = nullptr;
    rh2EventQualPosNum = -1;
    if (oiList & QUALIFIER_BIT) return oiList == -1 ? nullptr : qualProc(oiList);
    CObjInfo* oil = oiListAt(oiList);
    if (!oil) return nullptr;
    resetOnFirstTouch(*oil);
    CObject* first = startWalkAt(*oil);
    if (first) evtNSelectedObjects = oil->oilNumOfSelected;
    return first;
}

CObject* CEventProgram::qualProc(int16_t qualifier) {
    CQualToOiList* list = currentQualifier(qualifier);
    if (!list) return nullptr;
    CObjInfo* start = nullptr;
    int32_t startPos = -1, sum = 0;
    for (int32_t pos = 0; pos < list->nQoi; pos += 2) {
        CObjInfo* oil = oiListAt(list->indexAt(pos));
        if (!oil) continue;
        resetOnFirstTouch(*oil);
        if (oil->oilListSelected < 0) continue;
        if (!start) {
            start = oil;
            startPos = pos;
        }
        sum += oil->oilNumOfSelected;
    }
    if (!start) return nullptr;
    CObject* first = startWalkAt(*start);
    if (!first) return nullptr;
    rh2EventQualPos = list;
    rh2EventQualPosNum = startPos;
    evtNSelectedObjects = sum;
    return first;
}

CObject* CEventProgram::nextInCurrentOiList() {
    if (rh2EventPos) {
        // A walk left by a filter that wrote no link goes on along the links written now.
        if (rh2EventPos->hoOiList) settleKeptLinks(*rh2EventPos->hoOiList);
        if (CObject* next = objectAt(rh2EventPos->hoNextSelected)) {
            if (next->hoOiList) linkOnVisit(*next->hoOiList, *next);
            rh2EventPrev = rh2EventPos;
            rh2EventPos = next;
            return next;
        }
    } else if (CObjInfo* oil = oiListAt(rh2EventPosOiList)) {
        // The first object was just deleted: the walk goes on at the new head.
        if (CObject* head = startWalkAt(*oil)) return head;
    }
    return nullptr;
}

CObject* CEventProgram::evt_NextObject() {
    if (CObject* next = nextInCurrentOiList()) return next;
    if (!rh2EventQualPos) return nullptr;
    for (int32_t pos = rh2EventQualPosNum + 2; pos < rh2EventQualPos->nQoi; pos += 2) {
        CObjInfo* oil = oiListAt(rh2EventQualPos->indexAt(pos));
        if (!oil) continue;
        if (CObject* head = startWalkAt(*oil)) {
            rh2EventQualPosNum = pos;
            return head;
        }
    }
    rh2EventQualPosNum = rh2EventQualPos->nQoi;
    return nullptr;
}

void CEventProgram::evt_DeleteCurrentObject() {
    CObject* ho = rh2EventPos;
    if (!ho || !ho->hoOiList) return;
    CObjInfo& oil = *ho->hoOiList;
    settleKeptLinks(oil);
    --oil.oilNumOfSelected;
    if (rh2EventPrev)
        rh2EventPrev->hoNextSelected = ho->hoNextSelected;
    else
        oil.oilListSelected = ho->hoNextSelected < 0 ? int16_t{-1} : ho->hoNextSelected;
    rh2EventPos = rh2EventPrev;
}

// The first object of a selection, the common case of the collision conditions, saves no
// register: the walk of a selection that has objects is out of line.
void CEventProgram::evt_AddCurrentObject(CObject* object) {
    if (!object || !object->hoOiList) return;
    CObjInfo& oil = *object->hoOiList;
    if (oil.oilEventCount != rh2EventCount || oil.oilListSelected < 0) {
        if (oil.oilEventCount != rh2EventCount) makeEmpty(oil, rh2EventCount);
        oil.oilListSelected = object->hoNumber;
        oil.oilLinkFrom = CObjInfo::NONE;
        object->hoNextSelected = -1;
        ++oil.oilNumOfSelected;
        return;
    }
    addToSelection(oil, *object);
}

void CEventProgram::addToSelection(CObjInfo& oil, CObject& object) {
    settleLinks(oil);
    CObject* last = nullptr;
    for (CObject* ho = objectAt(oil.oilListSelected); ho; ho = objectAt(ho->hoNextSelected)) {
        if (ho == &object) return;
        last = ho;
    }
    if (!last) return;
    last->hoNextSelected = object.hoNumber;
    object.hoNextSelected = -1;
    ++oil.oilNumOfSelected;
}

void CEventProgram::deselectThem(int32_t index) {
    if (CObjInfo* oil = oiListAt(index)) makeEmpty(*oil, rh2EventCount);
}

void CEventProgram::evt_AddCurrentQualifier(int16_t qualifier) {
    const CQualToOiList* list = currentQualifier(qualifier);
    for (int32_t pos = 0; list && pos < list->nQoi; pos += 2) {
        CObjInfo* oil = oiListAt(list->indexAt(pos));
        if (oil && oil->oilEventCount != rh2EventCount) makeEmpty(*oil, rh2EventCount);
    }
}

void CEventProgram::evt_DeleteCurrentQualifier(int16_t qualifier) {
    const CQualToOiList* list = currentQualifier(qualifier);
    for (int32_t pos = 0; list && pos < list->nQoi; pos += 2) deselectThem(list->indexAt(pos));
}

void CEventProgram::evt_DeselectObject(int16_t oiList) {
    if (oiList == -1) return;
    if (oiList & QUALIFIER_BIT)
        evt_DeleteCurrentQualifier(oiList);
    else
        deselectThem(oiList);
}

void CEventProgram::evt_ForceOneObject(int16_t oiList, CObject* object) {
    if (oiList == -1) return;
    evt_DeselectObject(oiList);
    if (!object || !object->hoOiList) return;
    CObjInfo& oil = *object->hoOiList;
    object->hoNextSelected = -1;
    oil.oilListSelected = object->hoNumber;
    oil.oilNumOfSelected = 1;
    oil.oilEventCount = rh2EventCount;
    oil.oilLinkFrom = CObjInfo::NONE;
}

void CEventProgram::SelectObjects(int16_t oiList, std::span<CObject* const> objects) {
    if (oiList != -1 && (oiList & QUALIFIER_BIT)) evt_DeselectObject(oiList);
    CObject* previous = nullptr;
    for (CObject* ho : objects) {
        if (!ho || !ho->hoOiList) continue;
        CObjInfo& oil = *ho->hoOiList;
        ho->hoNextSelected = -1;
        if (previous && previous->hoOiList == &oil) {
            previous->hoNextSelected = ho->hoNumber;
            ++oil.oilNumOfSelected;
        } else {
            oil.oilListSelected = ho->hoNumber;
            oil.oilNumOfSelected = 1;
            oil.oilEventCount = rh2EventCount;
            oil.oilLinkFrom = CObjInfo::NONE;
        }
        previous = ho;
    }
}

bool CEventProgram::bts(std::span<uint32_t> bits, int32_t index) {
    if (index < 0 || static_cast<size_t>(index / 32) >= bits.size()) return true;
    uint32_t& word = bits[static_cast<size_t>(index / 32)];
    const uint32_t mask = 1u << (index % 32);
    const bool was = (word & mask) != 0;
    word |= mask;
    return was;
}
