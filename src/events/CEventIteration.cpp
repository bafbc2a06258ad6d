// Iteration of actions and expressions over the selected objects. While a group's actions run,
// each object info (or qualifier) hands out one object per pass: the first request of the
// group's actions (keyed by rh2ActionCount) starts at the selection's head, or at the first
// object when the selection is stale; each new pass (rh2ActionLoopCount) moves on, and a list
// that runs out starts again at its beginning while reporting that nothing is left. Objects are
// held by number only, so an object killed by an earlier action simply ends the iteration.

#include "events/CEventProgram.h"
#include "events/EventObjects.h"
#include "events/EventRecords.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

// How an object info or a qualifier iterates.
constexpr int32_t ROUTINE_NONE = 0, ROUTINE_ONE = 1, ROUTINE_SELECTION = 2, ROUTINE_ALL = 3;

bool isCurrent(const CObjInfo& oil, int32_t eventCount) {
    return oil.oilEventCount == eventCount;
}

void iterateNothing(CObjInfo& oil) {
    oil.oilCurrentRoutine = ROUTINE_NONE;
    oil.oilCurrentOi = -1;
    oil.oilNextFlag = false;
}

// Starts at `first` and goes on along its chain: one object only when the chain has no next.
void iterateFrom(CObjInfo& oil, const CObject& first, int16_t next, int32_t routine) {
    oil.oilCurrentOi = first.hoNumber;
    oil.oilNext = next;
    oil.oilNextFlag = next >= 0;
    oil.oilCurrentRoutine = next >= 0 ? routine : ROUTINE_ONE;
}

void iterateNothing(CQualToOiList& list) {
    list.qoiCurrentRoutine = ROUTINE_NONE;
    list.qoiCurrentOi = -1;
    list.qoiNextFlag = false;
}

// The object at a number when it still belongs to the object info (a slot emptied, or reused
// by another object info, since the iteration started counts as empty).
CObject* memberAt(const CRun* run, const CObjInfo& oil, int32_t number) {
    CObject* ho = run ? run->getObject(number) : nullptr;
    return ho && ho->hoOiList == &oil ? ho : nullptr;
}
}  // namespace

CObject* CEventProgram::startIteration(CObjInfo& oil) {
    // Most selections have no link left to write: no call then.
    if (oil.oilLinkFrom != CObjInfo::NONE) settleLinks(oil);
    CObject* first = nullptr;
    if (isCurrent(oil, rh2EventCount) && oil.oilListSelected >= 0) {
        first = memberAt(rhPtr, oil, oil.oilListSelected);
        if (first) iterateFrom(oil, *first, first->hoNextSelected, ROUTINE_SELECTION);
    } else if (!isCurrent(oil, rh2EventCount) || !rh2EnablePick) {
        // A stale selection, or an empty one asked for by an expression: every object.
        first = memberAt(rhPtr, oil, oil.oilObject);
        if (first) iterateFrom(oil, *first, first->hoNumNext, ROUTINE_ALL);
    }
    if (!first) iterateNothing(oil);
    return first;
}

void CEventProgram::advanceIteration(CObjInfo& oil) {
    if (oil.oilCurrentRoutine != ROUTINE_SELECTION && oil.oilCurrentRoutine != ROUTINE_ALL) return;
    CObject* ho = memberAt(rhPtr, oil, oil.oilNext);
    if (!ho) return iterateNothing(oil);
    if (oil.oilLinkFrom != CObjInfo::NONE) settleLinks(oil);
    oil.oilCurrentOi = ho->hoNumber;
    const bool selection = oil.oilCurrentRoutine == ROUTINE_SELECTION;
    const int16_t next = selection ? ho->hoNextSelected : ho->hoNumNext;
    if (next >= 0) {
        oil.oilNext = next;
        return;
    }
    // Out of objects: the next pass starts again at the beginning.
    oil.oilNextFlag = false;
    oil.oilNext = selection ? oil.oilListSelected : oil.oilObject;
}

void CEventProgram::endPassesAt(CObjInfo& oil, tagEVT act, int32_t passes, int16_t last) {
    // The first pass starts the iteration, each further one moves it on; the last finds no
    // object after its own and asks for no further pass.
    rh2ActionLoopCount += passes - 1;
    oil.oilActionCount = rh2ActionCount;
    oil.oilActionLoopCount = rh2ActionLoopCount;
    oil.oilCurrentOi = last;
    oil.oilNextFlag = false;
    oil.oilCurrentRoutine = passes > 1 ? ROUTINE_SELECTION : ROUTINE_ONE;
    oil.oilNext = passes > 1 ? oil.oilListSelected : CObjInfo::NONE;
    uint8_t flags = act.evtFlags() & ~tagEVT::ACTFLAGS_NOOBJECT;
    if (passes > 1) flags &= ~tagEVT::ACTFLAGS_REPEAT;
    act.setEvtFlags(flags);
    rh2EnablePick = true;
    repeatFlag = false;
    rh2ActionLoop = false;
}

CObject* CEventProgram::get_CurrentObject(int16_t index) {
    CObjInfo* oil = oiListAt(index);
    if (!oil) {
        repeatFlag = false;
        return nullptr;
    }
    if (oil->oilActionCount != rh2ActionCount) {
        oil->oilActionCount = rh2ActionCount;
        oil->oilActionLoopCount = rh2ActionLoopCount;
        // The object the iteration starts at is the current one (its number names it).
        CObject* first = startIteration(*oil);
        repeatFlag = oil->oilNextFlag;
        return first;
    }
    if (oil->oilActionLoopCount != rh2ActionLoopCount) {
        oil->oilActionLoopCount = rh2ActionLoopCount;
        advanceIteration(*oil);
    }
    repeatFlag = oil->oilNextFlag;
    if (oil->oilCurrentRoutine == ROUTINE_NONE) return nullptr;
    return memberAt(rhPtr, *oil, oil->oilCurrentOi);
}

int16_t CEventProgram::qoi_GetNextListSelected(CQualToOiList& list) {
    for (int32_t pos = list.qoiActionPos; pos < list.nQoi; pos += 2) {
        const CObjInfo* oil = oiListAt(list.indexAt(pos));
        if (!oil || !isCurrent(*oil, rh2EventCount)) continue;
        list.qoiSelectedFlag = true;
        if (oil->oilListSelected < 0) continue;
        list.qoiActionPos = static_cast<int16_t>(pos + 2);
        return oil->oilListSelected;
    }
    list.qoiActionPos = list.nQoi;
    return -1;
}

int16_t CEventProgram::qoi_GetFirstListSelected(CQualToOiList& list) {
    list.qoiActionPos = 0;
    list.qoiSelectedFlag = false;
    return qoi_GetNextListSelected(list);
}

int16_t CEventProgram::qoi_GetNextList(CQualToOiList& list) {
    for (int32_t pos = list.qoiActionPos; pos < list.nQoi; pos += 2) {
        const CObjInfo* oil = oiListAt(list.indexAt(pos));
        if (!oil || oil->oilObject < 0) continue;
        list.qoiActionPos = static_cast<int16_t>(pos + 2);
        return oil->oilObject;
    }
    list.qoiActionPos = list.nQoi;
    return -1;
}

int16_t CEventProgram::qoi_GetFirstList(CQualToOiList& list) {
    list.qoiActionPos = 0;
    return qoi_GetNextList(list);
}

void CEventProgram::startQualifierIteration(CQualToOiList& list) {
    int32_t routine = ROUTINE_SELECTION;
    int16_t first = qoi_GetFirstListSelected(list);
    if (first < 0 && (!rh2EnablePick || !list.qoiSelectedFlag)) {
        routine = ROUTINE_ALL;
        first = qoi_GetFirstList(list);
    }
    CObject* ho = objectAt(first);
    if (!ho) return iterateNothing(list);
    if (ho->hoOiList) settleLinks(*ho->hoOiList);
    const bool selection = routine == ROUTINE_SELECTION;
    int16_t next = selection ? ho->hoNextSelected : ho->hoNumNext;
    if (next < 0) next = selection ? qoi_GetNextListSelected(list) : qoi_GetNextList(list);
    list.qoiCurrentOi = first;
    list.qoiNext = next;
    list.qoiNextFlag = next >= 0;
    list.qoiCurrentRoutine = next >= 0 ? routine : ROUTINE_ONE;
}

void CEventProgram::advanceQualifierIteration(CQualToOiList& list) {
    const int32_t routine = list.qoiCurrentRoutine;
    if (routine != ROUTINE_SELECTION && routine != ROUTINE_ALL) return;
    const bool selection = routine == ROUTINE_SELECTION;
    CObject* ho = objectAt(list.qoiNext);
    if (!ho) return iterateNothing(list);
    if (ho->hoOiList) settleLinks(*ho->hoOiList);
    list.qoiCurrentOi = list.qoiNext;
    int16_t next = selection ? ho->hoNextSelected : ho->hoNumNext;
    if (next < 0) next = selection ? qoi_GetNextListSelected(list) : qoi_GetNextList(list);
    if (next < 0) {
        // Out of objects: the next pass starts again at the beginning.
        list.qoiNextFlag = false;
        next = selection ? qoi_GetFirstListSelected(list) : qoi_GetFirstList(list);
    }
    list.qoiNext = next;
}

CObject* CEventProgram::get_CurrentObjectQualifier(int16_t oiList) {
    CQualToOiList* list = currentQualifier(oiList);
    if (!list) {
        repeatFlag = false;
        return nullptr;
    }
    if (list->qoiActionCount != rh2ActionCount) {
        list->qoiActionCount = rh2ActionCount;
        list->qoiActionLoopCount = rh2ActionLoopCount;
        startQualifierIteration(*list);
    } else if (list->qoiActionLoopCount != rh2ActionLoopCount) {
        list->qoiActionLoopCount = rh2ActionLoopCount;
        advanceQualifierIteration(*list);
    }
    repeatFlag = list->qoiNextFlag;
    if (list->qoiCurrentRoutine == ROUTINE_NONE) return nullptr;
    return objectAt(list->qoiCurrentOi);
}

CObject* CEventProgram::get_CurrentObjects(int16_t oiList) {
    if (oiList == -1) {
        repeatFlag = false;
        return nullptr;
    }
    if (oiList & QUALIFIER_BIT) return get_CurrentObjectQualifier(oiList);
    return get_CurrentObject(oiList);
}

// Every action asks for its object once a pass: the chain of lookups below it is inlined here.
[[gnu::flatten]] CObject* CEventProgram::get_ActionObjects(tagEVT act) {
    act.setEvtFlags(act.evtFlags() & ~tagEVT::ACTFLAGS_NOOBJECT);
    return get_ParamActionObjects(act.evtOiList(), act);
}

// An action may change whatever the handling of its object reads: the object is woken.
CObject* CEventProgram::get_ParamActionObjects(int16_t oiList, tagEVT act) {
    rh2EnablePick = true;
    CObject* ho = get_CurrentObjects(oiList);
    if (ho)
        wakeObject(*ho);
    else
        act.setEvtFlags(act.evtFlags() | tagEVT::ACTFLAGS_NOOBJECT);
    if (repeatFlag) {
        act.setEvtFlags(act.evtFlags() | tagEVT::ACTFLAGS_REPEAT);
        rh2ActionLoop = true;
    }
    return ho;
}

// While actions run, the object of the current pass; in conditions, the first selected object,
// or else the first object.
CObject* CEventProgram::get_ExpressionObjects(int16_t oiList) {
    if (rh2ActionOn) {
        rh2EnablePick = false;
        return get_CurrentObjects(oiList);
    }
    if (oiList == -1) return nullptr;
    if (!(oiList & QUALIFIER_BIT)) {
        const CObjInfo* oil = oiListAt(oiList);
        if (!oil) return nullptr;
        if (isCurrent(*oil, rh2EventCount) && oil->oilListSelected >= 0)
            return objectAt(oil->oilListSelected);
        return objectAt(oil->oilObject);
    }
    CQualToOiList* list = currentQualifier(oiList);
    if (!list) return nullptr;
    for (int32_t pos = 0; pos < list->nQoi; pos += 2) {
        const CObjInfo* oil = oiListAt(list->indexAt(pos));
        if (oil && isCurrent(*oil, rh2EventCount) && oil->oilListSelected >= 0)
            return objectAt(oil->oilListSelected);
    }
    for (int32_t pos = 0; pos < list->nQoi; pos += 2) {
        const CObjInfo* oil = oiListAt(list->indexAt(pos));
        if (oil && oil->oilObject >= 0) return objectAt(oil->oilObject);
    }
    return nullptr;
}
