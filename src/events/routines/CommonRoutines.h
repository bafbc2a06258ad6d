#pragma once
// The routines shared by every object type from 2 up that the common tables and other object
// types' routines call: the compare drivers, the object filter and the window-margin test, and
// the built conditions and actions the common tables hold.

#include <cstdint>

#include "events/EventRecords.h"

class CRun;
class CObject;
class CExpressionEvaluator;

// A property of an object read by the compare drivers.
using IntProperty = int32_t (*)(const CObject& ho);
using DoubleProperty = double (*)(const CObject& ho);

// Keeps the selected objects of the condition's list whose property stands to the first
// parameter's value as its comparison code says; true when one stays. With the evaluate-once
// flag the value is taken once (a lone constant read directly), otherwise once per object.
bool compareObjectsInt(tagEVT cnd, CRun* rh, IntProperty property);
bool compareObjectsDouble(tagEVT cnd, CRun* rh, DoubleProperty property);

// The object filter (alterable flags and up to four value tests) on one object; the B form
// ignores the global-value variant of the tests.
bool testObjectFilter(const uint8_t* filter, CObject& ho);
bool testObjectFilterB(const uint8_t* filter, CObject& ho);
// The parameter code of an object filter and the bytes its tests read: flags, mask and values,
// then four tests of 16 bytes.
constexpr int16_t CODE_OBJECT_FILTER = 68;
constexpr int OBJECT_FILTER_SIZE = 12 + 4 * 16;

// True for an object whose box is not strictly inside the window shrunk by the first
// parameter's margin (NOT clear), or that is inside (NOT set).
bool testObjectWindowMargin(tagEVT cnd, CRun* rh, CObject& ho);

// Conditions (CommonConditions.cpp, CommonStates.cpp).
bool cndObjCompareAnimFrame(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjAnimOverEvent(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjAnimOver(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjAnimPlaying(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjReversed(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjBouncing(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjStopped(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjFacingDirection(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareSpeed(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareY(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareX(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareDec(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareAcc(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjNodeReached(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjPathEndReached(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjNearWindowEdge(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjFlagOff(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjFlagOn(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareFixedValue(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareAltValue(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjHidden(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjVisible(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjNamedNodeReachedEvent(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjNamedNodeReached(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareAltString(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareAltValueConst(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareLayer(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjCompareLOValue(tagEVT cnd, CRun* rh, CObject* trigger);

// Actions (CommonActions.cpp).
void actObjDestroy(tagEVT act, CRun* rh);
void actObjSetAltValue(tagEVT act, CRun* rh);
void actObjAddAltValue(tagEVT act, CRun* rh);
void actObjSubAltValue(tagEVT act, CRun* rh);

// The actions on an object's movement (MovementActions.cpp).
void actObjStop(tagEVT act, CRun* rh);
void actObjStart(tagEVT act, CRun* rh);
void actObjBounce(tagEVT act, CRun* rh);
void actObjReverse(tagEVT act, CRun* rh);
void actObjNextMovement(tagEVT act, CRun* rh);
void actObjPreviousMovement(tagEVT act, CRun* rh);

// The calls to an object's movement module (MovementCalls.cpp).
void actObjMovementCall68(tagEVT act, CRun* rh);
void actObjMovementCall69(tagEVT act, CRun* rh);
void actObjMovementCall70(tagEVT act, CRun* rh);
void actObjMovementCall71(tagEVT act, CRun* rh);
void actObjMovementCall72(tagEVT act, CRun* rh);
void actObjMovementCall73(tagEVT act, CRun* rh);
void actObjMovementCall74(tagEVT act, CRun* rh);
void actObjMovementCall75(tagEVT act, CRun* rh);
void actObjMovementCall78(tagEVT act, CRun* rh);
void actObjMovementCall79(tagEVT act, CRun* rh);
void expObjMovementValue35(CExpressionEvaluator& ev);
void expObjMovementValue36(CExpressionEvaluator& ev);
void expObjMovementValue37(CExpressionEvaluator& ev);
void expObjMovementValue38(CExpressionEvaluator& ev);
void expObjMovementValue39(CExpressionEvaluator& ev);
void expObjMovementValueA(CExpressionEvaluator& ev);
void expObjMovementValueB(CExpressionEvaluator& ev);
