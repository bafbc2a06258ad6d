// Routine tables of the sound object (type -2); one condition table serves both forms.
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 9>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-2, -4, -5, -7}, cndAlwaysFalse);
    return t;
}();

constexpr auto conditions = eventConditions;

constexpr auto actions = [] {
    auto t = filled<ActRoutine, 37>(notBuiltYet);
    atNumbers<ActRoutine>(t, 0, {2, 3, 5, 9, 10, 26, 27, 28, 29, 34, 35}, actDoNothing);
    return t;
}();

constexpr auto expressions = filled<ExpRoutine, 13>(notBuiltYet);

}  // namespace

constinit const RoutineFamily soundRoutines{eventConditions, conditions, actions, expressions};
