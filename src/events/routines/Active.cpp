// Routine tables of the active object (type 2): own conditions from -81, actions and expressions
// from 80.
#include "events/Routines.h"
#include "events/routines/ForEach.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

// -85 to -284 hold the for-each conditions that assembly renumbers, one number per loop name.
constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 204>(notBuiltYet);
    atConditions<CndRoutine>(t, -81, {-81}, cndAlwaysFalse);
    placeRenumberedForEach(t, -81, -85, -284, true);
    return t;
}();

constexpr auto conditions = [] {
    auto t = filled<CndRoutine, 204>(notBuiltYet);
    atConditions<CndRoutine>(t, -81, {-81}, cndAlwaysFalse);
    placeRenumberedForEach(t, -81, -85, -284, false);
    return t;
}();

constexpr auto actions = [] {
    auto t = filled<ActRoutine, 10>(notBuiltYet);
    atNumbers<ActRoutine>(t, 80, {89}, actDoNothing);
    return t;
}();

constexpr auto expressions = filled<ExpRoutine, 4>(notBuiltYet);

}  // namespace

constinit const RoutineFamily activeRoutines{eventConditions, conditions, actions, expressions};
