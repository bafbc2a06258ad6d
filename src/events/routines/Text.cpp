// Routine tables of the string object (type 3): no own conditions.
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

constexpr std::array<CndRoutine, 0> eventConditions{};
constexpr std::array<CndRoutine, 0> conditions{};
constexpr auto actions = filled<ActRoutine, 9>(notBuiltYet);
constexpr auto expressions = filled<ExpRoutine, 5>(notBuiltYet);

}  // namespace

constinit const RoutineFamily textRoutines{eventConditions, conditions, actions, expressions};
