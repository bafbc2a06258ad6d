// Routine tables of the frame (type -3).
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 10>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-4, -8}, cndAlwaysTrue);
    atConditions<CndRoutine>(t, -1, {-7}, cndAlwaysFalse);
    return t;
}();

constexpr auto conditions = [] {
    auto t = filled<CndRoutine, 10>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-4, -7}, cndAlwaysFalse);
    return t;
}();

constexpr auto actions = [] {
    auto t = filled<ActRoutine, 38>(notBuiltYet);
    atNumbers<ActRoutine>(t, 0, {10, 11, 14, 15, 19, 20}, actDoNothing);
    return t;
}();

constexpr auto expressions = filled<ExpRoutine, 19>(notBuiltYet);

}  // namespace

constinit const RoutineFamily storyboardRoutines{eventConditions, conditions, actions, expressions};
