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

// Grows the values so that index is inside; false (nothing changed) when that cannot be done.
bool makeRoomFor(CRVal& rov, int32_t index) {
    if (index < rov.rvNumberOfValues) return true;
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

void applyConstant(CValue& target, tagEXP constant, Change change) {
    if (constant.expCode() == expcode::LONG_CONST) {
        const int32_t n = constant.expLong();
        if (change == Change::Set) target.forceInt(n);
        if (change == Change::Add) target.addInt(n);
        if (change == Change::Sub) target.subInt(n);
        return;
    }
    const double x = constant.expDouble();
    if (change == Change::Set) target.forceDouble(x);
    if (change == Change::Add) target.addDouble(x);
    if (change == Change::Sub) target.subDouble(x);
}

void applyValue(CValue& target, const CValue& value, Change change) {
    if (change == Change::Set) target.forceValue(value);
    if (change == Change::Add) target.add(value);
    if (change == Change::Sub) target.sub(value);
}

void changeAltValue(tagEVT act, CRun* rh, Change change) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    const eventParam pIndex = paramAt(act, 0);
    const eventParam pValue = paramAt(act, 1);
    const int32_t index = pIndex.evpCode() == CODE_VALUE_INDEX
                              ? rh->evaluator().get_EventExpressionInt(pIndex)
                              : pIndex.dataShort(0);
    if (index < 0 || !ho->rov || !makeRoomFor(*ho->rov, index)) return;
    const tagEXP first = pValue.firstToken();
    if (paramcode::isExpression(pValue.evpCode()) && isConstantOperand(first)) {
        applyConstant(ho->rov->rvValues[static_cast<size_t>(index)], first, change);
        return;
    }
    const CValue& value = rh->evaluator().get_EventExpressionAnyNoCopy(pValue);
    applyValue(ho->rov->rvValues[static_cast<size_t>(index)], value, change);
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
