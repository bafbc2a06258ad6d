/*
 * Links the system object's expression numbers to the routines that evaluate them. Each routine
 * takes only the evaluator and returns nothing, so operands and results have to pass through that
 * evaluator or other shared state. placeSystemExpressions writes the routines into a table
 * supplied by the caller, after which an expression is reached by its entry, not by name. Several
 * numbers may share one routine, and the declarations are not in number order, so the placement
 * lines alone decide which number runs what.
 */
#pragma once
// The system object's expressions (SystemExpressions.cpp) and their places in the system table,
// number n at entry n + 1.

#include <array>
#include <cstddef>

#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

// The shared signature lets each of these routines be stored as an ExpRoutine; one with other
// parameters could not go into the table.
void expSysRandom(CExpressionEvaluator& ev);
void expSysRandomRange(CExpressionEvaluator& ev);
// The forms with and without the final N are separate routines with numbers far apart: 2 and 24
// for values, 49 and 50 for strings.
void expSysGlobalValueN(CExpressionEvaluator& ev);
void expSysGlobalValue(CExpressionEvaluator& ev);
void expSysGlobalStringN(CExpressionEvaluator& ev);
void expSysGlobalString(CExpressionEvaluator& ev);
void expSysStr(CExpressionEvaluator& ev);
void expSysVal(CExpressionEvaluator& ev);
// Stands behind five numbers, so a change to its result shows in all of them.
void expSysEmptyString(CExpressionEvaluator& ev);
void expSysZero(CExpressionEvaluator& ev);
void expSysNewLine(CExpressionEvaluator& ev);
void expSysPlatformName(CExpressionEvaluator& ev);
void expSysClipboard(CExpressionEvaluator& ev);
void expSysHex(CExpressionEvaluator& ev);
void expSysBin(CExpressionEvaluator& ev);
void expSysLeft(CExpressionEvaluator& ev);
void expSysRight(CExpressionEvaluator& ev);
void expSysMid(CExpressionEvaluator& ev);
void expSysLen(CExpressionEvaluator& ev);
void expSysLower(CExpressionEvaluator& ev);
void expSysUpper(CExpressionEvaluator& ev);
void expSysFind(CExpressionEvaluator& ev);
void expSysReverseFind(CExpressionEvaluator& ev);
void expSysReplaceString(CExpressionEvaluator& ev);
void expSysInt(CExpressionEvaluator& ev);
void expSysRound(CExpressionEvaluator& ev);
void expSysNot(CExpressionEvaluator& ev);
void expSysClamp(CExpressionEvaluator& ev);
void expSysRgb(CExpressionEvaluator& ev);
void expSysFloatToString(CExpressionEvaluator& ev);
void expSysAtan2(CExpressionEvaluator& ev);
void expSysDistance(CExpressionEvaluator& ev);
void expSysAngle(CExpressionEvaluator& ev);
void expSysLoopIndex(CExpressionEvaluator& ev);
void expSysLoopIndexById(CExpressionEvaluator& ev);
void expSysSin(CExpressionEvaluator& ev);
void expSysCos(CExpressionEvaluator& ev);
void expSysTan(CExpressionEvaluator& ev);
void expSysSqr(CExpressionEvaluator& ev);
void expSysLog(CExpressionEvaluator& ev);
void expSysLn(CExpressionEvaluator& ev);
void expSysExp(CExpressionEvaluator& ev);
void expSysAbs(CExpressionEvaluator& ev);
void expSysCeil(CExpressionEvaluator& ev);
void expSysFloor(CExpressionEvaluator& ev);
void expSysAcos(CExpressionEvaluator& ev);
void expSysAsin(CExpressionEvaluator& ev);
void expSysAtan(CExpressionEvaluator& ev);
void expSysMin(CExpressionEvaluator& ev);
void expSysMax(CExpressionEvaluator& ev);
void expSysGetRed(CExpressionEvaluator& ev);
void expSysGetGreen(CExpressionEvaluator& ev);
void expSysGetBlue(CExpressionEvaluator& ev);

// N is deduced from the caller's array, which is filled in place. Being constexpr, the function
// can take part in building the table at compile time. No number occurs twice below, so the order
// of the lines does not affect the result.
template <size_t N>
constexpr void placeSystemExpressions(std::array<ExpRoutine, N>& t) {
    using tables::atNumbers;
    // Number 1 goes to entry 2, one place up, as for every number here.
    atNumbers<ExpRoutine>(t, -1, {1}, expSysRandom);
    atNumbers<ExpRoutine>(t, -1, {2}, expSysGlobalValueN);
    // Number 3 is not placed here; neither are 0, 23, 36 to 39, 56 and 57, so this function gives
    // those entries no routine.
    atNumbers<ExpRoutine>(t, -1, {4}, expSysStr);
    atNumbers<ExpRoutine>(t, -1, {5}, expSysVal);
    // Five numbers share one routine; giving one of them its own behaviour means taking it out of
    // this list first.
    atNumbers<ExpRoutine>(t, -1, {6, 7, 8, 9, 61}, expSysEmptyString);
    atNumbers<ExpRoutine>(t, -1, {10}, expSysSin);
    atNumbers<ExpRoutine>(t, -1, {11}, expSysCos);
    atNumbers<ExpRoutine>(t, -1, {12}, expSysTan);
    atNumbers<ExpRoutine>(t, -1, {13}, expSysSqr);
    atNumbers<ExpRoutine>(t, -1, {14}, expSysLog);
    atNumbers<ExpRoutine>(t, -1, {15}, expSysLn);
    atNumbers<ExpRoutine>(t, -1, {16}, expSysHex);
    atNumbers<ExpRoutine>(t, -1, {17}, expSysBin);
    atNumbers<ExpRoutine>(t, -1, {18}, expSysExp);
    atNumbers<ExpRoutine>(t, -1, {19}, expSysLeft);
    atNumbers<ExpRoutine>(t, -1, {20}, expSysRight);
    atNumbers<ExpRoutine>(t, -1, {21}, expSysMid);
    atNumbers<ExpRoutine>(t, -1, {22}, expSysLen);
    atNumbers<ExpRoutine>(t, -1, {24}, expSysGlobalValue);
    // Four numbers share this routine in the same way, the numeric counterpart of the list for 6
    // to 9 and 61.
    atNumbers<ExpRoutine>(t, -1, {25, 26, 27, 60}, expSysZero);
    atNumbers<ExpRoutine>(t, -1, {28}, expSysInt);
    atNumbers<ExpRoutine>(t, -1, {29}, expSysAbs);
    atNumbers<ExpRoutine>(t, -1, {30}, expSysCeil);
    atNumbers<ExpRoutine>(t, -1, {31}, expSysFloor);
    atNumbers<ExpRoutine>(t, -1, {32}, expSysAcos);
    atNumbers<ExpRoutine>(t, -1, {33}, expSysAsin);
    atNumbers<ExpRoutine>(t, -1, {34}, expSysAtan);
    atNumbers<ExpRoutine>(t, -1, {35}, expSysNot);
    atNumbers<ExpRoutine>(t, -1, {40}, expSysMin);
    atNumbers<ExpRoutine>(t, -1, {41}, expSysMax);
    atNumbers<ExpRoutine>(t, -1, {42}, expSysRgb);
    atNumbers<ExpRoutine>(t, -1, {43}, expSysGetRed);
    atNumbers<ExpRoutine>(t, -1, {44}, expSysGetGreen);
    atNumbers<ExpRoutine>(t, -1, {45}, expSysGetBlue);
    atNumbers<ExpRoutine>(t, -1, {46}, expSysLoopIndex);
    atNumbers<ExpRoutine>(t, -1, {47}, expSysNewLine);
    atNumbers<ExpRoutine>(t, -1, {48}, expSysRound);
    atNumbers<ExpRoutine>(t, -1, {49}, expSysGlobalStringN);
    atNumbers<ExpRoutine>(t, -1, {50}, expSysGlobalString);
    atNumbers<ExpRoutine>(t, -1, {51}, expSysLower);
    atNumbers<ExpRoutine>(t, -1, {52}, expSysUpper);
    atNumbers<ExpRoutine>(t, -1, {53}, expSysFind);
    atNumbers<ExpRoutine>(t, -1, {54}, expSysReverseFind);
    atNumbers<ExpRoutine>(t, -1, {55}, expSysClipboard);
    atNumbers<ExpRoutine>(t, -1, {58}, expSysFloatToString);
    atNumbers<ExpRoutine>(t, -1, {59}, expSysAtan2);
    atNumbers<ExpRoutine>(t, -1, {62}, expSysDistance);
    atNumbers<ExpRoutine>(t, -1, {63}, expSysAngle);
    atNumbers<ExpRoutine>(t, -1, {64}, expSysClamp);
    // Declared next to expSysRandom but numbered 65, so it lands at entry 66; the number must not
    // be inferred from the declaration order.
    atNumbers<ExpRoutine>(t, -1, {65}, expSysRandomRange);
    atNumbers<ExpRoutine>(t, -1, {66}, expSysLoopIndexById);
    atNumbers<ExpRoutine>(t, -1, {67}, expSysPlatformName);
    // The highest number placed: 68 goes to entry 69, so the array needs at least 70 entries.
    atNumbers<ExpRoutine>(t, -1, {68}, expSysReplaceString);
}
