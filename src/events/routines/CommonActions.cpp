// The common actions on an object's own data: destruction, visibility and flashing, alterable
// values, strings and flags, ink effect, semi-transparency and the alpha and colour
// coefficients. An object without the part an action writes is left unchanged.
#include <algorithm>
#include <array>
#include <string>

#include "base/IntMath.h"
#include "events/EventObjects.h"
#include "events/EventRecords.h"
#include "events/RoutineTables.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "run/CText.h"

using cndtools::paramAt;

namespace {

// Slots added beyond the index written when the values grow.
constexpr int32_t GROWTH_MARGIN = 10;
// The most alterable values (or strings) an object may grow to: every index a 16-bit constant
// can name. An index from an expression that needs more is treated as a reallocation that
// failed (nothing changes) instead of asking for memory by the gigabyte.
constexpr int32_t MAX_VALUES = 0x8000 + GROWTH_MARGIN;
constexpr int32_t MAX_STRINGS = MAX_VALUES;
// Ink effect word: the effect in the low 12 bits, 0x1000 for an RGBA coefficient; ink 1 blends.
constexpr int32_t FLAG_SELECTOR_SET = 1;

enum class Change { Set, Add, Sub };
// The common action numbers of the alterable value actions.
constexpr int16_t ACT_SET_VALUE = 31, ACT_ADD_VALUE = 32, ACT_SUB_VALUE = 33;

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
    // An integer set, the commonest change, without a call.
    if (change == Change::Set && value.getType() == CValue::TYPE_INT)
        return target.forceInt(value.getInt());
    if (change == Change::Set) target.forceValue(value);
    if (change == Change::Add) target.add(value);
    if (change == Change::Sub) target.sub(value);
}

// applyValue with an integer value.
void applyInt(CValue& target, int32_t n, Change change) {
    if (change == Change::Set)
        target.forceInt(n);
    else if (change == Change::Add)
        target.addInt(n);
    else
        target.subInt(n);
}

// applyInt with one integer over the values at `offset` of a batch, the change chosen once.
void applyIntToAll(CValue* const* firsts, size_t count, size_t offset, int32_t n, Change change) {
    switch (change) {
        case Change::Set:
            for (size_t k = 0; k < count; ++k) firsts[k][offset].forceInt(n);
            return;
        case Change::Add:
            for (size_t k = 0; k < count; ++k) firsts[k][offset].addInt(n);
            return;
        case Change::Sub:
            for (size_t k = 0; k < count; ++k) firsts[k][offset].subInt(n);
            return;
    }
}

// An expression of the object it changes, evaluated for a batch of objects of a kept selection
// (the first of each one's values in the column store) and applied at `offset` of each: for the
// batch at once when it runs over integers, else object by object.
void changeBatch(CExpressionEvaluator& ev, CompiledExpression& e,
                 const CompiledExpression::Batch& b, CValue* const* firsts, size_t offset,
                 Change change) {
    std::array<int32_t, CompiledExpression::BATCH> results;
    if (e.evaluateIntBatch(ev, b, results.data())) {
        for (size_t k = 0; k < b.count; ++k) applyInt(firsts[k][offset], results[k], change);
        return;
    }
    for (size_t k = 0; k < b.count; ++k)
        applyValue(firsts[k][offset], e.evaluate(ev, {b.objects[k], b.oiList, firsts[k], b.width}),
                   change);
}

// The value at index of the action's object after growing the values; null when it has none or
// they cannot grow (nothing changes then).
CValue* valueToChange(CObject& ho, int32_t index) {
    if (index < 0 || !ho.rov || !makeRoomFor(*ho.rov, index)) return nullptr;
    return &ho.rov->rvValues[static_cast<size_t>(index)];
}

// Every pass of the action with one operation on the value at a constant index: in one loop when
// the action is its group's only one (down the value column when the conditions' filter left
// the objects), else on the current object of this pass.
template <class Op>
void changeEachObject(tagEVT act, CRun* rh, int32_t index, Op op) {
    auto apply = [index, op](CObject& ho) {
        if (CValue* v = valueToChange(ho, index)) op(*v);
    };
    if (rh->rhEvtProg->changeKeptValues(act, index, op)) return;
    if (rh->rhEvtProg->runActionPasses(act, apply)) return;
    if (CObject* ho = rh->rhEvtProg->get_ActionObjects(act)) apply(*ho);
}

// A constant index and a lone integer or double constant are the same for every object: they
// are read once and the operation is chosen once.
void changeByConstant(tagEVT act, CRun* rh, int32_t index, tagEXP constant, Change change) {
    if (constant.expCode() == expcode::LONG_CONST) {
        const int32_t n = constant.expLong();
        if (change == Change::Set) {
            const CValue::IntImage image = CValue::intImage(n);
            return changeEachObject(act, rh, index, [image](CValue& v) { v.forceIntLike(image); });
        }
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

// The index parameter of the value and string actions: an integer expression with its code, else
// a 16-bit constant.
int32_t indexParam(tagEVT act, CRun* rh, int16_t expressionCode) {
    const eventParam p = paramAt(act, 0);
    if (p.evpCode() == expressionCode) return rh->evaluator().get_EventExpressionInt(p);
    return paramAt(act, 0, 2).dataShort(0);
}

CObject* actionObject(tagEVT act, CRun* rh) {
    return rh->rhEvtProg->get_ActionObjects(act);
}

// Flag (n & 31) of the action's object changed by `change`, the number from the first parameter.
template <class Change>
void changeFlag(tagEVT act, CRun* rh, Change change) {
    CObject* ho = actionObject(act, rh);
    if (!ho) return;
    const int32_t n = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    if (ho->rov) change(ho->rov->rvValueFlags(), int32_t{1} << (n & 31));
}

// After an ink change: the object is redrawn and its sprite takes the new ink.
void redisplayInk(CRun* rh, CObject& ho) {
    if (!ho.roc || !ho.ros) return;
    ho.roc->rcChanged = true;
    if (ho.roc->rcSprite && rh->spriteGen)
        rh->spriteGen->modifSpriteEffect(ho.roc->rcSprite, ho.ros->rsEffect, ho.ros->rsEffectParam,
                                         ho.ros->rsEffectShader);
}

// The action's object with a sprite part, whose ink the ink actions write.
CObject* inkedObject(tagEVT act, CRun* rh) {
    CObject* ho = actionObject(act, rh);
    return ho && ho->ros ? ho : nullptr;
}

// Every pass of the action with a compiled expression at a constant index: one that reads no
// object is evaluated once; one that reads only the action's own object info is evaluated for
// each object with that object, in the same loop. False (nothing done) for any other.
bool changeByCompiled(tagEVT act, CRun* rh, int32_t index, CompiledExpression& e, Change change) {
    CExpressionEvaluator& ev = rh->evaluator();
    CEventProgram& events = *rh->rhEvtProg;
    if (e.objectFree()) {
        const CValue& value = e.evaluate(ev);
        changeEachObject(act, rh, index,
                         [&value, change](CValue& v) { applyValue(v, value, change); });
        return true;
    }
    const int16_t oiList = act.evtOiList();
    if (oiList < 0 || !e.readsOnly(oiList)) return false;
    bool evaluated = false;
    auto apply = [&](CObject& ho) {
        if (CValue* v = valueToChange(ho, index)) {
            applyValue(*v, e.evaluate(ev, &ho, oiList), change);
            evaluated = true;
        }
    };
    if (CObjInfo* oil = events.keptForLoneAction(act, index)) {
        // The objects the conditions kept, down the column store in batches.
        const size_t width = oil->oilValueColumns->width();
        const size_t offset = static_cast<size_t>(index) * CValueColumns::CHUNK;
        events.changeKeptInBatches<CompiledExpression::BATCH>(
            *oil, [&](CObject* const* objects, CValue* const* firsts, size_t n) {
                changeBatch(ev, e, {objects, firsts, n, oiList, width}, firsts, offset, change);
                evaluated = true;
            });
        events.endKeptPasses(*oil, act, 1);
    } else if (!events.runActionPasses(act, apply)) {
        if (CObject* ho = events.get_ActionObjects(act)) apply(*ho);
    }
    // An expression reading an object during actions leaves the request marked as not an
    // action's, as the evaluator's reading does.
    if (evaluated) events.rh2EnablePick = false;
    return true;
}

void changeAltValue(tagEVT act, CRun* rh, Change change) {
    const eventParam pIndex = paramAt(act, 0);
    const eventParam pValue = paramAt(act, 1);
    const tagEXP first = pValue.firstToken();
    if (pIndex.evpCode() != paramcode::VALUE_INDEX && paramcode::isExpression(pValue.evpCode()) &&
        isConstantOperand(first)) {
        changeByConstant(act, rh, pIndex.dataShort(0), first, change);
        // Values alone changed: no object moved.
        rh->rhEvtProg->markStillAction(act);
        return;
    }
    if (pIndex.evpCode() != paramcode::VALUE_INDEX)
        if (CompiledExpression* e = rh->rhEvtProg->compiledExpression(pValue))
            if (changeByCompiled(act, rh, pIndex.dataShort(0), *e, change)) return;
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    const int32_t index = pIndex.evpCode() == paramcode::VALUE_INDEX
                              ? rh->evaluator().get_EventExpressionInt(pIndex)
                              : pIndex.dataShort(0);
    CValue* target = valueToChange(*ho, index);
    if (!target) return;
    applyValue(*target, rh->evaluator().get_EventExpressionAnyNoCopy(pValue), change);
}

// One action of a run of value actions over one selection: its change, the place of its value
// in a column chunk, and the value it changes by: fixed for every object (a constant, or an
// expression reading no object, evaluated once) or an expression of the object changed.
struct ValueStep {
    Change change = Change::Set;
    size_t offset = 0;
    CValue constant;
    CompiledExpression* expression = nullptr;
    const CValue* fixed = nullptr;
};

// The actions of a run evaluated and applied together; a longer run goes over the objects again
// for each further chunk (the same result: see changeValuesTogether).
constexpr int RUN_CHUNK = 8;

// One action whose value is fixed for every object, over each object of a kept selection that
// has values; an integer's change is chosen once.
void changeKeptBy(CEventProgram& events, CObjInfo& oil, const ValueStep& step) {
    const size_t offset = step.offset;
    if (step.fixed->getType() != CValue::TYPE_INT) {
        const CValue& value = *step.fixed;
        const Change change = step.change;
        events.changeEachKept(
            oil, [&](CObject*, CValue* first) { applyValue(first[offset], value, change); });
        return;
    }
    const int32_t n = step.fixed->getInt();
    switch (step.change) {
        case Change::Set:
            return events.changeEachKept(
                oil, [offset, n](CObject*, CValue* first) { first[offset].forceInt(n); });
        case Change::Add:
            return events.changeEachKept(
                oil, [offset, n](CObject*, CValue* first) { first[offset].addInt(n); });
        case Change::Sub:
            return events.changeEachKept(
                oil, [offset, n](CObject*, CValue* first) { first[offset].subInt(n); });
    }
}

bool isValueAction(tagEVT act, Change& change) {
    if (!hasCommonRoutines(act.evtType())) return false;
    const int16_t n = act.evtNum();
    if (n < ACT_SET_VALUE || n > ACT_SUB_VALUE) return false;
    change = n == ACT_SET_VALUE ? Change::Set : n == ACT_ADD_VALUE ? Change::Add : Change::Sub;
    return true;
}

// The step of an action of a run on the kept selection of `oil` (null: found from the first
// action): false when the action is not a value action at a constant index on that selection
// with a constant or compiled value that reads no object but the one it changes. Nothing is
// evaluated.
bool stepOf(tagEVT act, CEventProgram& events, int16_t oiList, CObjInfo*& oil, ValueStep& step) {
    if (act.evtOiList() != oiList ||
        (act.evtFlags() & (tagEVT::ACTFLAGS_SKIP | tagEVT::ACTFLAGS_BAD)) ||
        !isValueAction(act, step.change))
        return false;
    const eventParam pIndex = paramAt(act, 0);
    const eventParam pValue = paramAt(act, 1);
    if (pIndex.evpCode() == paramcode::VALUE_INDEX) return false;
    const int32_t index = pIndex.dataShort(0);
    CObjInfo* found = events.keptValueColumns(oiList, index);
    if (!found || (oil && found != oil)) return false;
    oil = found;
    step.offset = static_cast<size_t>(index) * CValueColumns::CHUNK;
    step.expression = nullptr;
    const tagEXP first = pValue.firstToken();
    if (paramcode::isExpression(pValue.evpCode()) && isConstantOperand(first)) {
        step.constant = first.expCode() == expcode::LONG_CONST ? CValue(first.expLong())
                                                               : CValue(first.expDouble());
        step.fixed = &step.constant;
        return true;
    }
    step.expression = events.compiledExpression(pValue);
    step.fixed = nullptr;
    return step.expression && (step.expression->objectFree() || step.expression->readsOnly(oiList));
}

}  // namespace

// Each action of the run changes one value of the object it reaches and reads no object but
// that one, so an object's values end the same whatever the other objects went through: the
// order of the passes (each object, every action in turn) and the order of a loop per object
// over the chunks of actions give the same values. A value read by a later action is the one
// the earlier actions wrote on the same object, as in the passes.
bool changeValuesTogether(tagEVT first, int count, CRun* rh) {
    if (count < 2 || !rh || !rh->rhEvtProg) return false;
    CEventProgram& events = *rh->rhEvtProg;
    const int16_t oiList = first.evtOiList();
    if (oiList < 0) return false;
    CObjInfo* oil = nullptr;
    ValueStep step;
    tagEVT act = first;
    for (int i = 0; i < count; ++i, act = act.next())
        if (!stepOf(act, events, oiList, oil, step)) return false;
    CExpressionEvaluator& ev = rh->evaluator();
    std::array<ValueStep, RUN_CHUNK> steps;
    act = first;
    bool lastReadsObject = false;
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, RUN_CHUNK);
        for (int i = 0; i < n; ++i, act = act.next()) {
            ValueStep& s = steps[static_cast<size_t>(i)];
            stepOf(act, events, oiList, oil, s);
            act.setEvtFlags(act.evtFlags() & ~tagEVT::ACTFLAGS_REPEAT);
            if (s.expression && s.expression->objectFree()) s.fixed = &s.expression->evaluate(ev);
        }
        const ValueStep* const begin = steps.data();
        const ValueStep* const end = begin + n;
        const size_t width = oil->oilValueColumns->width();
        done += n;
        lastReadsObject = !steps[static_cast<size_t>(n - 1)].fixed;
        // Values fixed for every object: each action goes down the selection in turn, which
        // leaves each object's values as the actions in turn on each object leave them.
        if (std::all_of(begin, end, [](const ValueStep& s) { return s.fixed != nullptr; })) {
            for (const ValueStep* s = begin; s != end; ++s) changeKeptBy(events, *oil, *s);
            continue;
        }
        // Each batch of objects takes the actions in turn.
        events.changeKeptInBatches<CompiledExpression::BATCH>(
            *oil, [&](CObject* const* objects, CValue* const* firsts, size_t count) {
                for (const ValueStep* s = begin; s != end; ++s) {
                    if (s->expression && !s->fixed) {
                        changeBatch(ev, *s->expression, {objects, firsts, count, oiList, width},
                                    firsts, s->offset, s->change);
                        continue;
                    }
                    if (s->fixed->getType() == CValue::TYPE_INT) {
                        applyIntToAll(firsts, count, s->offset, s->fixed->getInt(), s->change);
                        continue;
                    }
                    for (size_t k = 0; k < count; ++k)
                        applyValue(firsts[k][s->offset], *s->fixed, s->change);
                }
            });
    }
    events.endKeptPasses(*oil, first, count);
    // The last pass's last action read its object when that object has values (an expression
    // reading an object during actions leaves the request marked as not an action's).
    const auto kept = static_cast<size_t>(oil->oilNumOfSelected);
    if (lastReadsObject && oil->oilInstanceColumnValues[oil->oilKeptScratch[kept - 1]])
        events.rh2EnablePick = false;
    return true;
}

// A string is hidden or queued as its own destroy action does; any other object is queued once,
// disappearing first when it shows something.
void actObjDestroy(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    if (ho->hoType == objtype::TEXT) {
        if (auto* text = dynamic_cast<CText*>(ho)) text->destroyOrHide(rh);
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

int32_t swapRedBlue(int32_t c) {
    const auto u = static_cast<uint32_t>(c);
    return static_cast<int32_t>((u & 0x00FF00u) | ((u & 0xFFu) << 16) | ((u >> 16) & 0xFFu));
}

bool setAltStringCount(CRVal& rov, int32_t n) {
    if (n == rov.rvNumberOfStrings && static_cast<size_t>(n) == rov.rvStrings.size()) return true;
    if (n < 0 || n > MAX_STRINGS) return false;
    rov.rvStrings.resize(static_cast<size_t>(n));
    rov.rvNumberOfStrings = n;
    return true;
}

// Only selector 1 does something: the flag takes the value's truth.
void actObjSetFlagFromExpr(tagEVT act, CRun* rh) {
    CObject* ho = actionObject(act, rh);
    if (!ho || paramAt(act, 0, 2).dataShort(0) != FLAG_SELECTOR_SET) return;
    CExpressionEvaluator& ev = rh->evaluator();
    const int32_t n = ev.get_EventExpressionInt(paramAt(act, 1));
    const int32_t value = ev.get_EventExpressionInt(paramAt(act, 2));
    if (!ho->rov) return;
    const int32_t bit = int32_t{1} << (n & 31);
    ho->rov->rvValueFlags() &= ~bit;
    if (value != 0) ho->rov->rvValueFlags() |= bit;
}

void actObjHide(tagEVT act, CRun* rh) {
    CObject* ho = actionObject(act, rh);
    if (!ho || !ho->ros) return;
    ho->ros->obHide();
    ho->ros->rsFlags &= ~CRSpr::RSFLAG_VISIBLE;
    ho->ros->rsFlash = 0;
}

// The sprite shows only while its layer is shown; the object becomes visible with the layer.
void actObjShow(tagEVT act, CRun* rh) {
    CObject* ho = actionObject(act, rh);
    if (!ho || !ho->ros) return;
    ho->ros->rsFlags |= CRSpr::RSFLAG_VISIBLE;
    ho->ros->obShow();
    ho->ros->rsFlash = 0;
}

// Hidden at once, shown after the interval (milliseconds), and so on.
void actObjFlash(tagEVT act, CRun* rh) {
    CObject* ho = actionObject(act, rh);
    if (!ho || !ho->ros) return;
    const eventParam p = paramAt(act, 0);
    const int32_t interval = p.evpCode() == paramcode::TIMER
                                 ? paramAt(act, 0, 4).dataInt(0)
                                 : rh->evaluator().get_EventExpressionInt(p);
    ho->ros->obHide();
    ho->ros->rsFlags &= ~CRSpr::RSFLAG_VISIBLE;
    ho->ros->rsFlash = interval;
    ho->ros->rsFlashCpt = interval;
}

// The slot of the third parameter counts up through the passes of the action loop, also for
// objects whose value cannot be written.
void actObjSpreadValue(tagEVT act, CRun* rh) {
    CObject* ho = actionObject(act, rh);
    if (!ho) return;
    eventParam slot = paramAt(act, 2, 4);
    if (rh->rhEvtProg->rh2ActionLoopCount == 0)
        slot.setDataInt(0, rh->evaluator().get_EventExpressionInt(paramAt(act, 1)));
    else
        slot.setDataInt(0, intmath::wrapAdd(slot.dataInt(0), 1));
    if (CValue* v = valueToChange(*ho, indexParam(act, rh, paramcode::VALUE_INDEX)))
        v->forceInt(slot.dataInt(0));
}

void actObjSetFlagOn(tagEVT act, CRun* rh) {
    changeFlag(act, rh, [](int32_t& flags, int32_t bit) { flags |= bit; });
}
void actObjSetFlagOff(tagEVT act, CRun* rh) {
    changeFlag(act, rh, [](int32_t& flags, int32_t bit) { flags &= ~bit; });
}
void actObjToggleFlag(tagEVT act, CRun* rh) {
    changeFlag(act, rh, [](int32_t& flags, int32_t bit) { flags ^= bit; });
}

// The ink effect of the parameter in the low half; its coefficient is kept for a plain blend
// only.
void actObjSetInkEffect(tagEVT act, CRun* rh) {
    CObject* ho = inkedObject(act, rh);
    if (!ho) return;
    const eventParam p = paramAt(act, 0, 4);
    CRSpr& s = *ho->ros;
    s.rsEffect = static_cast<int32_t>((static_cast<uint32_t>(s.rsEffect) & 0xFFFF0000u) |
                                      static_cast<uint16_t>(p.dataShort(0)));
    s.rsEffectParam = s.rsEffect == kInkBlend ? p.dataShort(2) : 0;
    redisplayInk(rh, *ho);
}

void actObjSetSemiTransparency(tagEVT act, CRun* rh) {
    CObject* ho = inkedObject(act, rh);
    if (!ho) return;
    const int64_t v = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    CRSpr& s = *ho->ros;
    if (s.rsEffect & kInkRGBACoeff) {
        s.rsEffect = (s.rsEffect & kInkEffectMask) | kInkRGBACoeff;
        const auto alpha = static_cast<uint32_t>(std::clamp<int64_t>(255 - 2 * v, 0, 255));
        s.rsEffectParam = static_cast<int32_t>(
            (static_cast<uint32_t>(s.rsEffectParam) & 0xFFFFFFu) | (alpha << 24));
    } else {
        s.rsEffect =
            static_cast<int32_t>((static_cast<uint32_t>(s.rsEffect) & 0xFFFF0000u) | kInkBlend);
        s.rsEffectParam = static_cast<int32_t>(std::clamp<int64_t>(v, 0, 128));
    }
    redisplayInk(rh, *ho);
}

void actObjSetAltString(tagEVT act, CRun* rh) {
    CObject* ho = actionObject(act, rh);
    if (!ho) return;
    const int32_t index = indexParam(act, rh, paramcode::STRING_INDEX);
    if (index < 0 || !ho->rov) return;
    CRVal& rov = *ho->rov;
    if (index >= rov.rvNumberOfStrings && !setAltStringCount(rov, index + GROWTH_MARGIN)) return;
    rov.setString(index, rh->evaluator().get_EventExpressionString(paramAt(act, 1)));
}

void actObjSetAlphaCoef(tagEVT act, CRun* rh) {
    CObject* ho = inkedObject(act, rh);
    if (!ho) return;
    const int64_t v = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    CRSpr& s = *ho->ros;
    const auto alpha = static_cast<uint32_t>(std::clamp<int64_t>(255 - v, 0, 255));
    const uint32_t colour = (s.rsEffect & kInkRGBACoeff)
                                ? static_cast<uint32_t>(s.rsEffectParam) & 0xFFFFFFu
                                : 0xFFFFFFu;
    s.rsEffect = (s.rsEffect & kInkEffectMask) | kInkRGBACoeff;
    s.rsEffectParam = static_cast<int32_t>((alpha << 24) | colour);
    redisplayInk(rh, *ho);
}

// A blend coefficient already set becomes the alpha (masked to 8 bits, as a coefficient outside
// 0 to 128 would leave the byte).
void actObjSetRgbCoef(tagEVT act, CRun* rh) {
    CObject* ho = inkedObject(act, rh);
    if (!ho) return;
    const int32_t c = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    CRSpr& s = *ho->ros;
    uint32_t alpha = 0;
    if (s.rsEffect & kInkRGBACoeff)
        alpha = static_cast<uint32_t>(s.rsEffectParam) >> 24;
    else if (s.rsEffectParam == -1)
        alpha = 0xFF;
    else
        alpha = static_cast<uint32_t>(255 - 2 * int64_t{s.rsEffectParam}) & 0xFFu;
    s.rsEffect = (s.rsEffect & kInkEffectMask) | kInkRGBACoeff;
    s.rsEffectParam =
        static_cast<int32_t>((alpha << 24) | static_cast<uint32_t>(swapRedBlue(c & 0xFFFFFF)));
    redisplayInk(rh, *ho);
}
