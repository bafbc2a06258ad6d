/*
 * Reads and rewrites the event engine's object selection: a chain from oilListSelected through
 * each object's hoNextSelected, ended by -1, with its length in oilNumOfSelected. Each change
 * stamps the list with the current rh2EventCount, and filtering treats a list with another stamp
 * as not yet selected and starts from all its objects. A negative list number is a qualifier,
 * which stands for several lists that are handled one by one.
 */
#include "extensions/ObjectSelection.h"

#include <vector>

#include "events/CEventProgram.h"
#include "events/EventCandidates.h"
#include "run/CRun.h"

// Despite its name, rhPtr receives the application; the run itself is kept in run.
ObjectSelection::ObjectSelection(CRun* rh)
    : rhPtr(rh ? rh->rhApp : nullptr), run(rh), eventProgram(rh ? rh->rhEvtProg : nullptr) {}

CObjInfo* ObjectSelection::list(int16_t oiList) const {
    if (!run || oiList < 0 || static_cast<size_t>(oiList) >= run->rhOiList.size()) return nullptr;
    return run->rhOiList[static_cast<size_t>(oiList)].get();
}

CEventProgram* ObjectSelection::events() {
    // Fetched again on each call, so a change of the run's event program is picked up. Methods
    // call this before they use eventProgram.
    if (run) eventProgram = run->rhEvtProg;
    return eventProgram;
}

template <class Visit>
void ObjectSelection::forEachOfQualifier(int16_t qualifier, Visit visit) {
    if (!events()) return;
    // The sign bit only marks a qualifier: -32766 is 0x8002 and gives index 2.
    const auto index = static_cast<size_t>(qualifier & 0x7FFF);
    if (index >= eventProgram->qualToOiList.size()) return;
    const CQualToOiList& q = eventProgram->qualToOiList[index];
    // Entries come in pairs, so nQoi = 4 means two visits, at 0 and 2. Both bounds also reject an
    // incomplete last pair.
    for (int32_t pos = 0; pos + 1 < q.nQoi && static_cast<size_t>(pos + 1) < q.qoiList.size();
         pos += 2)
        if (!visit(q.indexAt(pos))) return;
}

void ObjectSelection::selectAll(int16_t oiList) {
    CObjInfo* oil = list(oiList);
    if (!oil || !events()) return;
    // Bounds the walk by the table size, so a chain that loops back on itself still ends.
    size_t steps = run->rhObjectList.size();
    for (int16_t n = oil->oilObject; n >= 0 && steps > 0; --steps) {
        CObject* ho = run->getObject(n);
        if (!ho) break;
        // The selection chain becomes a copy of the list's own chain, including its end mark.
        ho->hoNextSelected = ho->hoNumNext;
        n = ho->hoNumNext;
    }
    oil->oilNumOfSelected = oil->oilNObjects;
    oil->oilListSelected = oil->oilObject;
    oil->oilLinkFrom = CObjInfo::NONE;
    oil->oilEventCount = eventProgram->rh2EventCount;
}

void ObjectSelection::selectNone(int16_t oiList) {
    CObjInfo* oil = list(oiList);
    if (!oil || !events()) return;
    oil->oilNumOfSelected = 0;
    oil->oilListSelected = -1;
    oil->oilLinkFrom = CObjInfo::NONE;
    // The stamp makes the empty selection count for this event; without it the next filter would
    // select all objects again.
    oil->oilEventCount = eventProgram->rh2EventCount;
}

void ObjectSelection::selectOneObject(CObject* object) {
    if (!object || !object->hoOiList || !events()) return;
    CObjInfo& oil = *object->hoOiList;
    oil.oilNumOfSelected = 1;
    oil.oilListSelected = object->hoNumber;
    oil.oilLinkFrom = CObjInfo::NONE;
    object->hoNextSelected = -1;
    oil.oilEventCount = eventProgram->rh2EventCount;
}

void ObjectSelection::selectObjects(int16_t oiList, CObject* const* objects, int count) {
    CObjInfo* oil = list(oiList);
    // An empty array leaves the old selection in place, so a caller that wants none selected must
    // say so another way.
    if (!oil || !events() || !objects || count <= 0) return;
    oil->oilListSelected = objects[0] ? objects[0]->hoNumber : -1;
    // Links follow the array's order: numbers 4, 9, 2 give head 4, then 4 to 9, 9 to 2 and 2 to
    // -1.
    for (int i = 0; i < count; ++i)
        if (objects[i])
            objects[i]->hoNextSelected = i + 1 < count && objects[i + 1] ? objects[i + 1]->hoNumber
                                                                         : static_cast<int16_t>(-1);
    oil->oilNumOfSelected = count;
    oil->oilLinkFrom = CObjInfo::NONE;
    oil->oilEventCount = eventProgram->rh2EventCount;
}

bool ObjectSelection::filterObjects(void* context, int16_t oiList, bool negate,
                                    FilterFunction filter) {
    const bool kept = oiList < 0 ? filterQualifierObjects(context, oiList, negate, filter)
                                 : filterNonQualifierObjects(context, oiList, negate, filter);
    return kept != negate;
}

bool ObjectSelection::filterNonQualifierObjects(void* context, int16_t oiList, bool negate,
                                                FilterFunction filter) {
    CObjInfo* oil = list(oiList);
    if (!oil || !events() || !filter) return false;
    // Later filters in the same event find the stamp current and narrow what earlier ones kept.
    if (oil->oilEventCount != eventProgram->rh2EventCount) selectAll(oiList);
    if (oil->oilNumOfSelected <= 0) return false;
    std::vector<CObject*> kept;
    // Objects are gathered first and relinked after the walk, so hoNextSelected is not rewritten
    // during it.
    eventProgram->forEachObjectSeen(*oil, false, [&](CObject& ho) {
        if (filter(context, &ho) != negate) kept.push_back(&ho);
        return true;
    });
    // Cleared here because selectObjects() ignores a count of 0 and would leave the old selection
    // standing.
    if (kept.empty()) {
        oil->oilListSelected = -1;
        oil->oilNumOfSelected = 0;
        return false;
    }
    selectObjects(oiList, kept.data(), static_cast<int>(kept.size()));
    return true;
}

bool ObjectSelection::filterQualifierObjects(void* context, int16_t qualifier, bool negate,
                                             FilterFunction filter) {
    bool any = false;
    forEachOfQualifier(qualifier, [&](int16_t index) {
        // The filter call stands before the || so that it runs for every list; the other way
        // round, lists after the first success would stay unfiltered.
        any = filterNonQualifierObjects(context, index, negate, filter) || any;
        return true;
    });
    return any;
}

int ObjectSelection::getNumberOfSelected(int16_t oiList) {
    if (oiList >= 0) {
        const CObjInfo* oil = list(oiList);
        return oil ? oil->oilNumOfSelected : 0;
    }
    // For a qualifier the lists' counts are added: 3 and 2 selected give 5. A number without a
    // list adds nothing.
    int sum = 0;
    forEachOfQualifier(oiList, [&](int16_t index) {
        if (const CObjInfo* oil = list(index)) sum += oil->oilNumOfSelected;
        return true;
    });
    return sum;
}

bool ObjectSelection::objectIsOfType(const CObject* object, int16_t oiList) {
    if (!object) return false;
    if (oiList >= 0) {
        const CObjInfo* oil = list(oiList);
        return oil && oil->oilOi == object->hoOi;
    }
    bool found = false;
    forEachOfQualifier(oiList, [&](int16_t index) {
        const CObjInfo* oil = list(index);
        found = oil && oil->oilOi == object->hoOi;
        // Answering false ends the walk at the first match, so a later list cannot overwrite
        // found.
        return !found;
    });
    return found;
}
