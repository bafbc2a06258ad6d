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

// Binary operator n of CValue's table on the two result slots.
template <size_t N>
void applyOperator(CExpressionEvaluator& ev) {
    (left(ev).*valueOperators[N])(right(ev));
}

// Negates the one operand that follows: -a * b is (-a) * b.
void opUnaryMinus(CExpressionEvaluator& ev) {
    ev.nextToken();
    ev.evaluateOperand();
    ev.result().negate();
}

constexpr std::array<ExpRoutine, 10> binary{
    nullptr,          applyOperator<1>, applyOperator<2>, applyOperator<3>, applyOperator<4>,
    applyOperator<5>, applyOperator<6>, applyOperator<7>, applyOperator<8>, applyOperator<9>};

// At number / 2: only number 4 (the subtract code in operand position) has a routine.
constexpr std::array<ExpRoutine, 10> unaryOperators{nullptr, nullptr, opUnaryMinus};
constexpr std::array<CndRoutine, 0> noConditions{};
constexpr std::array<ActRoutine, 0> noActions{};

}  // namespace

constinit const std::span<const ExpRoutine> binaryOperators{binary};
constinit const RoutineFamily operatorRoutines{noConditions, noConditions, noActions,
                                               unaryOperators};
