// Routine tables of the system object (type -1): its conditions and actions (SystemRoutines.h),
// and its expressions: those the evaluator itself needs (the parenthesised sub-expression and
// the constants) and the others (SystemExpressions.h).
#include "events/CExpressionEvaluator.h"
#include "events/Routines.h"
#include "events/routines/SystemExpressions.h"
#include "events/routines/SystemRoutines.h"
#include "events/routines/TableBuilder.h"

namespace {

using tables::atConditions;
using tables::atNumbers;
using tables::filled;

// -1: a nested level up to the closing token, which is left current.
void expSysParenthesis(CExpressionEvaluator& ev) {
    // The parenthesis itself is the current token on entry, so it is stepped over first; the
    // nested evaluation then begins on the first token of the inner expression.
    ev.nextToken();
    ev.evaluateNested();
}

// A constant reads its value from the data of its own token and advances nothing, so that token is
// still current on return. The result slot takes the integer type whatever it held before.
void expSysLongConst(CExpressionEvaluator& ev) {
    ev.result().forceInt(ev.rh4ExpToken.expLong());
}

void expSysDoubleConst(CExpressionEvaluator& ev) {
    ev.result().forceDouble(ev.rh4ExpToken.expDouble());
}

// The token holds an index into the program's string list once the program is assembled.
void expSysStringConst(CExpressionEvaluator& ev) {
    // The cast keeps the upper half of the 16-bit range usable: an index stored as 0x8000 reads as
    // -32768 from a signed short and becomes 32768 again here.
    ev.result().forceString(ev.stringConstant(static_cast<uint16_t>(ev.rh4ExpToken.expShort(6))));
}

// What the event-form and polled tables share; they differ at -15, -16 and -22.
constexpr auto sharedConditions() {
    // The 43 entries reach down to -43, the furthest number placed below. A number that is not
    // placed, such as -2, keeps cndAlwaysFalse, so calling it is valid and the condition simply
    // fails.
    auto t = filled<CndRoutine, 43>(cndAlwaysFalse);
    atConditions<CndRoutine>(t, -1, {-1}, cndAlwaysTrue);
    atConditions<CndRoutine>(t, -1, {-3}, cndSysCompareGeneral);
    atConditions<CndRoutine>(t, -1, {-4}, cndSysRestrictFor);
    atConditions<CndRoutine>(t, -1, {-5}, cndSysRepeat);
    atConditions<CndRoutine>(t, -1, {-6}, cndSysOnce);
    atConditions<CndRoutine>(t, -1, {-7}, cndSysOnlyOneWhileLoops);
    atConditions<CndRoutine>(t, -1, {-8}, cndSysCompareGlobalValue);
    atConditions<CndRoutine>(t, -1, {-12}, cndSysGroupActive);
    atConditions<CndRoutine>(t, -1, {-20}, cndSysCompareGlobalString);
    atConditions<CndRoutine>(t, -1, {-23}, cndSysOnGroupActivation);
    atConditions<CndRoutine>(t, -1, {-26}, cndSysChance);
    atConditions<CndRoutine>(t, -1, {-28}, cndSysGlobalValueEqInt);
    atConditions<CndRoutine>(t, -1, {-29}, cndSysGlobalValueNeInt);
    atConditions<CndRoutine>(t, -1, {-30}, cndSysGlobalValueLeInt);
    atConditions<CndRoutine>(t, -1, {-31}, cndSysGlobalValueLtInt);
    atConditions<CndRoutine>(t, -1, {-32}, cndSysGlobalValueGeInt);
    atConditions<CndRoutine>(t, -1, {-33}, cndSysGlobalValueGtInt);
    atConditions<CndRoutine>(t, -1, {-34}, cndSysGlobalValueEqDbl);
    atConditions<CndRoutine>(t, -1, {-35}, cndSysGlobalValueNeDbl);
    atConditions<CndRoutine>(t, -1, {-36}, cndSysGlobalValueLeDbl);
    atConditions<CndRoutine>(t, -1, {-37}, cndSysGlobalValueLtDbl);
    atConditions<CndRoutine>(t, -1, {-38}, cndSysGlobalValueGeDbl);
    atConditions<CndRoutine>(t, -1, {-39}, cndSysGlobalValueGtDbl);
    atConditions<CndRoutine>(t, -1, {-40}, cndSysRunningOnPlatform);
    atConditions<CndRoutine>(t, -1, {-43}, cndSysChildEventRestore);
    return t;
}

// In this table -15 always holds and -16 tests the loop event, while -22 keeps the default and
// fails.
constexpr auto eventConditions = [] {
    auto t = sharedConditions();
    atConditions<CndRoutine>(t, -1, {-15}, cndAlwaysTrue);
    atConditions<CndRoutine>(t, -1, {-16}, cndSysOnLoopEvent);
    return t;
}();

// Here it is the other way round: -15 and -16 keep the failing default, and only -22 is added. A
// condition needed in both forms belongs in sharedConditions.
constexpr auto conditions = [] {
    auto t = sharedConditions();
    atConditions<CndRoutine>(t, -1, {-22}, cndSysClipboardHasText);
    return t;
}();

constexpr auto actions = [] {
    // Entries 0 to 46, indexed by the action number itself. Gaps such as 8 to 13 keep
    // actDoNothing, so an unlisted action is called without effect.
    auto t = filled<ActRoutine, 47>(actDoNothing);
    atNumbers<ActRoutine>(t, 0, {3}, actSysSetGlobalValue);
    // Subtraction comes before addition here, whereas the constant forms from 27 to 38 run set,
    // add, subtract.
    atNumbers<ActRoutine>(t, 0, {4}, actSysSubGlobalValue);
    atNumbers<ActRoutine>(t, 0, {5}, actSysAddGlobalValue);
    atNumbers<ActRoutine>(t, 0, {6}, actSysActivateGroup);
    atNumbers<ActRoutine>(t, 0, {7}, actSysDeactivateGroup);
    atNumbers<ActRoutine>(t, 0, {14}, actSysStartLoop);
    atNumbers<ActRoutine>(t, 0, {15}, actSysStopLoop);
    atNumbers<ActRoutine>(t, 0, {16}, actSysSetLoopIndex);
    atNumbers<ActRoutine>(t, 0, {17}, actSysSetRandomSeed);
    atNumbers<ActRoutine>(t, 0, {19}, actSysSetGlobalString);
    atNumbers<ActRoutine>(t, 0, {20}, actSysSetClipboard);
    atNumbers<ActRoutine>(t, 0, {21}, actSysClearClipboard);
    atNumbers<ActRoutine>(t, 0, {25}, actSysNopA);
    atNumbers<ActRoutine>(t, 0, {26}, actSysNopB);
    // From here the entries go in pairs: the plain form, then the N form whose global number is
    // computed by an expression.
    atNumbers<ActRoutine>(t, 0, {27}, actSysSetGlobalInt);
    atNumbers<ActRoutine>(t, 0, {28}, actSysSetGlobalIntN);
    atNumbers<ActRoutine>(t, 0, {29}, actSysSetGlobalDbl);
    atNumbers<ActRoutine>(t, 0, {30}, actSysSetGlobalDblN);
    atNumbers<ActRoutine>(t, 0, {31}, actSysAddGlobalInt);
    atNumbers<ActRoutine>(t, 0, {32}, actSysAddGlobalIntN);
    atNumbers<ActRoutine>(t, 0, {33}, actSysAddGlobalDbl);
    atNumbers<ActRoutine>(t, 0, {34}, actSysAddGlobalDblN);
    atNumbers<ActRoutine>(t, 0, {35}, actSysSubGlobalInt);
    atNumbers<ActRoutine>(t, 0, {36}, actSysSubGlobalIntN);
    atNumbers<ActRoutine>(t, 0, {37}, actSysSubGlobalDbl);
    atNumbers<ActRoutine>(t, 0, {38}, actSysSubGlobalDblN);
    atNumbers<ActRoutine>(t, 0, {43}, actSysRunChildEvents);
    // These two hold a null pointer, unlike the gaps, which can be called; whatever reads the
    // table has to tell them apart.
    atNumbers<ActRoutine>(t, 0, {45, 46}, nullptr);
    return t;
}();

// Number n at entry n + 1: number -1 is the parenthesis.
constexpr auto expressions = [] {
    // The 70 entries serve numbers -1 to 68, so the double constant, number 23, sits at entry 24.
    // Numbers left unplaced stay null.
    auto t = filled<ExpRoutine, 70>(nullptr);
    placeSystemExpressions(t);
    atNumbers<ExpRoutine>(t, -1, {-1}, expSysParenthesis);
    atNumbers<ExpRoutine>(t, -1, {0}, expSysLongConst);
    atNumbers<ExpRoutine>(t, -1, {3}, expSysStringConst);
    atNumbers<ExpRoutine>(t, -1, {23}, expSysDoubleConst);
    return t;
}();

}  // namespace

// Event-form conditions come first and polled ones second. Both tables have the same type, so
// swapping them would still compile. constinit makes the build fail if this object needs run-time
// initialisation, so it is ready before any dynamic initialiser runs.
constinit const RoutineFamily systemRoutines{eventConditions, conditions, actions, expressions};
