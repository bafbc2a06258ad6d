// Routine tables common to every object type from 2 up (numbers -1 to -80 and 0 to 79).
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

// -52 to -80 hold the for-each conditions that assembly renumbers, one number per loop name.
constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 80>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-20, -21}, cndAlwaysTrue);
    return t;
}();

constexpr auto conditions = filled<CndRoutine, 80>(notBuiltYet);

constexpr auto actions = [] {
    auto t = filled<ActRoutine, 80>(notBuiltYet);
    atNumbers<ActRoutine>(t, 0, {62}, actDoNothing);
    return t;
}();

constexpr auto expressions = [] {
    auto t = filled<ExpRoutine, 47>(notBuiltYet);
    atNumbers<ExpRoutine>(t, 0, {0}, nullptr);
    return t;
}();

}  // namespace

constinit const RoutineFamily commonRoutines{eventConditions, conditions, actions, expressions};
