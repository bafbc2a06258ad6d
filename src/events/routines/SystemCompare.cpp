// System routines on values: comparisons, the global values and strings, chance, the platform
// test, the random seed and the clipboard.
#include "app/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
#include "events/routines/SystemRoutines.h"
#include "run/CRun.h"

namespace {

// The platform code of this system.
constexpr int32_t THIS_PLATFORM = 4;

// All routines here evaluate through this one object. A reference obtained from a NoCopy reader is
// therefore used before anything else is evaluated.
CExpressionEvaluator& evaluator(CRun* rh) {
    return rh->evaluator();
}

// Global value (or string) n of a condition or an action; actions also take code 59 as an
// expression.
std::optional<int32_t> globalIndexOf(CRun* rh, tagEVT evt) {
    // The last argument is true for actions only, which is what admits the expression form for
    // them. An empty result means no usable number, and the callers then give up without touching
    // the application's values.
    return sysparam::globalIndex(rh, evt, 0, !evt.isCondition());
}

// A global value against the constant of the second parameter.
bool compareGlobalInt(tagEVT cnd, CRun* rh, bool (CValue::*compare)(int32_t) const) {
    // Both parameters are decoded before the global value is fetched; if either is unusable the
    // condition is false. The constant comes from the parameter's data, so no expression is
    // evaluated for it.
    const std::optional<int32_t> index = globalIndexOf(rh, cnd);
    const std::optional<int32_t> constant = sysparam::intConstant(cnd, 1);
    if (!index || !constant) return false;
    // The outer parentheses are required: a function call binds tighter than the .* operator, so
    // the member has to be bound to the global value before it is called.
    return (rh->rhApp->getGlobalValueAt(*index).*compare)(*constant);
}

// A separate function from the integer one because the member pointer's signature differs; the
// steps and the failure result are the same.
bool compareGlobalDouble(tagEVT cnd, CRun* rh, bool (CValue::*compare)(double) const) {
    const std::optional<int32_t> index = globalIndexOf(rh, cnd);
    const std::optional<double> constant = sysparam::doubleConstant(cnd, 1);
    if (!index || !constant) return false;
    return (rh->rhApp->getGlobalValueAt(*index).*compare)(*constant);
}

// Changes a global value in place with the value of the second parameter's expression.
void changeGlobal(tagEVT act, CRun* rh, void (CValue::*change)(const CValue&)) {
    const std::optional<int32_t> index = globalIndexOf(rh, act);
    const std::optional<eventParam> p = sysparam::expression(act, 1);
    if (!index || !p) return;
    // The operand is complete before the global value is changed, so an expression that reads the
    // same global value sees its old content: with 5 stored, adding twice that value adds 10 and
    // gives 15.
    const CValue& value = evaluator(rh).get_EventExpressionAnyNoCopy(*p);
    (rh->rhApp->getGlobalValueAt(*index).*change)(value);
}

// Changes a global value in place with the integer or double constant of the second parameter,
// the value's number given as a 16-bit number or (byExpression) an expression.
void changeGlobalInt(tagEVT act, CRun* rh, bool byExpression, void (CValue::*change)(int32_t)) {
    // With byExpression the number parameter is evaluated as an expression; otherwise it goes
    // through globalIndexOf, as in the conditions. Either way an empty index leaves every global
    // value unchanged.
    const std::optional<int32_t> index =
        byExpression ? sysparam::globalIndexByExpression(rh, act, 0) : globalIndexOf(rh, act);
    const std::optional<int32_t> constant = sysparam::intConstant(act, 1);
    if (!index || !constant) return;
    (rh->rhApp->getGlobalValueAt(*index).*change)(*constant);
}

// Double counterpart of changeGlobalInt, with the same choice of index source and the same silent
// return on a bad parameter.
void changeGlobalDouble(tagEVT act, CRun* rh, bool byExpression, void (CValue::*change)(double)) {
    const std::optional<int32_t> index =
        byExpression ? sysparam::globalIndexByExpression(rh, act, 0) : globalIndexOf(rh, act);
    const std::optional<double> constant = sysparam::doubleConstant(act, 1);
    if (!index || !constant) return;
    (rh->rhApp->getGlobalValueAt(*index).*change)(*constant);
}

}  // namespace

// The first value is copied before the second is evaluated: both use the same stack entry.
bool cndSysCompareGeneral(tagEVT cnd, CRun* rh, CObject*) {
    // Both parameters are checked before either is evaluated, so an incomplete condition fails
    // without running half of its expressions.
    const std::optional<eventParam> first = sysparam::expression(cnd, 0);
    const std::optional<eventParam> second = sysparam::expression(cnd, 1);
    if (!first || !second) return false;
    CExpressionEvaluator& ev = evaluator(rh);
    const CValue& left = ev.get_EventExpressionAny(*first);
    const CValue& right = ev.get_EventExpressionAnyNoCopy(*second);
    // The comparison operator is stored with the second parameter; the first supplies only its
    // operand.
    return CExpressionEvaluator::compareValues(left, right, second->comparison());
}

bool cndSysCompareGlobalValue(tagEVT cnd, CRun* rh, CObject*) {
    const std::optional<int32_t> index = globalIndexOf(rh, cnd);
    const std::optional<eventParam> p = sysparam::expression(cnd, 1);
    if (!index || !p) return false;
    // One evaluation is enough here, as the left side comes straight from the application. The
    // reader without a copy is therefore sufficient, unlike for the left side of
    // cndSysCompareGeneral.
    const CValue& right = evaluator(rh).get_EventExpressionAnyNoCopy(*p);
    return CExpressionEvaluator::compareValues(rh->rhApp->getGlobalValueAt(*index), right,
                                               p->comparison());
}

// The global string as a string value: against a number only "different" holds.
bool cndSysCompareGlobalString(tagEVT cnd, CRun* rh, CObject*) {
    const std::optional<int32_t> index = globalIndexOf(rh, cnd);
    const std::optional<eventParam> p = sysparam::expression(cnd, 1);
    if (!index || !p) return false;
    // compareValues works on two CValue objects, so the plain string is first wrapped in one held
    // by the evaluator.
    const CValue& left = evaluator(rh).getTempString(rh->rhApp->getGlobalStringAt(*index));
    const CValue& right = evaluator(rh).get_EventExpressionAnyNoCopy(*p);
    return CExpressionEvaluator::compareValues(left, right, p->comparison());
}

bool cndSysGlobalValueEqInt(tagEVT cnd, CRun* rh, CObject*) {
    return compareGlobalInt(cnd, rh, &CValue::equalInt);
}
bool cndSysGlobalValueNeInt(tagEVT cnd, CRun* rh, CObject*) {
    return compareGlobalInt(cnd, rh, &CValue::notEqualInt);
}
// The member names are close: Le passes lowerInt and Lt passes lowerThanInt. Their signatures are
// identical, so a mix-up compiles without complaint.
bool cndSysGlobalValueLeInt(tagEVT cnd, CRun* rh, CObject*) {
    return compareGlobalInt(cnd, rh, &CValue::lowerInt);
}
bool cndSysGlobalValueLtInt(tagEVT cnd, CRun* rh, CObject*) {
    return compareGlobalInt(cnd, rh, &CValue::lowerThanInt);
}
// The same pairing as for the lower tests: Ge passes greaterInt, Gt passes greaterThanInt.
bool cndSysGlobalValueGeInt(tagEVT cnd, CRun* rh, CObject*) {
    return compareGlobalInt(cnd, rh, &CValue::greaterInt);
}
bool cndSysGlobalValueGtInt(tagEVT cnd, CRun* rh, CObject*) {
    return compareGlobalInt(cnd, rh, &CValue::greaterThanInt);
}
// The six double tests repeat the order of the integer ones, at -34 to -39 instead of -28 to -33.
bool cndSysGlobalValueEqDbl(tagEVT cnd, CRun* rh, CObject*) {
    return compareGlobalDouble(cnd, rh, &CValue::equalDouble);
}
bool cndSysGlobalValueNeDbl(tagEVT cnd, CRun* rh, CObject*) {
    return compareGlobalDouble(cnd, rh, &CValue::notEqualDouble);
}
bool cndSysGlobalValueLeDbl(tagEVT cnd, CRun* rh, CObject*) {
    return compareGlobalDouble(cnd, rh, &CValue::lowerDouble);
}
bool cndSysGlobalValueLtDbl(tagEVT cnd, CRun* rh, CObject*) {
    return compareGlobalDouble(cnd, rh, &CValue::lowerThanDouble);
}
bool cndSysGlobalValueGeDbl(tagEVT cnd, CRun* rh, CObject*) {
    return compareGlobalDouble(cnd, rh, &CValue::greaterDouble);
}
bool cndSysGlobalValueGtDbl(tagEVT cnd, CRun* rh, CObject*) {
    return compareGlobalDouble(cnd, rh, &CValue::greaterThanDouble);
}

// a chances out of c: always when a >= c, never when either is below 1, otherwise when a draw
// from 0 to c - 1 falls below a.
bool cndSysChance(tagEVT cnd, CRun* rh, CObject*) {
    const std::optional<eventParam> pa = sysparam::expression(cnd, 0);
    const std::optional<eventParam> pc = sysparam::expression(cnd, 1);
    if (!pa || !pc) return false;
    // Both numbers are held as plain integers, so the second evaluation cannot disturb the first.
    const int32_t a = evaluator(rh).get_EventExpressionInt(*pa);
    const int32_t c = evaluator(rh).get_EventExpressionInt(*pc);
    // This test has to stay first: 0 out of 0 counts as true here, although the next line would
    // reject it.
    if (a >= c) return true;
    if (c < 1 || a < 1) return false;
    const uint16_t r = rh->random(static_cast<uint16_t>(c));
    // For 3 out of 10 the draws 0, 1 and 2 succeed and 3 to 9 fail. a is at least 1 by now, so the
    // unsigned cast keeps its value.
    return static_cast<uint32_t>(a) > r;
}

bool cndSysRunningOnPlatform(tagEVT cnd, CRun* rh, CObject*) {
    // The platform may be given as a number in the parameter's data or as an expression. A missing
    // parameter or another code returns false before negation is considered, so even the negated
    // condition fails.
    const std::optional<eventParam> p = findParam(cnd, 0, 2);
    if (!p) return false;
    int32_t platform = 0;
    if (p->evpCode() == paramcode::PLATFORM)
        platform = p->dataShort(0);
    else if (paramcode::isExpression(p->evpCode()))
        platform = evaluator(rh).get_EventExpressionInt(*p);
    else
        return false;
    // Negation is applied here: platform 4 gives true normally and false when negated, while
    // platform 3 gives false normally and true when negated.
    return (platform == THIS_PLATFORM) != cnd.isNot();
}

// Without an application the answer is false. Only the polled condition table refers to this
// routine.
bool cndSysClipboardHasText(tagEVT, CRun* rh, CObject*) {
    return rh->rhApp && rh->rhApp->cndClipboard();
}

// The global value becomes a copy of the value, type included.
void actSysSetGlobalValue(tagEVT act, CRun* rh) {
    const std::optional<int32_t> index = globalIndexOf(rh, act);
    const std::optional<eventParam> p = sysparam::expression(act, 1);
    if (!index || !p) return;
    // Nothing else is evaluated between reading the value and storing it, so the evaluator's own
    // value can be passed on directly.
    rh->rhApp->setGlobalValueAt(*index, evaluator(rh).get_EventExpressionAnyNoCopy(*p));
}
// The member runs on the global value, which makes it the left operand: 10 with an expression
// giving 3 becomes 7.
void actSysSubGlobalValue(tagEVT act, CRun* rh) {
    changeGlobal(act, rh, &CValue::sub);
}
void actSysAddGlobalValue(tagEVT act, CRun* rh) {
    changeGlobal(act, rh, &CValue::add);
}

// A number gives the empty string.
void actSysSetGlobalString(tagEVT act, CRun* rh) {
    const std::optional<int32_t> index = globalIndexOf(rh, act);
    const std::optional<eventParam> p = sysparam::expression(act, 1);
    if (!index || !p) return;
    rh->rhApp->setGlobalStringAt(*index, evaluator(rh).get_EventExpressionStringNoCopy(*p));
}

// Setting shares the helper with adding and subtracting: forceInt replaces the old value instead
// of combining with it.
void actSysSetGlobalInt(tagEVT act, CRun* rh) {
    changeGlobalInt(act, rh, false, &CValue::forceInt);
}
// In this and the other N forms, true selects the global number computed by an expression.
void actSysSetGlobalIntN(tagEVT act, CRun* rh) {
    changeGlobalInt(act, rh, true, &CValue::forceInt);
}
void actSysSetGlobalDbl(tagEVT act, CRun* rh) {
    changeGlobalDouble(act, rh, false, &CValue::forceDouble);
}
void actSysSetGlobalDblN(tagEVT act, CRun* rh) {
    changeGlobalDouble(act, rh, true, &CValue::forceDouble);
}
void actSysAddGlobalInt(tagEVT act, CRun* rh) {
    changeGlobalInt(act, rh, false, &CValue::addInt);
}
void actSysAddGlobalIntN(tagEVT act, CRun* rh) {
    changeGlobalInt(act, rh, true, &CValue::addInt);
}
void actSysAddGlobalDbl(tagEVT act, CRun* rh) {
    changeGlobalDouble(act, rh, false, &CValue::addDouble);
}
void actSysAddGlobalDblN(tagEVT act, CRun* rh) {
    changeGlobalDouble(act, rh, true, &CValue::addDouble);
}
// The constant is taken away from the global value in place, as in actSysSubGlobalValue but
// without evaluating an operand.
void actSysSubGlobalInt(tagEVT act, CRun* rh) {
    changeGlobalInt(act, rh, false, &CValue::subInt);
}
void actSysSubGlobalIntN(tagEVT act, CRun* rh) {
    changeGlobalInt(act, rh, true, &CValue::subInt);
}
void actSysSubGlobalDbl(tagEVT act, CRun* rh) {
    changeGlobalDouble(act, rh, false, &CValue::subDouble);
}
void actSysSubGlobalDblN(tagEVT act, CRun* rh) {
    changeGlobalDouble(act, rh, true, &CValue::subDouble);
}

// Only the low 16 bits become the seed: 65537 gives 1 and -1 gives 65535. Without a usable
// parameter the current seed stays.
void actSysSetRandomSeed(tagEVT act, CRun* rh) {
    const std::optional<eventParam> p = sysparam::expression(act, 0);
    if (!p) return;
    rh->rh3Graine = static_cast<uint16_t>(evaluator(rh).get_EventExpressionInt(*p));
}

// The application is checked before the expression is evaluated, so without one the expression is
// not run at all.
void actSysSetClipboard(tagEVT act, CRun* rh) {
    const std::optional<eventParam> p = sysparam::expression(act, 0);
    if (!p || !rh->rhApp) return;
    rh->rhApp->setClipboard(evaluator(rh).get_EventExpressionStringNoCopy(*p));
}

// Goes through the same setter as actSysSetClipboard and does nothing when there is no
// application.
void actSysClearClipboard(tagEVT, CRun* rh) {
    if (rh->rhApp) rh->rhApp->setClipboard("");
}

// Action entries 25 and 26 point to these two empty routines, so both numbers can be called
// without changing any state.
void actSysNopA(tagEVT, CRun*) {}
void actSysNopB(tagEVT, CRun*) {}
