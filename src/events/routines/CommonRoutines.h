#pragma once
// The routines shared by every object type from 2 up that the common tables and other object
// types' routines call: the compare drivers, the object filter and the window-margin test, and
// the built conditions and actions the common tables hold.

#include <cstdint>

#include "events/EventRecords.h"

class CRun;
class CObject;
class CRVal;
class CExpressionEvaluator;
class CEventProgram;
struct ColumnTest;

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

// The common conditions that test one property of each object of a plain object list against
// an operand that reads no object (an alterable value at a constant index, a flag, X or Y):
// whether a record has that shape, decided once for the assembled program, and the test it
// makes now, its operand evaluated. False when the operand has a type the test does not take
// (a string): the condition then runs as its routine.
bool isColumnTest(tagEVT cnd, CEventProgram& events);
bool readColumnTest(tagEVT cnd, CRun* rh, ColumnTest& test);

// Whether the object has alterable values and flag (number & 31) on.
bool flagIsOn(const CObject& ho, int32_t number);
// The value of the object's level object; 0 without one.
int32_t levelObjectValueOf(const CObject& ho);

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

// Resizes the alterable strings to n slots (new ones empty, those past n dropped); false, with
// nothing changed, for a count outside what an object may hold.
bool setAltStringCount(CRVal& rov, int32_t n);
// The low and third bytes of a colour exchanged: the game's colour order and the sprite's.
int32_t swapRedBlue(int32_t colour);

// Actions on the object's own data (CommonActions.cpp).
void actObjSetFlagFromExpr(tagEVT act, CRun* rh);
void actObjDestroy(tagEVT act, CRun* rh);
void actObjHide(tagEVT act, CRun* rh);
void actObjShow(tagEVT act, CRun* rh);
void actObjFlash(tagEVT act, CRun* rh);
// Every pass of a group of `count` (two or more) actions that all set, add to or subtract from
// an alterable value at a constant index of the same object list, with a constant value or a
// compiled expression reading no object but the one changed, over a selection a filter kept:
// one loop over the objects, each action once per object in action order, with the values,
// the actions' flags, the iteration and the runner left as the passes leave them. False, with
// nothing done, for any other group: its actions then run pass by pass.
bool changeValuesTogether(tagEVT first, int count, CRun* rh);
void actObjSetAltValue(tagEVT act, CRun* rh);
void actObjAddAltValue(tagEVT act, CRun* rh);
void actObjSubAltValue(tagEVT act, CRun* rh);
void actObjSpreadValue(tagEVT act, CRun* rh);
void actObjSetFlagOn(tagEVT act, CRun* rh);
void actObjSetFlagOff(tagEVT act, CRun* rh);
void actObjToggleFlag(tagEVT act, CRun* rh);
void actObjSetInkEffect(tagEVT act, CRun* rh);
void actObjSetSemiTransparency(tagEVT act, CRun* rh);
void actObjSetAltString(tagEVT act, CRun* rh);
void actObjSetAlphaCoef(tagEVT act, CRun* rh);
void actObjSetRgbCoef(tagEVT act, CRun* rh);

// Position, direction, shuffle and shooting (ObjectActions.cpp).
void actObjSetPosition(tagEVT act, CRun* rh);
void actObjSetX(tagEVT act, CRun* rh);
void actObjSetY(tagEVT act, CRun* rh);
void actObjLookAt(tagEVT act, CRun* rh);
void actObjSetDirection(tagEVT act, CRun* rh);
void actObjShuffle(tagEVT act, CRun* rh);
void actObjShoot(tagEVT act, CRun* rh);
void actObjShootToward(tagEVT act, CRun* rh);
// Launches a projectile of the shoot parameter from (x, y) in direction dir (-1: the shooter's)
// on the shooter's layer; it is selected for the later actions of the event.
void shootObject(CRun* rh, CObject& shooter, eventParam shoot, int32_t x, int32_t y, int32_t dir);

// The animation part (AnimationActions.cpp).
void actObjStopAnim(tagEVT act, CRun* rh);
void actObjStartAnim(tagEVT act, CRun* rh);
void actObjForceAnim(tagEVT act, CRun* rh);
void actObjForceAnimDir(tagEVT act, CRun* rh);
void actObjForceAnimSpeed(tagEVT act, CRun* rh);
void actObjRestoreAnim(tagEVT act, CRun* rh);
void actObjRestoreAnimDir(tagEVT act, CRun* rh);
void actObjRestoreAnimSpeed(tagEVT act, CRun* rh);
void actObjForceAnimFrame(tagEVT act, CRun* rh);
void actObjRestoreAnimFrame(tagEVT act, CRun* rh);

// The actions on an object's movement (MovementActions.cpp).
void actObjStop(tagEVT act, CRun* rh);
void actObjStart(tagEVT act, CRun* rh);
void actObjBounce(tagEVT act, CRun* rh);
void actObjReverse(tagEVT act, CRun* rh);
void actObjNextMovement(tagEVT act, CRun* rh);
void actObjPreviousMovement(tagEVT act, CRun* rh);
void actObjSetSpeed(tagEVT act, CRun* rh);
void actObjSetMaxSpeed(tagEVT act, CRun* rh);
void actObjSetMoveFlag4(tagEVT act, CRun* rh);
void actObjSelectMovement(tagEVT act, CRun* rh);
void actObjSetAcc(tagEVT act, CRun* rh);
void actObjSetDec(tagEVT act, CRun* rh);
void actObjSetRotSpeed(tagEVT act, CRun* rh);
void actObjSet8Dirs(tagEVT act, CRun* rh);
void actObjBranchNode(tagEVT act, CRun* rh);
void actObjSetGravity(tagEVT act, CRun* rh);
void actObjGotoNode(tagEVT act, CRun* rh);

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

// Expressions of an object's position, movement, animation, values and ink (ObjectExpressions.cpp).
void expObjY(CExpressionEvaluator& ev);
void expObjAnimFrame(CExpressionEvaluator& ev);
void expObjSpeed(CExpressionEvaluator& ev);
void expObjAcc(CExpressionEvaluator& ev);
void expObjDec(CExpressionEvaluator& ev);
void expObjDirection(CExpressionEvaluator& ev);
void expObjLeft(CExpressionEvaluator& ev);
void expObjRight(CExpressionEvaluator& ev);
void expObjTop(CExpressionEvaluator& ev);
void expObjBottom(CExpressionEvaluator& ev);
void expObjX(CExpressionEvaluator& ev);
void expObjFixedValue(CExpressionEvaluator& ev);
void expObjFlag(CExpressionEvaluator& ev);
void expObjAnimNumber(CExpressionEvaluator& ev);
void expObjCount(CExpressionEvaluator& ev);
void expObjSemiTransparency(CExpressionEvaluator& ev);
void expObjMovementNumber(CExpressionEvaluator& ev);
void expObjAltString(CExpressionEvaluator& ev);
void expObjGravity(CExpressionEvaluator& ev);
void expObjActionPointX(CExpressionEvaluator& ev);
void expObjActionPointY(CExpressionEvaluator& ev);
void expObjAlphaCoef(CExpressionEvaluator& ev);
void expObjRgbCoef(CExpressionEvaluator& ev);
void expObjAltValueN(CExpressionEvaluator& ev);
void expObjAltStringN(CExpressionEvaluator& ev);
void expObjDistanceTo(CExpressionEvaluator& ev);
void expObjAngleTo(CExpressionEvaluator& ev);
void expObjWidth(CExpressionEvaluator& ev);
void expObjHeight(CExpressionEvaluator& ev);
void expObjName(CExpressionEvaluator& ev);
void expObjSelectedCount(CExpressionEvaluator& ev);
void expObjLOValue(CExpressionEvaluator& ev);
