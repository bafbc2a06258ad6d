// Routine tables of the counter object (type 7).
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

constexpr auto eventConditions = filled<CndRoutine, 1>(notBuiltYet);
constexpr auto conditions = filled<CndRoutine, 1>(notBuiltYet);
constexpr auto actions = filled<ActRoutine, 7>(notBuiltYet);
constexpr auto expressions = filled<ExpRoutine, 5>(notBuiltYet);

}  // namespace

constinit const RoutineFamily counterRoutines{eventConditions, conditions, actions, expressions};
