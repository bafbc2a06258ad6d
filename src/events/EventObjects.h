#pragma once
// The event program's look-ups of object infos and objects, inline for the selection walks.

#include <algorithm>
#include <array>

#include "events/CEventProgram.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"
#include "run/CValueColumns.h"

inline CObjInfo* CEventProgram::oiListAt(int32_t index) const {
    if (!rhPtr || index < 0 || static_cast<size_t>(index) >= rhPtr->rhOiList.size()) return nullptr;
    return rhPtr->rhOiList[static_cast<size_t>(index)].get();
}

inline CObject* CEventProgram::objectAt(int32_t number) const {
    return rhPtr ? rhPtr->getObject(number) : nullptr;
}

// CObject::wake(), inline where the events wake the objects they touch: each collision event
// wakes both of its objects and the object of each of its actions, and the call cost about as
// much as the wake.
[[gnu::always_inline]] inline void wakeObject(CObject& ho) {
    if (ho.hoAdRunHeader) ho.hoAdRunHeader->wakeObject(ho.hoNumber);
}

// The indexes of a run of instances that `keepAt(i)` keeps, stored at `out` in order without a
// branch on the answer: `in[0]` to `in[count - 1]`, or `base` to `base + count - 1` when `in` is
// null. `out` may be `in` or lie before it (an index is written only after it is read); answers
// how many.
template <class KeepAt>
size_t keepIndexes(const uint32_t* in, size_t base, size_t count, uint32_t* out, KeepAt keepAt) {
    size_t kept = 0;
    if (!in) {
        for (size_t j = 0; j < count; ++j) {
            const auto i = static_cast<uint32_t>(base + j);
            out[kept] = i;
            kept += keepAt(i) ? 1 : 0;
        }
        return kept;
    }
    for (size_t j = 0; j < count; ++j) {
        const uint32_t i = in[j];
        out[kept] = i;
        kept += keepAt(i) ? 1 : 0;
    }
    return kept;
}

// A test of a run of instances (the shape of keepIndexes) that `keepAt(i)` makes one by one.
template <class KeepAt>
auto keepEachIndex(KeepAt keepAt) {
    return [keepAt](const uint32_t* in, size_t base, size_t count, uint32_t* out) {
        return keepIndexes(in, base, count, out, keepAt);
    };
}

// keepEachIndex over the instances of `oil` by `keepAt(ho, first, flags)`, as filterColumns
// tests them.
template <class KeepAt>
auto keepEachInColumns(const CObjInfo& oil, KeepAt keepAt) {
    CObject* const* objects = oil.oilInstances.data();
    const CValue* const* values = oil.oilInstanceColumnValues.data();
    const int32_t* const* flags = oil.oilInstanceFlags.data();
    return keepEachIndex([objects, values, flags, keepAt](size_t i) {
        return keepAt(objects[i], values[i], flags[i]);
    });
}

template <class KeepAt>
bool CEventProgram::filterInstancesAt(CObjInfo& oil, KeepAt keepAt) {
    return filterInstancesFromHead(oil, keepAt, [&keepAt] { return keepEachIndex(keepAt); });
}

template <class HeadAt, class MakeRest>
bool CEventProgram::filterInstancesFromHead(CObjInfo& oil, HeadAt headAt, MakeRest makeRest) {
    const std::vector<CObject*>& all = instancesOf(oil);
    // The indexes of the kept instances, without a branch on the answer (an object in ten kept
    // is the same work as all or none). They are the selection: no link is written into the
    // objects until something reads the chain (settleKeptLinks), and an action that changes a
    // value of each kept object goes down the value column from them (changeKeptValues). A
    // removed object is not read when `keepAt` does not read it: no walk, iteration or link
    // reaches it any more.
    std::vector<uint32_t>& kept = oil.oilKeptScratch;
    const size_t size = all.size();
    if (kept.size() < size) kept.resize(size);
    // Locals, so that the loop reads neither vector again after each store.
    uint32_t* const keptAt = kept.data();
    size_t count = 0;
    size_t i = 0;
    for (; i < size && count == 0; ++i) {
        keptAt[0] = static_cast<uint32_t>(i);
        count = headAt(i) ? 1 : 0;
    }
    // The test after the head is made once the head is kept.
    if (count > 0) {
        auto keepRest = makeRest();
        count += keepRest(nullptr, i, size - i, keptAt + count);
    }
    return endKeptFilter(oil, count, count > 0 && kept[count - 1] + 1 == all.size());
}

inline bool CEventProgram::endKeptFilter(CObjInfo& oil, size_t count, bool lastKept) {
    const std::vector<uint32_t>& kept = oil.oilKeptScratch;
    const std::vector<CObject*>& all = oil.oilInstances;
    const std::vector<int16_t>& numbers = oil.oilInstanceNumbers;
    oil.oilListSelected = count > 0 ? numbers[kept[0]] : int16_t{-1};
    oil.oilNumOfSelected = static_cast<int32_t>(count);
    oil.oilLinkFrom = count > 0 ? CObjInfo::KEPT_LINKS : CObjInfo::NONE;
    // The walk ends as it would: at the last kept object, after the one kept before it unless
    // the last object walked was removed.
    CObject* last = count > 0 ? all[kept[count - 1]] : nullptr;
    CObject* before = count > 1 ? all[kept[count - 2]] : nullptr;
    rh2EventPos = last;
    rh2EventPrev = lastKept ? before : last;
    return count > 0;
}

inline CObjInfo* CEventProgram::keptSelection(int16_t oiList) {
    CObjInfo* oil = oiList & 0x8000 ? nullptr : oiListAt(oiList);
    if (!oil || oil->oilEventCount != rh2EventCount || oil->oilLinkFrom != CObjInfo::KEPT_LINKS ||
        oil->oilInstancesBuiltAt != oil->oilInstanceChanges || oil->oilNumOfSelected <= 0 ||
        static_cast<size_t>(oil->oilNumOfSelected) > oil->oilKeptScratch.size())
        return nullptr;
    return oil;
}

template <class KeepAt>
bool CEventProgram::filterKeptAt(CObjInfo& oil, KeepAt keepAt) {
    return filterKeptFromHead(oil, keepAt, [&keepAt] { return keepEachIndex(keepAt); });
}

template <class HeadAt, class MakeRest>
bool CEventProgram::filterKeptFromHead(CObjInfo& oil, HeadAt headAt, MakeRest makeRest) {
    // The walk starts as evt_FirstObject starts it, at the head of the kept objects.
    const auto size = static_cast<size_t>(oil.oilNumOfSelected);
    evtNSelectedObjects = oil.oilNumOfSelected;
    rh2EventQualPos = nullptr;
    rh2EventQualPosNum = -1;
    rh2EventPrevOiList = &oil;
    rh2EventPosOiList = oil.oilIndex;
    // The kept indexes are filtered in place: each one kept moves down to the next free place.
    uint32_t* const kept = oil.oilKeptScratch.data();
    const uint32_t lastWalked = kept[size - 1];
    size_t count = 0;
    size_t k = 0;
    for (; k < size && count == 0; ++k) {
        const uint32_t i = kept[k];
        kept[0] = i;
        count = headAt(i) ? 1 : 0;
    }
    if (count > 0) {
        auto keepRest = makeRest();
        count += keepRest(kept + k, 0, size - k, kept + count);
    }
    return endKeptFilter(oil, count, count > 0 && kept[count - 1] == lastWalked);
}

template <class Keep>
bool CEventProgram::filterInstances(CObjInfo& oil, Keep keep) {
    const std::vector<CObject*>& all = instancesOf(oil);
    CObject* const* objects = all.data();
    const size_t size = all.size();
    // The objects lie apart in memory: each is asked for a few objects ahead, at the line of
    // its position (which the compares of a property read most).
    return filterInstancesAt(oil, [&](size_t i) {
        if (i + OBJECTS_AHEAD < size) {
            __builtin_prefetch(&objects[i + OBJECTS_AHEAD]->hoY);
        }
        return keep(*objects[i]);
    });
}

inline void CEventProgram::settleKeptLinks(CObjInfo& oil) {
    if (oil.oilLinkFrom == CObjInfo::KEPT_LINKS) writeKeptLinks(oil);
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

inline CObjInfo* CEventProgram::wholeSelection(int16_t oiList) {
    CObjInfo* whole = oiListAt(oiList);
    if (!whole) return nullptr;
    const bool reset = whole->oilEventCount != rh2EventCount && !rh4ConditionsFalse;
    const bool untouched = whole->oilEventCount == rh2EventCount &&
                           whole->oilListSelected == whole->oilObject &&
                           whole->oilLinkFrom == whole->oilObject;
    return reset || untouched ? whole : nullptr;
}

template <class Keep>
bool CEventProgram::filterSelected(int16_t oiList, Keep keep) {
    if (oiList & 0x8000) return filterWalk(oiList, keep);
    // A selection a filter kept is filtered down its kept indexes, without writing a link.
    if (CObjInfo* kept = keptSelection(oiList)) {
        CObject* const* all = kept->oilInstances.data();
        return filterKeptAt(*kept, [&](size_t i) { return keep(*all[i]); });
    }
    // A selection that is (or is reset to) every object with no link written yet is the
    // instance list: it is filtered over the dense array, each object independent of the last.
    CObjInfo* whole = wholeSelection(oiList);
    CObject* ho = evt_FirstObject(oiList);
    if (!ho || !rh2EventPrevOiList) return false;
    if (whole == rh2EventPrevOiList) return filterInstances(*whole, keep);
    return filterChain(*ho, keep);
}

template <class KeepValues>
bool CEventProgram::filterSelectedValues(int16_t oiList, KeepValues keep) {
    auto byObject = [&keep](CObject& ho) { return keep(ho.rov.get()); };
    if (oiList & 0x8000) return filterWalk(oiList, byObject);
    if (CObjInfo* kept = keptSelection(oiList)) {
        CRVal* const* values = kept->oilInstanceValues.data();
        return filterKeptAt(*kept, [&](size_t i) { return keep(values[i]); });
    }
    CObjInfo* whole = wholeSelection(oiList);
    CObject* ho = evt_FirstObject(oiList);
    if (!ho || !rh2EventPrevOiList) return false;
    if (whole != rh2EventPrevOiList) return filterChain(*ho, byObject);
    instancesOf(*whole);
    CRVal* const* values = whole->oilInstanceValues.data();
    const size_t size = whole->oilInstanceValues.size();
    // The values parts lie apart in memory: each is asked for a few objects ahead.
    return filterInstancesAt(*whole, [&](size_t i) {
        if (i + OBJECTS_AHEAD < size) __builtin_prefetch(values[i + OBJECTS_AHEAD]);
        return keep(values[i]);
    });
}

template <class KeepValue>
bool CEventProgram::filterSelectedValueAt(int16_t oiList, int32_t index, KeepValue keep) {
    auto byValues = [index, &keep](const CRVal* values) {
        return values && keep(values->getValue(index));
    };
    const size_t offset = index < 0 ? 0 : static_cast<size_t>(index) * CValueColumns::CHUNK;
    return filterColumns(
        oiList, index,
        [offset, &keep](CObject*, const CValue* first, const int32_t*) {
            return first && keep(first[offset]);
        },
        [&byValues](CObject& o) { return byValues(o.rov.get()); },
        [&] { return filterSelectedValues(oiList, byValues); });
}

inline CObjInfo* CEventProgram::denseColumns(int16_t oiList, int32_t index, CObjInfo*& kept) {
    CObjInfo* whole = oiList & 0x8000 ? nullptr : wholeSelection(oiList);
    kept = whole ? nullptr : keptSelection(oiList);
    CObjInfo* dense = whole ? whole : kept;
    if (dense) instancesOf(*dense);
    const CValueColumns* store = dense ? dense->oilValueColumns.get() : nullptr;
    if (!store || dense->oilValuesApart || index < 0 ||
        static_cast<size_t>(index) >= store->width())
        return nullptr;
    return dense;
}

template <class KeepAt, class KeepObject, class Otherwise>
bool CEventProgram::filterColumns(int16_t oiList, int32_t index, KeepAt keepAt,
                                  KeepObject keepObject, Otherwise otherwise) {
    return filterColumnsFromHead(
        oiList, index, keepAt,
        [&keepAt](const CObjInfo& dense) { return keepEachInColumns(dense, keepAt); }, keepObject,
        otherwise);
}

template <class HeadAt, class MakeRest, class KeepObject, class Otherwise>
bool CEventProgram::filterColumnsFromHead(int16_t oiList, int32_t index, HeadAt headAt,
                                          MakeRest makeRest, KeepObject keepObject,
                                          Otherwise otherwise) {
    // A whole instance list or a kept selection whose values all lie in its column store is
    // filtered down the columns; anything else by `otherwise`.
    CObjInfo* kept = nullptr;
    CObjInfo* dense = denseColumns(oiList, index, kept);
    if (!dense) return otherwise();
    const CValue* const* values = dense->oilInstanceColumnValues.data();
    const int32_t* const* flags = dense->oilInstanceFlags.data();
    CObject* const* objects = dense->oilInstances.data();
    auto at = [&](size_t i) { return headAt(objects[i], values[i], flags[i]); };
    auto makeRestAt = [&] { return makeRest(*dense); };
    if (kept) return filterKeptFromHead(*kept, at, makeRestAt);
    CObject* ho = evt_FirstObject(oiList);
    if (!ho || !rh2EventPrevOiList) return false;
    if (dense != rh2EventPrevOiList) return filterChain(*ho, keepObject);
    return filterInstancesFromHead(*dense, at, makeRestAt);
}

template <class Keep>
bool CEventProgram::filterChain(CObject& first, Keep keep) {
    CObject* ho = &first;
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

template <class Apply>
bool CEventProgram::runActionPasses(tagEVT act, Apply apply) {
    if (!act.ptr || act.ptr != rh2LoneAction) return false;
    // What call_Actions does for a lone action: another pass while the action asks for one.
    CObject* ho = get_ActionObjects(act);
    for (;;) {
        if (ho) apply(*ho);
        if (!rh2ActionLoop) return true;
        rh2ActionLoop = false;
        ++rh2ActionLoopCount;
        act.setEvtFlags(act.evtFlags() & ~tagEVT::ACTFLAGS_REPEAT);
        ho = get_ActionObjects(act);
    }
}

template <class Change>
bool CEventProgram::changeKeptValues(tagEVT act, int32_t index, Change change) {
    // The changes are copied in, so that what they read stays in registers over the loop.
    return changeKeptObjectValues(act, index,
                                  [change](CObject*, const CValue*, CValue& v) { change(v); });
}

inline CObjInfo* CEventProgram::keptValueColumns(int16_t oiList, int32_t index) {
    CObjInfo* oil = oiList < 0 ? nullptr : oiListAt(oiList);
    // The selection must be the one the last filter kept, unread since, over the instance
    // arrays it indexes, with the actions' iteration not started.
    if (!oil || oil->oilLinkFrom != CObjInfo::KEPT_LINKS || oil->oilEventCount != rh2EventCount ||
        oil->oilActionCount == rh2ActionCount ||
        oil->oilInstancesBuiltAt != oil->oilInstanceChanges)
        return nullptr;
    // Every instance's value at index lies in the column store, and is one of its values (no
    // instance has fewer values than the store is wide: none grows).
    const CValueColumns* store = oil->oilValueColumns.get();
    if (!store || oil->oilValuesApart || store->shortSlots() != 0 || index < 0 ||
        static_cast<size_t>(index) >= store->width())
        return nullptr;
    const auto count = static_cast<size_t>(std::max(oil->oilNumOfSelected, 0));
    if (count == 0 || count > oil->oilKeptScratch.size()) return nullptr;
    return oil;
}

// The loop of changeEachKept over the `count` instances `kept` names, out of line so that its
// state stays in registers however large the routine that asks for it. `held`: every instance
// holds a slot of the store, so that none is looked for.
template <class Change>
[[gnu::noinline]] void changeAtKept(const uint32_t* kept, size_t count, CValue* const* values,
                                    CObject* const* objects, bool held, Change change) {
    if (held) {
        // Four at a time: the rare call a change makes (a string's text freed) keeps the
        // compiler from unrolling the loop itself. The four values are found before any
        // changes (a change writes no instance array), so that a store to one value does not
        // make the next look-up wait for it.
        size_t k = 0;
        for (; k + 4 <= count; k += 4) {
            const std::array<uint32_t, 4> at{kept[k], kept[k + 1], kept[k + 2], kept[k + 3]};
            const std::array<CValue*, 4> four{values[at[0]], values[at[1]], values[at[2]],
                                              values[at[3]]};
            for (size_t j = 0; j < 4; ++j) change(objects[at[j]], four[j]);
        }
        for (; k < count; ++k) change(objects[kept[k]], values[kept[k]]);
        return;
    }
    // An instance without values is passed over, as the actions pass over it.
    for (size_t k = 0; k < count; ++k)
        if (CValue* first = values[kept[k]]) change(objects[kept[k]], first);
}

template <class Change>
void CEventProgram::changeEachKept(CObjInfo& oil, Change change) {
    changeAtKept(oil.oilKeptScratch.data(), static_cast<size_t>(oil.oilNumOfSelected),
                 oil.oilInstanceColumnValues.data(), oil.oilInstances.data(), slotsOf(oil).held,
                 change);
}

template <size_t N, class ChangeBatch>
void CEventProgram::changeKeptInBatches(CObjInfo& oil, ChangeBatch change) {
    const auto count = static_cast<size_t>(oil.oilNumOfSelected);
    const uint32_t* const kept = oil.oilKeptScratch.data();
    CValue* const* values = oil.oilInstanceColumnValues.data();
    CObject* const* objects = oil.oilInstances.data();
    std::array<CObject*, N> batchObjects;
    std::array<CValue*, N> batchValues;
    size_t n = 0;
    for (size_t k = 0; k < count; ++k) {
        CValue* first = values[kept[k]];
        if (!first) continue;
        batchObjects[n] = objects[kept[k]];
        batchValues[n] = first;
        if (++n < N) continue;
        change(batchObjects.data(), batchValues.data(), n);
        n = 0;
    }
    if (n > 0) change(batchObjects.data(), batchValues.data(), n);
}

inline CObjInfo* CEventProgram::keptForLoneAction(tagEVT act, int32_t index) {
    if (!act.ptr || act.ptr != rh2LoneAction) return nullptr;
    return keptValueColumns(act.evtOiList(), index);
}

inline void CEventProgram::endKeptPasses(CObjInfo& oil, tagEVT first, int actions) {
    const auto count = static_cast<size_t>(oil.oilNumOfSelected);
    endPassesAt(oil, first, oil.oilNumOfSelected,
                oil.oilInstanceNumbers[oil.oilKeptScratch[count - 1]]);
    // Every action found an object in each pass and none is asked to repeat.
    tagEVT act = first.next();
    for (int i = 1; i < actions; ++i, act = act.next())
        act.setEvtFlags(act.evtFlags() & ~(tagEVT::ACTFLAGS_NOOBJECT | tagEVT::ACTFLAGS_REPEAT));
}

template <class Change>
bool CEventProgram::changeKeptObjectValues(tagEVT act, int32_t index, Change change) {
    CObjInfo* oil = keptForLoneAction(act, index);
    if (!oil) return false;
    const size_t offset = static_cast<size_t>(index) * CValueColumns::CHUNK;
    changeEachKept(
        *oil, [change, offset](CObject* ho, CValue* first) { change(ho, first, first[offset]); });
    endKeptPasses(*oil, act, 1);
    return true;
}
