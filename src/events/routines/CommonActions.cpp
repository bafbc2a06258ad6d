// The common actions built so far: destruction and the writing of alterable values.
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"

using cndtools::paramAt;

namespace {

constexpr int16_t TYPE_TEXT = 3;
constexpr int16_t CODE_VALUE_INDEX = 53;
// Slots added beyond the index written when the values grow.
constexpr int32_t GROWTH_MARGIN = 10;
// The most alterable values an object may grow to; an index that needs more is treated as a
// reallocation that failed (nothing changes) instead of asking for gigabytes.
constexpr int32_t MAX_VALUES = 1 << 20;

enum class Change { Set, Add, Sub };

// Grows the values so that index (not negative) is inside; false (nothing changed) when that
// cannot be done. The values' size is rvNumberOfValues, read here beside the first values.
bool makeRoomFor(CRVal& rov, int32_t index) {
    if (static_cast<size_t>(index) < rov.rvValues.size()) return true;
    if (index > MAX_VALUES - GROWTH_MARGIN) return false;
    rov.rvValues.resize(static_cast<size_t>(index + GROWTH_MARGIN));
    rov.rvNumberOfValues = index + GROWTH_MARGIN;
    return true;
}

// A lone integer or double constant: its second token is the end or no binary operator.
bool isConstantOperand(tagEXP first) {
    const int32_t code = first.expCode();
    if (code != expcode::LONG_CONST && code != expcode::DOUBLE_CONST) return false;
    const auto second = static_cast<uint32_t>(first.next().expCode());
    return second == 0 || second >= 0x00140000u;
}

void applyValue(CValue& target, const CValue& value, Change change) {
    if (change == Change::Set) target.forceValue(value);
    if (change == Change::Add) target.add(value);
    if (change == Change::Sub) target.sub(value);
}

// The value at index of the action's object after growing the values; null when it has none or
// they cannot grow (nothing changes then).
CValue* valueToChange(CObject& ho, int32_t index) {
    if (index < 0 || !ho.rov || !makeRoomFor(*ho.rov, index)) return nullptr;
    return &ho.rov->rvValues[static_cast<size_t>(index)];
}

// Every pass of the action with one operation on the value at a constant index: in one loop when
// the action is its group's only one, else on the current object of this pass.
template <class Op>
void changeEachObject(tagEVT act, CRun* rh, int32_t index, Op op) {
    auto apply = [index, op](CObject& ho) {
        if (CValue* v = valueToChange(ho, index)) op(*v);
    };
    if (rh->rhEvtProg->runActionPasses(act, apply)) return;
    if (CObject* ho = rh->rhEvtProg->get_ActionObjects(act)) apply(*ho);
}

// A constant index and a lone integer or double constant are the same for every object: they
// are read once and the operation is chosen once.
void changeByConstant(tagEVT act, CRun* rh, int32_t index, tagEXP constant, Change change) {
    if (constant.expCode() == expcode::LONG_CONST) {
        const int32_t n = constant.expLong();
        if (change == Change::Set)
            return changeEachObject(act, rh, index, [n](CValue& v) { v.forceInt(n); });
        if (change == Change::Add)
            return changeEachObject(act, rh, index, [n](CValue& v) { v.addInt(n); });
        return changeEachObject(act, rh, index, [n](CValue& v) { v.subInt(n); });
    }
    const double x = constant.expDouble();
    if (change == Change::Set)
        return changeEachObject(act, rh, index, [x](CValue& v) { v.forceDouble(x); });
    if (change == Change::Add)
        return changeEachObject(act, rh, index, [x](CValue& v) { v.addDouble(x); });
    changeEachObject(act, rh, index, [x](CValue& v) { v.subDouble(x); });
}

void changeAltValue(tagEVT act, CRun* rh, Change change) {
    const eventParam pIndex = paramAt(act, 0);
    const eventParam pValue = paramAt(act, 1);
    const tagEXP first = pValue.firstToken();
    if (pIndex.evpCode() != CODE_VALUE_INDEX && paramcode::isExpression(pValue.evpCode()) &&
        isConstantOperand(first))
        return changeByConstant(act, rh, pIndex.dataShort(0), first, change);
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    const int32_t index = pIndex.evpCode() == CODE_VALUE_INDEX
                              ? rh->evaluator().get_EventExpressionInt(pIndex)
                              : pIndex.dataShort(0);
    CValue* target = valueToChange(*ho, index);
    if (!target) return;
    applyValue(*target, rh->evaluator().get_EventExpressionAnyNoCopy(pValue), change);
}

}  // namespace

// A string object is always queued; any other object once, disappearing first when it shows
// something.
void actObjDestroy(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    if (ho->hoType == TYPE_TEXT) {
        ho->hoFlags |= CObject::HOF_DESTROYED;
        rh->destroy_Add(ho->hoNumber);
        return;
    }
    if (ho->hoFlags & CObject::HOF_DESTROYED) return;
    ho->hoFlags |= CObject::HOF_DESTROYED;
    if (ho->hoOEFlags & (CObject::OEFLAG_ANIMATIONS | CObject::OEFLAG_SPRITE)) {
        rh->init_Disappear(ho);
        return;
    }
    ho->hoCallRoutine = false;
    rh->destroy_Add(ho->hoNumber);
}

void actObjSetAltValue(tagEVT act, CRun* rh) {
    changeAltValue(act, rh, Change::Set);
}
void actObjAddAltValue(tagEVT act, CRun* rh) {
    changeAltValue(act, rh, Change::Add);
}
void actObjSubAltValue(tagEVT act, CRun* rh) {
    changeAltValue(act, rh, Change::Sub);
}
