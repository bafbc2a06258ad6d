#pragma once
// The common conditions that count the objects of a type or qualifier, test a zone, or pick
// objects out of the selection (at random, the nearest, by the value of an expression), and
// their places in the common condition tables.

#include <array>
#include <cstddef>

#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

struct CRect;

// The zone of a zone condition (a zone parameter first, else four integer expressions in the
// second to fifth parameters); answers the index of the parameter after it.
int readZone(tagEVT cnd, CRun* rh, CRect& zone);
// The objects of an object list: its object info's, or the sum over a qualifier's pairs.
int32_t countObjects(CRun* rh, int16_t oiList);
// The same counting only the selected objects of the object infos the current event has
// selected in.
int32_t countSelectedObjects(CRun* rh, int16_t oiList);

bool cndObjCompareCountInZone(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjNoneInZone(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareCount(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjNoneLeft(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjNoneLeftEvent(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjPickRandom(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjPickNearest(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareExprPerObject(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjPickLowestExpr(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjPickHighestExpr(tagEVT cnd, CRun* rh, CObject* trigger);

// Alterable value N of the token's object (common expression 16).
void expObjAltValue(CExpressionEvaluator& ev);

// Places the routines in the common table of the event form or of the polled form.
template <size_t N>
constexpr void placePickingConditions(std::array<CndRoutine, N>& t, bool eventForm) {
    using tables::atConditions;
    atConditions<CndRoutine>(t, -1, {-30}, cndObjCompareCountInZone);
    atConditions<CndRoutine>(t, -1, {-31}, cndObjNoneInZone);
    atConditions<CndRoutine>(t, -1, {-32}, cndObjCompareCount);
    atConditions<CndRoutine>(t, -1, {-33}, eventForm ? cndObjNoneLeftEvent : cndObjNoneLeft);
    atConditions<CndRoutine>(t, -1, {-34}, cndObjPickRandom);
    atConditions<CndRoutine>(t, -1, {-44}, cndObjPickNearest);
    atConditions<CndRoutine>(t, -1, {-45}, cndObjCompareExprPerObject);
    atConditions<CndRoutine>(t, -1, {-47}, cndObjPickLowestExpr);
    atConditions<CndRoutine>(t, -1, {-48}, cndObjPickHighestExpr);
}
