#pragma once
// The common conditions about collisions: overlapping objects, collision events, the backdrop
// and the play area, with the no-repeat rule that makes a lasting collision fire once.

#include <cstdint>

#include "events/EventRecords.h"
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

class CRun;
class CObject;
class CEventProgram;

// True when the event identified is new for the object: not already fired in this game step,
// nor in the step before. Records it for this step.
bool checkNoRepeat(int32_t identifier, CObject& ho);
// Whether an object info is named by a qualifier's current pairs; false for the list index -1.
bool isOiInQualifier(CEventProgram& program, int16_t qualifierList, int16_t oi);

bool cndObjOverlapping(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCollisionEvent(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjBackdropCollisionEvent(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjOverlapsBackdrop(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjPlayAreaEvent(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjEnteredPlayArea(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjLeftPlayArea(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjInsidePlayArea(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjOutsidePlayArea(tagEVT cnd, CRun* rh, CObject* trigger);

// Places the collision conditions in the common tables (event forms, polled forms).
template <size_t N>
constexpr void placeCollisionEventConditions(std::array<CndRoutine, N>& t) {
    using tables::atConditions;
    atConditions<CndRoutine>(t, -1, {-4, -50}, cndObjOverlapping);
    atConditions<CndRoutine>(t, -1, {-14}, cndObjCollisionEvent);
    atConditions<CndRoutine>(t, -1, {-13}, cndObjBackdropCollisionEvent);
    atConditions<CndRoutine>(t, -1, {-23, -51}, cndObjOverlapsBackdrop);
    atConditions<CndRoutine>(t, -1, {-11, -12}, cndObjPlayAreaEvent);
    atConditions<CndRoutine>(t, -1, {-9}, cndObjInsidePlayArea);
    atConditions<CndRoutine>(t, -1, {-10}, cndObjOutsidePlayArea);
}
template <size_t N>
constexpr void placeCollisionPolledConditions(std::array<CndRoutine, N>& t) {
    using tables::atConditions;
    atConditions<CndRoutine>(t, -1, {-4, -50, -14}, cndObjOverlapping);
    atConditions<CndRoutine>(t, -1, {-13, -23, -51}, cndObjOverlapsBackdrop);
    atConditions<CndRoutine>(t, -1, {-11}, cndObjEnteredPlayArea);
    atConditions<CndRoutine>(t, -1, {-12}, cndObjLeftPlayArea);
    atConditions<CndRoutine>(t, -1, {-9}, cndObjInsidePlayArea);
    atConditions<CndRoutine>(t, -1, {-10}, cndObjOutsidePlayArea);
}
