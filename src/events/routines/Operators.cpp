// The operators of expressions: the binary operators, which combine the result slot above the
// current one into it, and the unary minus, an operand routine.
#include <array>

#include "events/CExpressionEvaluator.h"
#include "events/Routines.h"

namespace {

CValue& left(CExpressionEvaluator& ev) {
    return ev.rh4Results[static_cast<size_t>(ev.rh4PosPile)];
}
const CValue& right(CExpressionEvaluator& ev) {
    return ev.rh4Results[static_cast<size_t>(ev.rh4PosPile + 1)];
}

void opAdd(CExpressionEvaluator& ev) {
    left(ev).add(right(ev));
}
void opSub(CExpressionEvaluator& ev) {
    left(ev).sub(right(ev));
}
void opMul(CExpressionEvaluator& ev) {
    left(ev).mul(right(ev));
}
void opDiv(CExpressionEvaluator& ev) {
    left(ev).div(right(ev));
}
void opMod(CExpressionEvaluator& ev) {
    left(ev).mod(right(ev));
}
void opPow(CExpressionEvaluator& ev) {
    left(ev).pow(right(ev));
}
void opAnd(CExpressionEvaluator& ev) {
    left(ev).andLog(right(ev));
}
void opOr(CExpressionEvaluator& ev) {
    left(ev).orLog(right(ev));
}
void opXor(CExpressionEvaluator& ev) {
    left(ev).xorLog(right(ev));
}

// Negates the one operand that follows: -a * b is (-a) * b.
void opUnaryMinus(CExpressionEvaluator& ev) {
    ev.nextToken();
    ev.evaluateOperand();
    ev.result().negate();
}

constexpr std::array<ExpRoutine, 10> binary{nullptr, opAdd, opSub, opMul, opDiv,
                                            opMod,   opPow, opAnd, opOr,  opXor};

// At number / 2: only number 4 (the subtract code in operand position) has a routine.
constexpr std::array<ExpRoutine, 10> unaryOperators{nullptr, nullptr, opUnaryMinus};
constexpr std::array<CndRoutine, 0> noConditions{};
constexpr std::array<ActRoutine, 0> noActions{};

}  // namespace

constinit const std::span<const ExpRoutine> binaryOperators{binary};
constinit const RoutineFamily operatorRoutines{noConditions, noConditions, noActions,
                                               unaryOperators};
