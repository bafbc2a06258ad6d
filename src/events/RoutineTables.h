#pragma once
// The by-type dispatch tables of the event engine: 135 dispatchers each, indexed by object type
// + 7 (types -7 to 127). A dispatcher finds the routine of an event code's number in its type's
// family (or the common family) and calls it. Dispatch trusts the program: the load check has
// refused every code that names no routine (`hasConditionRoutine` and its like).

#include <array>

#include "events/Routines.h"

using CndDispatchTable = std::array<CndRoutine, objtype::COUNT>;
using ActDispatchTable = std::array<ActRoutine, objtype::COUNT>;
using ExpDispatchTable = std::array<ExpRoutine, objtype::COUNT>;

// The first condition of a group evaluated because its event was raised.
extern const CndDispatchTable eventConditionDispatch;
// Every other condition; the routine gets a null object.
extern const CndDispatchTable conditionDispatch;
extern const ActDispatchTable actionDispatch;
// Every operand token of an expression.
extern const ExpDispatchTable expressionDispatch;

// Object types number the common routines first: conditions -1 to -COMMON_CONDITIONS, actions
// and expressions 0 to COMMON_NUMBERS - 1; their own routines follow.
constexpr int COMMON_CONDITIONS = 80;
constexpr int COMMON_NUMBERS = 80;

// Whether a number of an object type has a routine, by the dispatchers' index rules. The own
// numbers of extension objects are answered by the extension and always accepted here.
bool hasConditionRoutine(int type, int number);
bool hasActionRoutine(int type, int number);
bool hasExpressionRoutine(int type, int number);
// A token code in operator position that has a binary operator routine.
bool hasBinaryOperator(int32_t code);

// The families by object type: the own family of a special or object type (null for types
// without one), and whether a type has the common routines (2 to 7, 9, 32 to 127).
const RoutineFamily* familyOf(int type);
bool hasCommonRoutines(int type);
