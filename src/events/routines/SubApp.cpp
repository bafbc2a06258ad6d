// Routine tables of the sub-application object (type 9).
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

constexpr auto eventConditions = filled<CndRoutine, 4>(notBuiltYet);
constexpr auto conditions = filled<CndRoutine, 4>(notBuiltYet);

constexpr auto actions = [] {
    auto t = filled<ActRoutine, 15>(notBuiltYet);
    atNumbers<ActRoutine>(t, 80, {85}, actDoNothing);
    return t;
}();

constexpr auto expressions = filled<ExpRoutine, 3>(notBuiltYet);

}  // namespace

constinit const RoutineFamily subAppRoutines{eventConditions, conditions, actions, expressions};
