#include "events/CompiledExpression.h"

#include "app/CRunApp.h"
#include "base/IntMath.h"
#include "events/CEventCheck.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/RoutineTables.h"
#include "run/CObject.h"
#include "run/CRun.h"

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
    depthNow = 0;
    readsObjects = runsTokens = false;
    if (!paramcode::isExpression(param.evpCode())) return false;
    tagEXP at = param.firstToken();
    if (!compileLevel(at, 0) || !at.isEnd() || steps.empty()) {
        steps.clear();
        stack.clear();
        return false;
    }
    endToken = at.ptr;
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
                                            const CObject* subject, int16_t subjectOiList) const {
    if (subject && s.oiList == subjectOiList) return subject;
    return ev.events ? ev.events->get_ExpressionObjects(s.oiList) : nullptr;
}

const CValue& CompiledExpression::evaluate(CExpressionEvaluator& ev, const CObject* subject,
                                           int16_t subjectOiList) {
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
                const CObject* ho = objectOf(ev, s, subject, subjectOiList);
                const CValue* v = ho && ho->rov ? &ho->rov->getValue(s.number) : nullptr;
                if (!v || v->getType() == CValue::TYPE_INT)
                    (top++)->forceInt(v ? v->getInt() : 0);
                else
                    (top++)->forceValue(*v);
                break;
            }
            case Op::X: {
                const CObject* ho = objectOf(ev, s, subject, subjectOiList);
                (top++)->forceInt(ho ? ho->getX() : 0);
                break;
            }
            case Op::Y: {
                const CObject* ho = objectOf(ev, s, subject, subjectOiList);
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
