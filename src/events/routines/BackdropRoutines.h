#pragma once
// The routines of pasted backdrops: the frame's (type -3) actions that delete the pasted
// backdrops of a layer, all of them or those under a point, and the active object's actions
// that paste its current image into the background. Each table file places them with one call.

#include <array>
#include <cstddef>

#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

void actFrmDeleteBackdropAt(tagEVT act, CRun* rh);
void actFrmDeleteAllBackdrops(tagEVT act, CRun* rh);
void actActvPasteIntoBackground(tagEVT act, CRun* rh);
void actActvAddToBackground(tagEVT act, CRun* rh);

namespace backdroproutines {

template <size_t N>
constexpr void placeFrameActions(std::array<ActRoutine, N>& t) {
    tables::atNumbers<ActRoutine>(t, 0, {24}, actFrmDeleteBackdropAt);
    tables::atNumbers<ActRoutine>(t, 0, {25}, actFrmDeleteAllBackdrops);
}

template <size_t N>
constexpr void placeActiveActions(std::array<ActRoutine, N>& t) {
    tables::atNumbers<ActRoutine>(t, 80, {80}, actActvPasteIntoBackground);
    tables::atNumbers<ActRoutine>(t, 80, {83}, actActvAddToBackground);
}

}  // namespace backdroproutines
