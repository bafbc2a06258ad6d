#pragma once
// Building blocks of the condition routines: the walk that keeps or drops each selected object,
// comparisons by a parameter's comparison code, and an expression operand that is evaluated
// once for the whole selection or again for every object.

#include <cstdint>
#include <optional>
#include <string_view>

#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/CValue.h"
#include "events/EventObjects.h"
#include "events/EventRecords.h"
#include "run/CRun.h"

namespace cndtools {

// Comparison codes of expression parameters: 0 =, 1 <>, 2 <=, 3 <, 4 >=, 5 >; any other is false.
template <class T>
bool compareByCode(T left, T right, int16_t code) {
    switch (code) {
        case 0:
            return left == right;
        case 1:
            return left != right;
        case 2:
            return left <= right;
        case 3:
            return left < right;
        case 4:
            return left >= right;
        case 5:
            return left > right;
        default:
            return false;
    }
}

// A value against an integer or a double constant with the value type's own rules.
bool compareValueInt(const CValue& value, int32_t n, int16_t code);
bool compareValueDouble(const CValue& value, double x, int16_t code);
// A text, borrowed without a copy, against a value as a string value would compare with it: a
// number is different from any text and neither lower nor greater.
bool compareText(std::string_view text, const CValue& value, int16_t code);

// The empty parameter paramAt gives for one a record lacks.
eventParam emptyParam();
// The n-th parameter of a record (findParam), or an empty parameter (code 0, zero data) without
// it: a routine given a malformed record reads zeros, and what it writes there touches no other
// record.
// Inline: every routine reads its parameters through it, most of them on every call.
inline eventParam paramAt(tagEVT record, int n, int dataBytes = 0) {
    if (const std::optional<eventParam> p = findParam(record, n, dataBytes)) return *p;
    return emptyParam();
}

// Whether a condition asks for its first expression to be evaluated once for the selection.
inline bool evaluatedOnce(tagEVT cnd) {
    return (cnd.evtFlags2() & tagEVT::EVFLAG2_NOTABLE) != 0;
}

// A lone integer or double constant followed by the end token, read without evaluating it; the
// evaluator's cursor is left on the end token as an evaluation would leave it. False (and the
// cursor untouched) for any other expression.
bool readLoneConstant(eventParam param, CExpressionEvaluator& ev, double& value);

// The compiled form of an expression parameter that reads no object (CompiledExpression.h): one
// value for every object of the event, evaluated once. Null for any other parameter.
inline CompiledExpression* objectFreeExpression(CRun* rh, eventParam param) {
    CompiledExpression* e = rh->rhEvtProg->compiledExpression(param);
    return e && e->objectFree() ? e : nullptr;
}

// The width of the column store of an object list's object info; 0 without one.
inline size_t columnWidth(const CRun* rh, int16_t oiList) {
    if (oiList < 0 || static_cast<size_t>(oiList) >= rh->rhOiList.size()) return 0;
    const CObjInfo* oil = rh->rhOiList[static_cast<size_t>(oiList)].get();
    return oil && oil->oilValueColumns ? oil->oilValueColumns->width() : 0;
}

// The value of an expression parameter for each object: with evaluate-once, taken once (a lone
// constant read directly); otherwise evaluated at every call.
class IntOperand {
  public:
    IntOperand(eventParam param, CRun* rh, bool once);
    int32_t next() { return once ? value : rh->evaluator().get_EventExpressionInt(param); }

  private:
    eventParam param;
    CRun* rh;
    bool once;
    int32_t value = 0;
};

class DoubleOperand {
  public:
    DoubleOperand(eventParam param, CRun* rh, bool once);
    double next() { return once ? value : rh->evaluator().get_EventExpressionDouble(param); }

  private:
    eventParam param;
    CRun* rh;
    bool once;
    double value = 0;
};

// Walks the selection of an object list, removes each object that `keep` refuses, and answers
// whether any object stays selected.
template <class Keep>
bool filterSelection(CRun* rh, int16_t oiList, Keep keep) {
    return rh->rhEvtProg->filterWalk(oiList, keep);
}

// Answers whether the trigger is a real object (not null, not the global marker).
inline bool isObject(const CObject* trigger) {
    return trigger && trigger != CEventProgram::globalTrigger();
}

}  // namespace cndtools
