// Routine tables of the players (type -7).
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 6>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-1}, cndAlwaysFalse);
    return t;
}();

constexpr auto conditions = eventConditions;

constexpr auto actions = [] {
    auto t = filled<ActRoutine, 11>(notBuiltYet);
    atNumbers<ActRoutine>(t, 0, {8, 9}, actDoNothing);
    return t;
}();

constexpr auto expressions = [] {
    auto t = filled<ExpRoutine, 5>(notBuiltYet);
    atNumbers<ExpRoutine>(t, 0, {2, 3}, nullptr);
    return t;
}();

}  // namespace

constinit const RoutineFamily playerRoutines{eventConditions, conditions, actions, expressions};
