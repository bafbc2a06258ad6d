// Routine tables common to every object type from 2 up (numbers -1 to -80 and 0 to 79).
#include "events/Routines.h"
#include "events/routines/CollisionRoutines.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/EffectRoutines.h"
#include "events/routines/ObjectPicking.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

// The routines that serve both forms.
template <size_t N>
constexpr void placeSharedConditions(std::array<CndRoutine, N>& t) {
    // A number placed here reaches both condition tables. One whose test differs between a raised
    // event and a polled check, such as -2, is placed in each table separately instead.
    atConditions<CndRoutine>(t, -1, {-1}, cndObjCompareAnimFrame);
    atConditions<CndRoutine>(t, -1, {-3}, cndObjAnimPlaying);
    atConditions<CndRoutine>(t, -1, {-5}, cndObjReversed);
    atConditions<CndRoutine>(t, -1, {-6}, cndObjBouncing);
    atConditions<CndRoutine>(t, -1, {-7}, cndObjStopped);
    atConditions<CndRoutine>(t, -1, {-8}, cndObjFacingDirection);
    atConditions<CndRoutine>(t, -1, {-15}, cndObjCompareSpeed);
    atConditions<CndRoutine>(t, -1, {-16}, cndObjCompareY);
    atConditions<CndRoutine>(t, -1, {-17}, cndObjCompareX);
    atConditions<CndRoutine>(t, -1, {-18}, cndObjCompareDec);
    atConditions<CndRoutine>(t, -1, {-19}, cndObjCompareAcc);
    atConditions<CndRoutine>(t, -1, {-22}, cndObjNearWindowEdge);
    atConditions<CndRoutine>(t, -1, {-24}, cndObjFlagOff);
    atConditions<CndRoutine>(t, -1, {-25}, cndObjFlagOn);
    atConditions<CndRoutine>(t, -1, {-26}, cndObjCompareFixedValue);
    atConditions<CndRoutine>(t, -1, {-27}, cndObjCompareAltValue);
    atConditions<CndRoutine>(t, -1, {-28}, cndObjHidden);
    atConditions<CndRoutine>(t, -1, {-29}, cndObjVisible);
    atConditions<CndRoutine>(t, -1, {-36}, cndObjCompareAltString);
    // One routine answers both numbers, so a change to it reaches -42 and -43 alike.
    atConditions<CndRoutine>(t, -1, {-42, -43}, cndObjCompareAltValueConst);
    atConditions<CndRoutine>(t, -1, {-46}, cndObjCompareLayer);
    atConditions<CndRoutine>(t, -1, {-49}, cndObjCompareLOValue);
}

// -52 to -80 hold the for-each conditions that assembly renumbers, one number per loop name.
constexpr auto eventConditions = [] {
    // Each entry starts as notBuiltYet, so a number that is not placed afterwards still leads to a
    // routine. The fill must come first, since the placements write over its entries.
    auto t = filled<CndRoutine, 80>(notBuiltYet);
    placeSharedConditions(t);
    placePickingConditions(t, true);
    atConditions<CndRoutine>(t, -1, {-2}, cndObjAnimOverEvent);
    // Both numbers share one routine here, while the polled table gives each its own test of the
    // object.
    atConditions<CndRoutine>(t, -1, {-20, -21}, cndAlwaysTrue);
    atConditions<CndRoutine>(t, -1, {-35}, cndObjNamedNodeReachedEvent);
    // In this form -14 needs the triggering object and the number of the second one, and answers
    // false without them. -11 and -12 share a routine that compares the borders in the parameter
    // with those of the current event.
    placeCollisionEventConditions(t);
    return t;
}();

constexpr auto conditions = [] {
    auto t = filled<CndRoutine, 80>(notBuiltYet);
    placeSharedConditions(t);
    placePickingConditions(t, false);
    atConditions<CndRoutine>(t, -1, {-2}, cndObjAnimOver);
    atConditions<CndRoutine>(t, -1, {-20}, cndObjNodeReached);
    atConditions<CndRoutine>(t, -1, {-21}, cndObjPathEndReached);
    atConditions<CndRoutine>(t, -1, {-35}, cndObjNamedNodeReached);
    // With no trigger to rely on, -14 becomes the overlap test and -13 the backdrop overlap test,
    // both run over the selected objects. -11 and -12 part ways here: one reads the entered flag
    // of the movement, the other the left flag.
    placeCollisionPolledConditions(t);
    return t;
}();

// The 80 entries stop at number 79 because an object type's own actions start at 80: the active
// object places its 80 and 83 in a table with base 80.
constexpr auto actions = [] {
    auto t = filled<ActRoutine, 80>(notBuiltYet);
    atNumbers<ActRoutine>(t, 0, {62}, actDoNothing);
    atNumbers<ActRoutine>(t, 0, {4}, actObjStop);
    atNumbers<ActRoutine>(t, 0, {5}, actObjStart);
    atNumbers<ActRoutine>(t, 0, {9}, actObjBounce);
    atNumbers<ActRoutine>(t, 0, {10}, actObjReverse);
    atNumbers<ActRoutine>(t, 0, {11}, actObjNextMovement);
    atNumbers<ActRoutine>(t, 0, {12}, actObjPreviousMovement);
    // A number has its meaning only within its table: 24 destroys an object here, but deletes a
    // backdrop in the frame's actions.
    atNumbers<ActRoutine>(t, 0, {24}, actObjDestroy);
    // 31 to 33 must stay consecutive and in the order set, add, subtract. The value actions that
    // run together are recognised by this range in CommonActions.cpp, without going through the
    // table, so a renumbering has to be made in both places.
    atNumbers<ActRoutine>(t, 0, {31}, actObjSetAltValue);
    atNumbers<ActRoutine>(t, 0, {32}, actObjAddAltValue);
    atNumbers<ActRoutine>(t, 0, {33}, actObjSubAltValue);
    atNumbers<ActRoutine>(t, 0, {68}, actObjMovementCall68);
    atNumbers<ActRoutine>(t, 0, {69}, actObjMovementCall69);
    atNumbers<ActRoutine>(t, 0, {70}, actObjMovementCall70);
    atNumbers<ActRoutine>(t, 0, {71}, actObjMovementCall71);
    atNumbers<ActRoutine>(t, 0, {72}, actObjMovementCall72);
    atNumbers<ActRoutine>(t, 0, {73}, actObjMovementCall73);
    atNumbers<ActRoutine>(t, 0, {74}, actObjMovementCall74);
    atNumbers<ActRoutine>(t, 0, {75}, actObjMovementCall75);
    atNumbers<ActRoutine>(t, 0, {78}, actObjMovementCall78);
    atNumbers<ActRoutine>(t, 0, {79}, actObjMovementCall79);
    effectroutines::placeObjectActions(t);
    return t;
}();

// The 47 entries cover numbers 0 to 46, so placing a higher one means raising the length first.
constexpr auto expressions = [] {
    auto t = filled<ExpRoutine, 47>(notBuiltYet);
    // Entry 0 is null, unlike the unplaced ones, so it must not be called through the table.
    atNumbers<ExpRoutine>(t, 0, {0}, nullptr);
    atNumbers<ExpRoutine>(t, 0, {16}, expObjAltValue);
    atNumbers<ExpRoutine>(t, 0, {35}, expObjMovementValue35);
    atNumbers<ExpRoutine>(t, 0, {36}, expObjMovementValue36);
    atNumbers<ExpRoutine>(t, 0, {37}, expObjMovementValue37);
    atNumbers<ExpRoutine>(t, 0, {38}, expObjMovementValue38);
    atNumbers<ExpRoutine>(t, 0, {39}, expObjMovementValue39);
    atNumbers<ExpRoutine>(t, 0, {42}, expObjMovementValueA);
    atNumbers<ExpRoutine>(t, 0, {43}, expObjMovementValueB);
    effectroutines::placeObjectExpressions(t);
    return t;
}();

}  // namespace

// The order matters: event conditions come before polled ones. Both tables have the same element
// type and length, so exchanging them would still compile, yet -14 would then wait for a trigger
// when polled. constinit makes the compiler reject any initialiser that would have to run at
// start-up.
constinit const RoutineFamily commonRoutines{eventConditions, conditions, actions, expressions};
