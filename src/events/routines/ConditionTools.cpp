/*
 * Compares values by comparison code and supplies the operands that condition routines read for
 * each object. An operand built for a single evaluation first tries readLoneConstant and goes to
 * the evaluator only when that refuses; its next() then returns the stored value. Parameters a
 * record lacks are all served from one shared zero buffer.
 */
#include "events/routines/ConditionTools.h"

#include <algorithm>
#include <iterator>

#include "base/IntMath.h"
#include "base/TextCase.h"

namespace cndtools {

bool compareValueInt(const CValue& value, int32_t n, int16_t code) {
    // Code 2 includes equality and code 3 excludes it, so lowerInt is the <= test and lowerThanInt
    // the < test; 4 and 5 pair up likewise.
    switch (code) {
        case 0:
            return value.equalInt(n);
        case 1:
            return value.notEqualInt(n);
        case 2:
            return value.lowerInt(n);
        case 3:
            return value.lowerThanInt(n);
        case 4:
            return value.greaterInt(n);
        case 5:
            return value.greaterThanInt(n);
        default:
            return false;
    }
}

bool compareValueDouble(const CValue& value, double x, int16_t code) {
    switch (code) {
        case 0:
            return value.equalDouble(x);
        case 1:
            return value.notEqualDouble(x);
        case 2:
            return value.lowerDouble(x);
        case 3:
            return value.lowerThanDouble(x);
        case 4:
            return value.greaterDouble(x);
        case 5:
            return value.greaterThanDouble(x);
        default:
            return false;
    }
}

bool compareText(std::string_view text, const CValue& value, int16_t code) {
    if (value.getType() != CValue::TYPE_STRING) return code == 1;
    // The sign of the text comparison is tested against 0: "a" against "b" gives a negative
    // result, so codes 1, 2 and 3 hold.
    return compareByCode(text::compareCanonical(text, value.getString()), 0, code);
}

bool readLoneConstant(eventParam param, CExpressionEvaluator& ev, double& value) {
    if (!paramcode::isExpression(param.evpCode())) return false;
    const tagEXP token = param.firstToken();
    const int32_t code = token.expCode();
    if (code != expcode::LONG_CONST && code != expcode::DOUBLE_CONST) return false;
    const tagEXP end = token.next();
    // For 5 + 1 the token after the 5 is an operator, so this returns before value or the cursor
    // changes.
    if (!end.isEnd()) return false;
    value = code == expcode::LONG_CONST ? token.expLong() : token.expDouble();
    ev.rh4ExpToken = end;
    return true;
}

IntOperand::IntOperand(eventParam param, CRun* rh, bool once) : param(param), rh(rh), once(once) {
    // Nothing is evaluated here in per-object mode; next() does it at each call.
    if (!once) return;
    double constant = 0;
    if (readLoneConstant(param, rh->evaluator(), constant))
        value = intmath::doubleToInt(constant);
    else
        value = rh->evaluator().get_EventExpressionInt(param);
}

DoubleOperand::DoubleOperand(eventParam param, CRun* rh, bool once)
    : param(param), rh(rh), once(once) {
    if (!once) return;
    double constant = 0;
    if (!readLoneConstant(param, rh->evaluator(), constant))
        constant = rh->evaluator().get_EventExpressionDouble(param);
    value = constant;
}

eventParam emptyParam() {
    // As many zeros as the program keeps after its end; writes into them are lost.
    alignas(8) static uint8_t zeros[CEventProgram::TRAILING_ZEROS];
    // Cleared at every call because an earlier holder may have written here; this also wipes the
    // data of empty parameters still held.
    std::fill(std::begin(zeros), std::end(zeros), uint8_t{0});
    return eventParam(zeros);
}

}  // namespace cndtools
