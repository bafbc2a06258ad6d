// Routine tables of the keyboard and mouse (type -6).
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 12>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-9, -11, -12}, cndAlwaysTrue);
    atConditions<CndRoutine>(t, -1, {-10}, cndAlwaysFalse);
    return t;
}();

constexpr auto conditions = [] {
    auto t = filled<CndRoutine, 12>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-9, -10, -11, -12}, cndAlwaysFalse);
    return t;
}();

constexpr auto actions = filled<ActRoutine, 2>(actDoNothing);

constexpr auto expressions = [] {
    auto t = filled<ExpRoutine, 3>(notBuiltYet);
    atNumbers<ExpRoutine>(t, 0, {2}, nullptr);
    return t;
}();

}  // namespace

constinit const RoutineFamily keyboardRoutines{eventConditions, conditions, actions, expressions};
