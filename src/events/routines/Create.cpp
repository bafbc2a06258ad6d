// Routine tables of the create object (type -5); one condition table serves both forms.
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 23>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-9, -10}, cndAlwaysFalse);
    return t;
}();

constexpr auto conditions = eventConditions;
constexpr auto actions = filled<ActRoutine, 4>(notBuiltYet);
constexpr auto expressions = filled<ExpRoutine, 2>(notBuiltYet);

}  // namespace

constinit const RoutineFamily createRoutines{eventConditions, conditions, actions, expressions};
