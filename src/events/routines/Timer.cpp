// Routine tables of the timer (type -4).
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

constexpr auto eventConditions = filled<CndRoutine, 8>(notBuiltYet);

constexpr auto conditions = [] {
    auto t = filled<CndRoutine, 8>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-3}, cndAlwaysFalse);
    return t;
}();

constexpr auto actions = filled<ActRoutine, 3>(notBuiltYet);
constexpr auto expressions = filled<ExpRoutine, 6>(notBuiltYet);

}  // namespace

constinit const RoutineFamily timerRoutines{eventConditions, conditions, actions, expressions};
