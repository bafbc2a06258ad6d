/*
 * Computes an expression by walking its tokens with a stack of results and a parallel stack of
 * pending operators. startAt makes a parameter's first token current, and getExpression runs one
 * level; function arguments run as further levels higher on the same stacks. A level leaves
 * rh4PosPile where it found it and its result one entry above. The next evaluation from that
 * position overwrites the entry, so values that must outlive it are copied into the pool of
 * temporaries.
 */
#include "events/CExpressionEvaluator.h"

#include "events/CEventProgram.h"
#include "events/RoutineTables.h"
#include "events/Routines.h"

namespace {
const std::string emptyString;
}

void CExpressionEvaluator::evaluateOperand() {
    expressionDispatch[static_cast<size_t>(rh4ExpToken.expType() - objtype::FIRST)](*this);
}

// Dropping the low 17 bits turns the code into a table position, so codes 0x20000 apart pick
// neighbouring entries.
void CExpressionEvaluator::applyOperator(int32_t code) {
    binaryOperators[static_cast<size_t>(code >> 17)](*this);
}

// For 2+3*4 from position 0, with the code of * above that of +, the operands go to entries 1, 2
// and 3 and the operators to entries 1 and 2. The end token then applies * at entry 2, leaving 12,
// and + at entry 1, leaving 14.
CValue& CExpressionEvaluator::getExpression() {
    const int32_t start = rh4PosPile;
    if (start + 1 >= STACK_SIZE) {
        // Only a program whose routines read other arguments than they were given gets here:
        // the check refuses expressions deeper than the stacks.
        return zero();
    }
    // The 0 is the floor of this level: a positive operator code compares higher, so the first
    // operator is pushed.
    rh4Operators[static_cast<size_t>(start)] = 0;
    rh4PosPile = start + 1;
    evaluateOperand();
    nextToken();
    for (;;) {
        const int32_t code = rh4ExpToken.expCode();
        const int32_t top = rh4PosPile;
        if (expcode::isBinaryOperator(code) && code > rh4Operators[static_cast<size_t>(top - 1)] &&
            top + 1 < STACK_SIZE) {
            rh4Operators[static_cast<size_t>(top)] = code;
            nextToken();
            rh4PosPile = top + 1;
            evaluateOperand();
            nextToken();
            continue;
        }
        // A lower or equal operator reduces the pending one; anything else ends the level once
        // every pending operator is applied.
        rh4PosPile = top - 1;
        if (top - 1 == start) return rh4Results[static_cast<size_t>(start + 1)];
        // The current token is not consumed, so the next pass compares it with the operator below.
        // In 8-3-2 the second minus is not greater than the first, so 8-3 is reduced first, giving
        // 5 and then 3.
        applyOperator(rh4Operators[static_cast<size_t>(top - 1)]);
    }
}

void CExpressionEvaluator::evaluateNested() {
    // result() must be taken after this call, once rh4PosPile is back on the slot that receives
    // the value.
    CValue& nested = getExpression();
    result().forceValue(nested);
}

const std::string& CExpressionEvaluator::stringConstant(uint16_t index) const {
    if (!events || index >= events->allocatedStrings.size()) return emptyString;
    return events->allocatedStrings[index];
}

CValue& CExpressionEvaluator::startAt(eventParam param) {
    // Only expression parameters hold tokens the program check has verified; a routine asking
    // for an expression where the record holds something else gets 0.
    if (!paramcode::isExpression(param.evpCode())) return zero();
    rh4ExpToken = param.firstToken();
    return getExpression();
}

CValue& CExpressionEvaluator::get_EventExpressionAny(eventParam param) {
    return getTempCValue(startAt(param));
}
// Two such calls from the same stack position return the same entry, so the second replaces the
// first value; use the copying form to hold both.
CValue& CExpressionEvaluator::get_EventExpressionAnyNoCopy(eventParam param) {
    return startAt(param);
}
int32_t CExpressionEvaluator::get_EventExpressionInt(eventParam param) {
    return startAt(param).getInt();
}
double CExpressionEvaluator::get_EventExpressionDouble(eventParam param) {
    return startAt(param).getDouble();
}

const std::string& CExpressionEvaluator::get_EventExpressionString(eventParam param) {
    return getTempString(startAt(param).getString()).getString();
}

const std::string& CExpressionEvaluator::get_EventExpressionStringNoCopy(eventParam param) {
    return startAt(param).getString();
}

int32_t CExpressionEvaluator::get_ExpressionInt() {
    return getExpression().getInt();
}
double CExpressionEvaluator::get_ExpressionDouble() {
    return getExpression().getDouble();
}
const std::string& CExpressionEvaluator::get_ExpressionString() {
    return getTempString(getExpression().getString()).getString();
}
const std::string& CExpressionEvaluator::get_ExpressionStringNoCopy() {
    return getExpression().getString();
}
CValue& CExpressionEvaluator::get_ExpressionAny() {
    return getTempCValue(getExpression());
}
CValue& CExpressionEvaluator::get_ExpressionAnyNoCopy() {
    return getExpression();
}

// A number against a string, or a NaN, makes only code 1 true.
bool CExpressionEvaluator::compareValues(const CValue& first, const CValue& second,
                                         int16_t comparison) {
    switch (comparison) {
        case 0:
            return first.equal(second);
        case 1:
            return first.notEqual(second);
        case 2:
            return first.lower(second);
        case 3:
            return first.lowerThan(second);
        case 4:
            return first.greater(second);
        case 5:
            return first.greaterThan(second);
        default:
            return false;
    }
}

// Growing moves the pointers and not the values they own, so references to earlier temporaries
// stay valid.
void CExpressionEvaluator::ensureTempValueSpace() {
    if (rhCurTempValue < rhMaxTempValues) return;
    rhMaxTempValues += TEMP_VALUES_STEP;
    rhTempValues.resize(static_cast<size_t>(rhMaxTempValues));
}

CValue& CExpressionEvaluator::nextTempSlot() {
    ensureTempValueSpace();
    std::unique_ptr<CValue>& slot = rhTempValues[static_cast<size_t>(rhCurTempValue)];
    if (!slot) slot = std::make_unique<CValue>();
    ++rhCurTempValue;
    return *slot;
}

CValue& CExpressionEvaluator::getTempValue(int32_t n) {
    CValue& v = nextTempSlot();
    v.forceInt(n);
    return v;
}

CValue& CExpressionEvaluator::getTempDouble(double x) {
    CValue& v = nextTempSlot();
    v.forceDouble(x);
    return v;
}

CValue& CExpressionEvaluator::getTempString(std::string_view text) {
    CValue& v = nextTempSlot();
    v.forceString(text);
    return v;
}

CValue& CExpressionEvaluator::getTempCValue(const CValue& value) {
    CValue& v = nextTempSlot();
    v.forceValue(value);
    return v;
}

// The released slots stay in the vector as null pointers, and nextTempSlot fills them again on
// demand.
void CExpressionEvaluator::cleanTempValues() {
    for (size_t i = static_cast<size_t>(rhCurTempValue); i < rhTempValues.size(); ++i)
        rhTempValues[i].reset();
}
