// Routine tables of the question object (type 4): no own expressions.
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

constexpr auto eventConditions = filled<CndRoutine, 3>(notBuiltYet);
constexpr auto conditions = filled<CndRoutine, 3>(notBuiltYet);
constexpr auto actions = filled<ActRoutine, 1>(notBuiltYet);
constexpr std::array<ExpRoutine, 0> expressions{};

}  // namespace

constinit const RoutineFamily questionRoutines{eventConditions, conditions, actions, expressions};
