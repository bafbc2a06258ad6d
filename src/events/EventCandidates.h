#pragma once
// The walks of the counting and picking operations over the object infos of an object list and
// over the objects an object info stands for in the current event. They read the selections
// and change none of them.

#include "events/CEventProgram.h"
#include "events/EventObjects.h"

template <class Visit>
void CEventProgram::forEachOiIndex(int16_t oiList, Visit visit) {
    if (oiList == -1) return;
    if (!(oiList & 0x8000)) {
        visit(int32_t{oiList});
        return;
    }
    const CQualToOiList* list = currentQualifier(oiList);
    for (int32_t pos = 0; list && pos < list->nQoi; pos += 2)
        if (!visit(int32_t{list->indexAt(pos)})) return;
}

template <class Visit>
bool CEventProgram::forEachObjectSeen(CObjInfo& oil, bool orBlockFailed, Visit visit) {
    const bool current = oil.oilEventCount == rh2EventCount;
    if (!current && orBlockFailed) return true;
    int16_t number = oil.oilObject;
    if (current) {
        // Links still to write would otherwise be read as they were before the reset.
        settleLinks(oil);
        number = oil.oilListSelected;
    }
    // A chain never holds more objects than the table; the bound keeps a damaged one finite.
    size_t steps = rhPtr ? rhPtr->rhObjectList.size() : 0;
    for (; number >= 0 && steps > 0; --steps) {
        CObject* ho = objectAt(number);
        if (!ho) return false;
        if (!visit(*ho)) return false;
        number = current ? ho->hoNextSelected : ho->hoNumNext;
    }
    return true;
}
