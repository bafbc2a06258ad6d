#pragma once
// The signatures of the event routines, the routine tables of each object type's family and
// the routines every table shares (the fillers and the one stand-in for routines still to come).

#include <span>

#include "events/EventRecords.h"

class CRun;
class CObject;
class CExpressionEvaluator;

// A condition: the record, the run, and the object that raised the event (a non-null marker for
// an event without an object) or null when polled. Applies its NOT flag itself where it does.
using CndRoutine = bool (*)(tagEVT cnd, CRun* rh, CObject* object);
// An action: acts on the action's current object; the runner calls it again for each further one.
using ActRoutine = void (*)(tagEVT act, CRun* rh);
// An expression operand or operator: reads the evaluator's current token and leaves one result
// in its current result slot. The evaluator knows its run (`rhPtr`).
using ExpRoutine = void (*)(CExpressionEvaluator& ev);

// One family's own routine tables; a null entry is a number without a routine, which the
// program check refuses.
struct RoutineFamily {
    std::span<const CndRoutine> eventConditions;
    std::span<const CndRoutine> conditions;
    std::span<const ActRoutine> actions;
    std::span<const ExpRoutine> expressions;
};

// Fillers, stored where a number has no behaviour of its own.
bool cndAlwaysTrue(tagEVT cnd, CRun* rh, CObject* object);
bool cndAlwaysFalse(tagEVT cnd, CRun* rh, CObject* object);
void actDoNothing(tagEVT act, CRun* rh);

// The one stand-in for every routine that is not built yet: logs the first time it runs and
// does nothing (a condition answers false, an expression leaves integer 0).
bool notBuiltYet(tagEVT cnd, CRun* rh, CObject* object);
void notBuiltYet(tagEVT act, CRun* rh);
void notBuiltYet(CExpressionEvaluator& ev);

// The families. The common one serves every object type from 2 up; the operators family has
// the unary operators as its expressions.
extern const RoutineFamily playerRoutines;
extern const RoutineFamily keyboardRoutines;
extern const RoutineFamily createRoutines;
extern const RoutineFamily timerRoutines;
extern const RoutineFamily storyboardRoutines;
extern const RoutineFamily soundRoutines;
extern const RoutineFamily systemRoutines;
extern const RoutineFamily operatorRoutines;
extern const RoutineFamily commonRoutines;
extern const RoutineFamily activeRoutines;
extern const RoutineFamily textRoutines;
extern const RoutineFamily questionRoutines;
extern const RoutineFamily counterRoutines;
extern const RoutineFamily subAppRoutines;

// The binary operators at code >> 17 (entries 1 to 9; entry 0 is empty).
extern const std::span<const ExpRoutine> binaryOperators;
