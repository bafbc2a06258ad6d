#include "events/CompiledExpression.h"

#include <algorithm>

#include "app/CRunApp.h"
#include "base/IntMath.h"
#include "events/CEventCheck.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/RoutineTables.h"
#include "run/CObject.h"
#include "run/CRun.h"
#include "run/CValueColumns.h"

namespace {

// Common object expressions that become steps of their own.
constexpr int16_t OBJECT_Y = 1, OBJECT_X = 11, OBJECT_VALUE = 16;
constexpr int16_t SYSTEM_GLOBAL_VALUE = 24;
// The deepest nesting compiled; the program check keeps expressions well inside it.
constexpr int MAX_DEPTH = CExpressionEvaluator::STACK_SIZE;

// The subtract code in operand position is the unary minus.
bool isUnaryMinus(tagEXP token) {
    return token.expType() == objtype::OPERATORS && token.expNum() / 2 == expcode::MINUS >> 17;
}

// The evaluator's cursor steps, never past the end token.
void step(tagEXP& at) {
    if (!at.isEnd()) at = at.next();
}

// The binary operators by routine number (code >> 17), as the evaluator applies them; the
// wrapping integer sum, difference and product without a call.
void applyBinary(CValue& left, const CValue& right, uint8_t binary) {
    if (binary <= 3 && left.getType() == CValue::TYPE_INT && right.getType() == CValue::TYPE_INT) {
        const int32_t a = left.getInt(), b = right.getInt();
        left.forceInt(binary == 1   ? intmath::wrapAdd(a, b)
                      : binary == 2 ? intmath::wrapSub(a, b)
                                    : intmath::wrapMul(a, b));
        return;
    }
    const size_t op = binary >= 1 && binary < valueOperators.size() ? binary : 9;
    (left.*valueOperators[op])(right);
}

}  // namespace

bool CompiledExpression::compile(eventParam param) {
    steps.clear();
    stack.clear();
    batchStack.clear();
    depthNow = 0;
    readsObjects = runsTokens = integerSteps = false;
    if (!paramcode::isExpression(param.evpCode())) return false;
    tagEXP at = param.firstToken();
    if (!compileLevel(at, 0) || !at.isEnd() || steps.empty()) {
        steps.clear();
        stack.clear();
        return false;
    }
    endToken = at.ptr;
    integerSteps = std::all_of(steps.begin(), steps.end(), [](const Step& s) {
        return s.op == Op::Int || s.op == Op::Value || s.op == Op::X || s.op == Op::Y ||
               s.op == Op::Negate || (s.op == Op::Binary && s.binary >= 1 && s.binary <= 3);
    });
    batchStack.assign(integerSteps ? stack.size() * BATCH : 0, 0);
    return true;
}

void CompiledExpression::push(Step s) {
    if (s.op == Op::Binary)
        --depthNow;
    else if (s.op != Op::Negate)
        ++depthNow;
    if (stack.size() < depthNow) stack.resize(depthNow);
    steps.push_back(s);
}

// As CExpressionEvaluator::getExpression: a pending operator of higher code is applied before a
// lower or equal one is pushed; the level ends at the first token that is no binary operator,
// left at `at`.
bool CompiledExpression::compileLevel(tagEXP& at, int depth) {
    if (depth > MAX_DEPTH) return false;
    std::vector<int32_t> pending;
    if (!compileOperand(at, depth)) return false;
    for (;;) {
        const int32_t code = at.expCode();
        if (expcode::isBinaryOperator(code) && (pending.empty() || code > pending.back())) {
            pending.push_back(code);
            step(at);
            if (!compileOperand(at, depth + 1)) return false;
            continue;
        }
        if (pending.empty()) return true;
        Step s;
        s.op = Op::Binary;
        s.binary = static_cast<uint8_t>(pending.back() >> 17);
        push(s);
        pending.pop_back();
    }
}

// One operand and everything it reads; `at` moves past them, as the evaluator's cursor does.
bool CompiledExpression::compileOperand(tagEXP& at, int depth) {
    if (depth > MAX_DEPTH) return false;
    const tagEXP token = at;
    const int type = token.expType();
    const int32_t code = token.expCode();
    Step s;
    if (type == objtype::OPERATORS) {
        if (!isUnaryMinus(token)) return false;
        step(at);
        if (!compileOperand(at, depth + 1)) return false;
        s.op = Op::Negate;
        push(s);
        return true;
    }
    if (code == expcode::PARENTHESIS) {
        step(at);
        if (!compileLevel(at, depth + 1)) return false;
        step(at);
        return true;
    }
    if (code == expcode::LONG_CONST) {
        s.number = token.expLong();
    } else if (code == expcode::DOUBLE_CONST) {
        s.op = Op::Double;
        s.real = token.expDouble();
    } else if (code == expcode::STRING_CONST) {
        s.op = Op::String;
        s.number = static_cast<uint16_t>(token.expShort(tagEXP::HEADER_SIZE));
    } else if (type == objtype::SYSTEM && token.expNum() == SYSTEM_GLOBAL_VALUE) {
        s.op = Op::Global;
        s.number = static_cast<uint16_t>(token.expShort(tagEXP::HEADER_SIZE + 4));
    } else if (hasCommonRoutines(type) &&
               (token.expNum() == OBJECT_VALUE || token.expNum() == OBJECT_X ||
                token.expNum() == OBJECT_Y)) {
        const int16_t number = token.expNum();
        s.op = number == OBJECT_VALUE ? Op::Value : number == OBJECT_X ? Op::X : Op::Y;
        s.oiList = token.expOiList();
        // The index follows the object info and its list.
        const bool hasIndex = token.expSize() >= tagEXP::HEADER_SIZE + 6;
        s.number = hasIndex ? token.expShort(tagEXP::HEADER_SIZE + 4) : -1;
        readsObjects = true;
    } else {
        return compileToken(at, depth);
    }
    push(s);
    step(at);
    return true;
}

// An operand the evaluator runs: its token, and its arguments when it has a known number of
// them (each a level, after the function's token or a separator; the last ends at the closing
// token). A function of another family whose token is followed by an operand has arguments of
// unknown count: the expression is not compiled.
bool CompiledExpression::compileToken(tagEXP& at, int depth) {
    const tagEXP token = at;
    const int arguments = token.expType() == objtype::SYSTEM
                              ? systemExpressionArguments(token.expNum())
                              : (token.next().expType() != objtype::OPERATORS ? -1 : 0);
    if (arguments < 0) return false;
    step(at);
    // The arguments are the routine's to evaluate: their steps are compiled only to find where
    // they end, and dropped.
    const size_t kept = steps.size();
    const size_t depthBefore = depthNow;
    for (int i = 0; i < arguments; ++i) {
        if (!compileLevel(at, depth + 1) || at.isEnd()) return false;
        step(at);
    }
    steps.resize(kept);
    depthNow = depthBefore;
    Step s;
    s.op = Op::Token;
    s.token = token.ptr;
    runsTokens = true;
    push(s);
    return true;
}

bool CompiledExpression::readsOnly(int16_t oiList) const {
    if (runsTokens) return false;
    for (const Step& s : steps)
        if ((s.op == Op::Value || s.op == Op::X || s.op == Op::Y) && s.oiList != oiList)
            return false;
    return true;
}

const CObject* CompiledExpression::objectOf(CExpressionEvaluator& ev, const Step& s,
                                            const Subject& subject) const {
    if (subject.object && s.oiList == subject.oiList) return subject.object;
    return ev.events ? ev.events->get_ExpressionObjects(s.oiList) : nullptr;
}

// The alterable value a step reads (null: integer 0); the store's columns hold the same values
// as the object's values part, integer 0 past its count.
const CValue* CompiledExpression::valueOf(CExpressionEvaluator& ev, const Step& s,
                                          const Subject& subject) const {
    if (subject.columns && s.oiList == subject.oiList && s.number >= 0 &&
        static_cast<size_t>(s.number) < subject.width)
        return &subject.columns[static_cast<size_t>(s.number) * CValueColumns::CHUNK];
    const CObject* ho = objectOf(ev, s, subject);
    return ho && ho->rov ? &ho->rov->getValue(s.number) : nullptr;
}

bool CompiledExpression::evaluateIntBatch(CExpressionEvaluator& ev, const Batch& batch,
                                          int32_t* results) {
    if (!integerSteps || batch.count > BATCH) return false;
    const size_t n = batch.count;
    int32_t* top = batchStack.data();  // the place above the top, BATCH values a place
    for (const Step& s : steps) {
        switch (s.op) {
            case Op::Int:
                std::fill(top, top + n, s.number);
                top += BATCH;
                break;
            case Op::Value: {
                const bool own = s.oiList == batch.oiList && s.number >= 0 &&
                                 static_cast<size_t>(s.number) < batch.width;
                const size_t offset =
                    own ? static_cast<size_t>(s.number) * CValueColumns::CHUNK : 0;
                for (size_t k = 0; k < n; ++k) {
                    const CValue* columns = batch.columns[k];
                    const CValue* v = own && columns
                                          ? &columns[offset]
                                          : valueOf(ev, s, {batch.objects[k], batch.oiList});
                    if (v && v->getType() != CValue::TYPE_INT) return false;
                    top[k] = v ? v->getInt() : 0;
                }
                top += BATCH;
                break;
            }
            case Op::X:
            case Op::Y:
                for (size_t k = 0; k < n; ++k) {
                    const CObject* ho = objectOf(ev, s, {batch.objects[k], batch.oiList});
                    top[k] = !ho ? 0 : s.op == Op::X ? ho->getX() : ho->getY();
                }
                top += BATCH;
                break;
            case Op::Negate: {
                int32_t* operand = top - BATCH;
                for (size_t k = 0; k < n; ++k) operand[k] = intmath::wrapNeg(operand[k]);
                break;
            }
            default: {
                top -= BATCH;
                int32_t* left = top - BATCH;
                if (s.binary == 1)
                    for (size_t k = 0; k < n; ++k) left[k] = intmath::wrapAdd(left[k], top[k]);
                else if (s.binary == 2)
                    for (size_t k = 0; k < n; ++k) left[k] = intmath::wrapSub(left[k], top[k]);
                else
                    for (size_t k = 0; k < n; ++k) left[k] = intmath::wrapMul(left[k], top[k]);
                break;
            }
        }
    }
    std::copy(batchStack.data(), batchStack.data() + n, results);
    if (n > 0) stack.front().forceInt(results[n - 1]);
    ev.rh4ExpToken = tagEXP(const_cast<uint8_t*>(endToken));
    return true;
}

const CValue& CompiledExpression::evaluate(CExpressionEvaluator& ev, const Subject& subject) {
    // Over integers as a batch of one.
    int32_t n = 0;
    if (integerSteps &&
        evaluateIntBatch(ev, {&subject.object, &subject.columns, 1, subject.oiList, subject.width},
                         &n))
        return stack.front();
    CValue* top = stack.data();
    for (const Step& s : steps) {
        switch (s.op) {
            case Op::Int:
                (top++)->forceInt(s.number);
                break;
            case Op::Double:
                (top++)->forceDouble(s.real);
                break;
            case Op::String:
                (top++)->forceString(ev.stringConstant(static_cast<uint16_t>(s.number)));
                break;
            case Op::Global: {
                CRunApp* app = ev.rhPtr ? ev.rhPtr->rhApp : nullptr;
                if (app)
                    (top++)->forceValue(app->getGlobalValueAt(s.number));
                else
                    (top++)->forceInt(0);
                break;
            }
            case Op::Value: {
                const CValue* v = valueOf(ev, s, subject);
                if (!v || v->getType() == CValue::TYPE_INT)
                    (top++)->forceInt(v ? v->getInt() : 0);
                else
                    (top++)->forceValue(*v);
                break;
            }
            case Op::X: {
                const CObject* ho = objectOf(ev, s, subject);
                (top++)->forceInt(ho ? ho->getX() : 0);
                break;
            }
            case Op::Y: {
                const CObject* ho = objectOf(ev, s, subject);
                (top++)->forceInt(ho ? ho->getY() : 0);
                break;
            }
            case Op::Token:
                ev.rh4ExpToken = tagEXP(const_cast<uint8_t*>(s.token));
                ev.evaluateOperand();
                (top++)->forceValue(ev.result());
                break;
            case Op::Negate:
                top[-1].negate();
                break;
            case Op::Binary:
                --top;
                applyBinary(top[-1], *top, s.binary);
                break;
        }
    }
    // The cursor ends on the end token, as an evaluation leaves it.
    ev.rh4ExpToken = tagEXP(const_cast<uint8_t*>(endToken));
    return stack.front();
}

void CompiledExpressions::add(eventParam param) {
    CompiledExpression compiled;
    if (!compiled.compile(param)) return;
    byParam[param.ptr] = expressions.size();
    expressions.push_back(std::move(compiled));
}

void CompiledExpressions::clear() {
    expressions.clear();
    byParam.clear();
}
