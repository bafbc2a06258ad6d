// Routine tables of the active object (type 2): own conditions from -81, actions and expressions
// from 80.
#include "events/Routines.h"
#include "events/routines/ActiveRoutines.h"
#include "events/routines/BackdropRoutines.h"
#include "events/routines/ForEach.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

// The active's own conditions serve both forms.
template <size_t N>
constexpr void placeSharedConditions(std::array<CndRoutine, N>& t) {
    // The second argument is the number held by entry 0, so -81 goes to entry 0 and -84 to entry
    // 3.
    atConditions<CndRoutine>(t, -81, {-81}, cndAlwaysFalse);
    atConditions<CndRoutine>(t, -81, {-82}, cndActvCompareAngle);
    atConditions<CndRoutine>(t, -81, {-83}, cndActvCompareScaleX);
    atConditions<CndRoutine>(t, -81, {-84}, cndActvCompareScaleY);
}

// -85 to -284 hold the for-each conditions that assembly renumbers, one number per loop name.
constexpr auto eventConditions = [] {
    // 204 entries cover -81 to -284. Filling comes first, as the placements below overwrite the
    // filler.
    auto t = filled<CndRoutine, 204>(notBuiltYet);
    placeSharedConditions(t);
    placeRenumberedForEach(t, -81, -85, -284, true);
    return t;
}();

constexpr auto conditions = [] {
    auto t = filled<CndRoutine, 204>(notBuiltYet);
    placeSharedConditions(t);
    // Differs from the raised table in the last argument alone; keep size and ranges equal, since
    // a number must be present in both tables to be accepted.
    placeRenumberedForEach(t, -81, -85, -284, false);
    return t;
}();

constexpr auto actions = [] {
    // Ten entries cover 80 to 89; a number not placed below keeps the filler.
    auto t = filled<ActRoutine, 10>(notBuiltYet);
    atNumbers<ActRoutine>(t, 80, {89}, actDoNothing);
    atNumbers<ActRoutine>(t, 80, {81}, actActvBringToFront);
    atNumbers<ActRoutine>(t, 80, {82}, actActvSendToBack);
    atNumbers<ActRoutine>(t, 80, {84}, actActvReplaceColour);
    atNumbers<ActRoutine>(t, 80, {85}, actActvSetScale);
    atNumbers<ActRoutine>(t, 80, {86}, actActvSetScaleX);
    atNumbers<ActRoutine>(t, 80, {87}, actActvSetScaleY);
    atNumbers<ActRoutine>(t, 80, {88}, actActvSetAngle);
    // Runs last, so an entry it sets replaces one placed above.
    backdroproutines::placeActiveActions(t);
    return t;
}();

constexpr auto expressions = [] {
    // Four entries cover 80 to 83, all placed below; 84 is out of bounds and refused by the query.
    auto t = filled<ExpRoutine, 4>(notBuiltYet);
    atNumbers<ExpRoutine>(t, 80, {80}, expActvPixelColour);
    atNumbers<ExpRoutine>(t, 80, {81}, expActvScaleX);
    atNumbers<ExpRoutine>(t, 80, {82}, expActvScaleY);
    atNumbers<ExpRoutine>(t, 80, {83}, expActvAngle);
    return t;
}();

}  // namespace

// The first two tables have the same type, so their order here is not checked by the compiler.
constinit const RoutineFamily activeRoutines{eventConditions, conditions, actions, expressions};
