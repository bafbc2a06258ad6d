// Routine tables of the system object (type -1), and the system expressions the evaluator
// itself needs: the parenthesised sub-expression and the constants.
#include "events/CExpressionEvaluator.h"
#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::atRange;
using tables::filled;

// -1: a nested level up to the closing token, which is left current.
void expSysParenthesis(CExpressionEvaluator& ev) {
    ev.nextToken();
    ev.evaluateNested();
}

void expSysLongConst(CExpressionEvaluator& ev) {
    ev.result().forceInt(ev.rh4ExpToken.expLong());
}

void expSysDoubleConst(CExpressionEvaluator& ev) {
    ev.result().forceDouble(ev.rh4ExpToken.expDouble());
}

// The token holds an index into the program's string list once the program is assembled.
void expSysStringConst(CExpressionEvaluator& ev) {
    ev.result().forceString(ev.stringConstant(static_cast<uint16_t>(ev.rh4ExpToken.expShort(6))));
}

constexpr auto eventConditions = [] {
    auto t = filled<CndRoutine, 43>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-1, -15}, cndAlwaysTrue);
    atConditions<CndRoutine>(
        t, -1, {-2, -9, -10, -11, -13, -14, -17, -18, -19, -21, -22, -24, -25, -27, -41, -42},
        cndAlwaysFalse);
    return t;
}();

constexpr auto conditions = [] {
    auto t = filled<CndRoutine, 43>(notBuiltYet);
    atConditions<CndRoutine>(t, -1, {-1}, cndAlwaysTrue);
    atConditions<CndRoutine>(
        t, -1, {-2, -9, -10, -11, -13, -14, -15, -16, -17, -18, -19, -21, -24, -25, -27, -41, -42},
        cndAlwaysFalse);
    return t;
}();

constexpr auto actions = [] {
    auto t = filled<ActRoutine, 47>(notBuiltYet);
    atNumbers<ActRoutine>(t, 0, {0, 1, 2, 18, 22, 23, 24, 44}, actDoNothing);
    atRange<ActRoutine>(t, 8, 13, actDoNothing);
    atRange<ActRoutine>(t, 39, 42, actDoNothing);
    atNumbers<ActRoutine>(t, 0, {45, 46}, nullptr);
    return t;
}();

// Number n at entry n + 1: number -1 is the parenthesis.
constexpr auto expressions = [] {
    auto t = filled<ExpRoutine, 70>(notBuiltYet);
    atNumbers<ExpRoutine>(t, -1, {-1}, expSysParenthesis);
    atNumbers<ExpRoutine>(t, -1, {0}, expSysLongConst);
    atNumbers<ExpRoutine>(t, -1, {3}, expSysStringConst);
    atNumbers<ExpRoutine>(t, -1, {23}, expSysDoubleConst);
    atNumbers<ExpRoutine>(t, -1, {36, 37, 38, 39, 56, 57}, nullptr);
    return t;
}();

}  // namespace

constinit const RoutineFamily systemRoutines{eventConditions, conditions, actions, expressions};
