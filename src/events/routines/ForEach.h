#pragma once
// For-each loops (ForEach.cpp): the common actions that collect objects under a loop name, the
// on-each conditions, the index expression, and the runner that the action runner calls once a
// group's actions are done.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

// Adds an object to the pending or running loop of that name (case ignored) and object info, or
// to a new loop at the end of the run's list.
void registerForEachLoop(CRun* rh, std::string_view name, CObject* object, int16_t oi);
// Runs every pending loop in creation order, each object raising its loop's on-each event;
// loops registered meanwhile run before the runner returns.
void runForEachLoops(CRun* rh);

void actObjStartForEach(tagEVT act, CRun* rh);
void actObjStartForEachPair(tagEVT act, CRun* rh);
bool cndObjOnEachLoopEvent(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjOnEachLoop(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjOnEachLoopRenumberedEvent(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjOnEachLoopRenumbered(tagEVT cnd, CRun* rh, CObject* trigger);
void expObjForEachIndex(CExpressionEvaluator& ev);

// The renumbered on-each conditions of the common tables (-52 to -80) and of the active
// object's own (-85 to -284, `first` -81), in the event or the polled form.
template <size_t N>
constexpr void placeRenumberedForEach(std::array<CndRoutine, N>& t, int first, int from, int to,
                                      bool eventForm) {
    for (int n = from; n >= to; --n)
        tables::atConditions<CndRoutine>(
            t, first, {n},
            eventForm ? cndObjOnEachLoopRenumberedEvent : cndObjOnEachLoopRenumbered);
}
