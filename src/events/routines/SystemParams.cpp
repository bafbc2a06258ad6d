// The parameter readers of the system routines.
#include "base/IntMath.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
#include "events/routines/SystemRoutines.h"
#include "run/CRun.h"

namespace {

// A constant token: the token header and `bytes` of data.
std::optional<tagEXP> constantToken(tagEVT evt, int n, int bytes) {
    // Going through expression() means a parameter of another kind is refused before its bytes are
    // read as tokens.
    const std::optional<eventParam> p = sysparam::expression(evt, n);
    if (!p) return std::nullopt;
    const tagEXP token = p->firstToken();
    // Keeps the later read inside the token: with bytes = 8, a token holding only four bytes of
    // data gives none.
    if (token.expSize() < tagEXP::HEADER_SIZE + bytes) return std::nullopt;
    return token;
}

}  // namespace

namespace sysparam {

std::optional<eventParam> expression(tagEVT evt, int n) {
    const std::optional<eventParam> p = findParam(evt, n);
    // The code is tested only once the parameter is known to exist.
    if (!p || !paramcode::isExpression(p->evpCode())) return std::nullopt;
    return p;
}

std::optional<int32_t> globalIndex(CRun* rh, tagEVT evt, int n, bool code59) {
    const std::optional<eventParam> p = findParam(evt, n, 2);
    if (!p) return std::nullopt;
    const int16_t code = p->evpCode();
    // Code 59 counts as an expression only on request; without code59 it falls through to the
    // stored 16-bit number.
    if (code == paramcode::GLOBAL_EXPRESSION ||
        (code59 && code == paramcode::GLOBAL_EXPRESSION_ACTIONS))
        return intmath::wrapSub(rh->evaluator().get_EventExpressionInt(*p), 1);
    // Already counted from 0, so nothing is subtracted. The range is not checked: an expression
    // giving 0 returns -1 above, and a negative stored number stays negative.
    return p->dataShort(0);
}

std::optional<int32_t> globalIndexByExpression(CRun* rh, tagEVT evt, int n) {
    const std::optional<eventParam> p = findParam(evt, n, 2);
    if (!p) return std::nullopt;
    if (!paramcode::isExpression(p->evpCode())) return p->dataShort(0);
    // An expression value of 3 becomes index 2.
    return intmath::wrapSub(rh->evaluator().get_EventExpressionInt(*p), 1);
}

std::optional<int32_t> intConstant(tagEVT evt, int n) {
    const std::optional<tagEXP> token = constantToken(evt, n, 4);
    if (!token) return std::nullopt;
    return token->expLong();
}

std::optional<double> doubleConstant(tagEVT evt, int n) {
    const std::optional<tagEXP> token = constantToken(evt, n, 8);
    if (!token) return std::nullopt;
    return token->expDouble();
}

}  // namespace sysparam
