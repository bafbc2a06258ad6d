/*
 * Declares the routines and gives constexpr functions that write their addresses into condition,
 * action and expression tables passed by reference. The number in a placement call ties an event
 * record to its routine, so changing one redirects existing events. Entries not placed here keep
 * what the caller put in them. Conditions and actions read their parameters from the record
 * through the run's evaluator; expressions leave their answer in the evaluator's result.
 */
#pragma once
// The frame's routines about its pauses, the display window, its size and colour, the frame
// rate and texture filtering, and their places in the frame tables.

#include <array>
#include <cstddef>

#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

bool cndFrmBackdropAt(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndFrmLadderAt(tagEVT cnd, CRun* rh, CObject* trigger);
// True only on the loop after the recorded one: 41 recorded, true at loop 42. Unlike the two
// conditions below, it ignores the NOT flag.
bool cndFrmEndOfPause(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndFrmJustLoaded(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndFrmJustSaved(tagEVT cnd, CRun* rh, CObject* trigger);

void actFrmPause(tagEVT act, CRun* rh);
void actFrmPauseUntilKey(tagEVT act, CRun* rh);
// The centre becomes a top-left corner, is divided by the layer's coefficients, then limited. With
// a 640-wide window, x 1000 gives left 680, or 340 at coefficient 2.
void actFrmCentreWindow(tagEVT act, CRun* rh);
void actFrmCentreWindowX(tagEVT act, CRun* rh);
void actFrmCentreWindowY(tagEVT act, CRun* rh);
void actFrmClearBackground(tagEVT act, CRun* rh);
// A rate outside 1 to 1000 is ignored and the current one stays.
void actFrmSetFrameRate(tagEVT act, CRun* rh);
// Leaves the frame's own width and collision mask alone; a negative value means unlimited.
void actFrmSetVirtualWidth(tagEVT act, CRun* rh);
void actFrmSetVirtualHeight(tagEVT act, CRun* rh);
void actFrmSetBackgroundColour(tagEVT act, CRun* rh);
// The virtual width follows only if it equalled the old width: 640 and 640 become 800 and 800, but
// a virtual 2000 stays.
void actFrmSetWidth(tagEVT act, CRun* rh);
void actFrmSetHeight(tagEVT act, CRun* rh);
void actFrmSetFilterMode(tagEVT act, CRun* rh);

void expFrmCurrentFrame(CExpressionEvaluator& ev);
void expFrmPlayerCount(CExpressionEvaluator& ev);
void expFrmWindowLeft(CExpressionEvaluator& ev);
// Capped at the level's width: left 500 plus window 640 gives 1000 in a level 1000 wide.
void expFrmWindowRight(CExpressionEvaluator& ev);
void expFrmWindowTop(CExpressionEvaluator& ev);
void expFrmWindowBottom(CExpressionEvaluator& ev);
void expFrmWidth(CExpressionEvaluator& ev);
void expFrmHeight(CExpressionEvaluator& ev);
void expFrmCurrentFrameNumber(CExpressionEvaluator& ev);
// The ladder is tested first, so a point on both answers 2. Arguments are read even without a
// frame, keeping the token position right.
void expFrmCollisionAt(CExpressionEvaluator& ev);
void expFrmFrameRate(CExpressionEvaluator& ev);
void expFrmVirtualWidth(CExpressionEvaluator& ev);
void expFrmVirtualHeight(CExpressionEvaluator& ev);
void expFrmBackgroundColour(CExpressionEvaluator& ev);
void expFrmConstFour(CExpressionEvaluator& ev);
void expFrmConstTwo(CExpressionEvaluator& ev);

// The conditions of both forms; the end-of-pause condition is polled here (its event form is
// always true when raised).
template <size_t N>
constexpr void placeFrameConditions(std::array<CndRoutine, N>& t, bool eventForm) {
    using tables::atConditions;
    atConditions<CndRoutine>(t, -1, {-5}, cndFrmBackdropAt);
    atConditions<CndRoutine>(t, -1, {-6}, cndFrmLadderAt);
    // In the event form this entry is left for the caller to fill.
    if (!eventForm) atConditions<CndRoutine>(t, -1, {-8}, cndFrmEndOfPause);
    atConditions<CndRoutine>(t, -1, {-9}, cndFrmJustLoaded);
    atConditions<CndRoutine>(t, -1, {-10}, cndFrmJustSaved);
}

template <size_t N>
constexpr void placeFrameActions(std::array<ActRoutine, N>& t) {
    using tables::atNumbers;
    atNumbers<ActRoutine>(t, 0, {3, 17}, actFrmPause);
    atNumbers<ActRoutine>(t, 0, {7}, actFrmCentreWindow);
    atNumbers<ActRoutine>(t, 0, {8}, actFrmCentreWindowX);
    atNumbers<ActRoutine>(t, 0, {9}, actFrmCentreWindowY);
    atNumbers<ActRoutine>(t, 0, {12}, actFrmClearBackground);
    // These numbers are accepted but have no effect.
    atNumbers<ActRoutine>(t, 0, {13, 28, 29, 30, 31}, actDoNothing);
    atNumbers<ActRoutine>(t, 0, {16}, actFrmSetFrameRate);
    atNumbers<ActRoutine>(t, 0, {18}, actFrmPauseUntilKey);
    atNumbers<ActRoutine>(t, 0, {21}, actFrmSetVirtualWidth);
    atNumbers<ActRoutine>(t, 0, {22}, actFrmSetVirtualHeight);
    atNumbers<ActRoutine>(t, 0, {23}, actFrmSetBackgroundColour);
    atNumbers<ActRoutine>(t, 0, {26}, actFrmSetWidth);
    atNumbers<ActRoutine>(t, 0, {27}, actFrmSetHeight);
    atNumbers<ActRoutine>(t, 0, {37}, actFrmSetFilterMode);
}

template <size_t N>
constexpr void placeFrameExpressions(std::array<ExpRoutine, N>& t) {
    using tables::atNumbers;
    atNumbers<ExpRoutine>(t, 0, {0}, expFrmCurrentFrame);
    atNumbers<ExpRoutine>(t, 0, {1}, expFrmPlayerCount);
    atNumbers<ExpRoutine>(t, 0, {2}, expFrmWindowLeft);
    atNumbers<ExpRoutine>(t, 0, {3}, expFrmWindowRight);
    atNumbers<ExpRoutine>(t, 0, {4}, expFrmWindowTop);
    atNumbers<ExpRoutine>(t, 0, {5}, expFrmWindowBottom);
    atNumbers<ExpRoutine>(t, 0, {6}, expFrmWidth);
    atNumbers<ExpRoutine>(t, 0, {7}, expFrmHeight);
    atNumbers<ExpRoutine>(t, 0, {8}, expFrmCurrentFrameNumber);
    atNumbers<ExpRoutine>(t, 0, {9}, expFrmCollisionAt);
    atNumbers<ExpRoutine>(t, 0, {10}, expFrmFrameRate);
    atNumbers<ExpRoutine>(t, 0, {11}, expFrmVirtualWidth);
    atNumbers<ExpRoutine>(t, 0, {12}, expFrmVirtualHeight);
    atNumbers<ExpRoutine>(t, 0, {13}, expFrmBackgroundColour);
    atNumbers<ExpRoutine>(t, 0, {14}, expFrmConstFour);
    atNumbers<ExpRoutine>(t, 0, {15}, expFrmConstTwo);
}
