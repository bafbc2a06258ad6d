// The common conditions that compare a property of each selected object: the compare drivers
// and their properties, alterable values, strings and flags, and the object filter.
#include <array>

#include "app/CLOList.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "events/ColumnTest.h"
#include "events/EventRecords.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"

using namespace cndtools;

namespace {

// The numbers of the common conditions a run of column tests takes.
constexpr int16_t CND_COMPARE_Y = -16, CND_COMPARE_X = -17, CND_FLAG_OFF = -24, CND_FLAG_ON = -25,
                  CND_COMPARE_VALUE = -27, CND_COMPARE_VALUE_CONST = -42,
                  CND_COMPARE_VALUE_CONST_2 = -43;

bool isComparisonCode(int16_t code) {
    return code >= 0 && code <= 5;
}

// An alterable index: the integer expression of a parameter of the given code, else the
// parameter's 16-bit constant.
int32_t readIndex(eventParam param, CRun* rh, int16_t expressionCode) {
    if (param.evpCode() == expressionCode) return rh->evaluator().get_EventExpressionInt(param);
    return param.dataShort(0);
}

int32_t speedOf(const CObject& ho) {
    return ho.roc ? ho.roc->rcSpeed : 0;
}
int32_t yOf(const CObject& ho) {
    return ho.getY();
}
int32_t xOf(const CObject& ho) {
    return ho.getX();
}
// The current movement's; 0 for an object without one.
int32_t accOf(const CObject& ho) {
    return ho.rom && ho.rom->rmMovement ? ho.rom->rmMovement->getAcc() : 0;
}
int32_t decOf(const CObject& ho) {
    return ho.rom && ho.rom->rmMovement ? ho.rom->rmMovement->getDec() : 0;
}
int32_t animFrameOf(const CObject& ho) {
    return ho.roa ? ho.roa->raAnimFrame : 0;
}
int32_t fixedValueOf(const CObject& ho) {
    return ho.fixedValue();
}
int32_t layerOf(const CObject& ho) {
    return ho.hoLayer + 1;
}

// The value a filter test reads: a global value, the object's alterable value, or integer 0.
const CValue& filterOperand(CObject& ho, int32_t index, bool global) {
    if (!global) return ho.rov->getValue(index);
    if (ho.hoAdRunHeader && ho.hoAdRunHeader->rhApp)
        return ho.hoAdRunHeader->rhApp->getGlobalValueAt(index);
    return ho.rov->getValue(-1);
}

bool testFilter(const uint8_t* filter, CObject& ho, bool allowGlobals) {
    if (!ho.rov) return false;
    const auto flags = evbytes::get<uint32_t>(filter);
    const auto mask = evbytes::get<uint32_t>(filter + 4);
    const auto wanted = evbytes::get<uint32_t>(filter + 8);
    if (mask != 0 && (static_cast<uint32_t>(ho.rov->rvValueFlags()) & mask) != wanted) return false;
    for (int k = 0; k < 4; ++k) {
        const uint32_t test = flags >> (4 * k);
        if (!(test & 1)) return true;
        const uint8_t* t = filter + 12 + 16 * k;
        const int16_t code = evbytes::get<int16_t>(t + 4);
        if (code < 0 || code > 5) return false;
        const CValue& v = filterOperand(ho, evbytes::get<int32_t>(t), allowGlobals && (test & 2));
        const bool pass = (test & 4) ? compareValueDouble(v, evbytes::get<double>(t + 8), code)
                                     : compareValueInt(v, evbytes::get<int32_t>(t + 8), code);
        if (!pass) return false;
    }
    return true;
}

// Keeps the objects whose alterable value at index compares true with n by the comparison code
// (a negative index and an object without values remove the object). The loop is made once per
// code, with integer values compared directly.
template <int16_t Code>
bool keepAltValuesInt(CRun* rh, int16_t oiList, int32_t index, int32_t n) {
    return rh->rhEvtProg->filterSelectedValueAt(oiList, index, [n](const CValue& v) {
        if (v.getType() == CValue::TYPE_INT) return compareByCode(v.getInt(), n, Code);
        return compareValueInt(v, n, Code);
    });
}

bool compareAltValuesInt(CRun* rh, int16_t oiList, int32_t index, int32_t n, int16_t code) {
    using Keep = bool (*)(CRun*, int16_t, int32_t, int32_t);
    static constexpr std::array<Keep, 6> byCode{keepAltValuesInt<0>, keepAltValuesInt<1>,
                                                keepAltValuesInt<2>, keepAltValuesInt<3>,
                                                keepAltValuesInt<4>, keepAltValuesInt<5>};
    if (index < 0 || code < 0 || code > 5)
        return rh->rhEvtProg->filterSelected(oiList, [](CObject&) { return false; });
    return byCode[static_cast<size_t>(code)](rh, oiList, index, n);
}

bool compareAltValuesDouble(CRun* rh, int16_t oiList, int32_t index, double x, int16_t code) {
    if (index < 0) return rh->rhEvtProg->filterSelected(oiList, [](CObject&) { return false; });
    return rh->rhEvtProg->filterSelectedValueAt(
        oiList, index, [x, code](const CValue& v) { return compareValueDouble(v, x, code); });
}

// The alterable value at a constant index of each object against one value of any type.
bool compareAltValuesWith(CRun* rh, int16_t oiList, int32_t index, const CValue& value,
                          int16_t code) {
    if (value.getType() == CValue::TYPE_INT)
        return compareAltValuesInt(rh, oiList, index, value.getInt(), code);
    if (value.getType() == CValue::TYPE_DOUBLE)
        return compareAltValuesDouble(rh, oiList, index, value.getDouble(), code);
    if (index < 0) return rh->rhEvtProg->filterSelected(oiList, [](CObject&) { return false; });
    return rh->rhEvtProg->filterSelectedValueAt(oiList, index, [&](const CValue& v) {
        return CExpressionEvaluator::compareValues(v, value, code);
    });
}

// Two values compared by the code; two integers without a call.
template <int16_t Code>
bool compareAny(const CValue& v, const CValue& w) {
    if (v.getType() == CValue::TYPE_INT && w.getType() == CValue::TYPE_INT)
        return compareByCode(v.getInt(), w.getInt(), Code);
    return CExpressionEvaluator::compareValues(v, w, Code);
}

// The alterable value at a constant index of each object against an expression that reads the
// object the condition's expressions read: the head of the selection, which is the object
// tested until one is kept, then the first one kept. The expression reads nothing else, so its
// value for the head is taken once; until then it is evaluated for each object tested, its
// values read from the object info's columns beside the object's own. Down the columns, the
// objects after the head are compared with a number in the pass of a run of conditions (a
// string by each object's compare).
template <int16_t Code>
bool keepAltValuesWithOwn(CRun* rh, int16_t oiList, int32_t index, CompiledExpression& e) {
    CExpressionEvaluator& ev = rh->evaluator();
    CEventProgram& events = *rh->rhEvtProg;
    const size_t width = columnWidth(rh, oiList);
    const CValue* headValue = nullptr;
    auto test = [&](const CValue& v, const CompiledExpression::Subject& subject) {
        const CValue& value = e.evaluate(ev, subject);
        const bool keep = compareAny<Code>(v, value);
        if (keep) headValue = &value;
        return keep;
    };
    auto keepObject = [&](CObject& ho) {
        if (index < 0 || !ho.rov) return false;
        const CValue& v = ho.rov->getValue(index);
        return headValue ? compareAny<Code>(v, *headValue) : test(v, {&ho, oiList});
    };
    const size_t offset = index < 0 ? 0 : static_cast<size_t>(index) * CValueColumns::CHUNK;
    auto afterHead = [offset, index, &headValue, &events](CObjInfo& dense) {
        const CValue* head = headValue;
        // A value compares with an integer or a double as it compares with a value holding it.
        ColumnTest number;
        number.kind = head->getType() == CValue::TYPE_INT ? ColumnTest::Kind::ValueInt
                                                          : ColumnTest::Kind::ValueDouble;
        number.code = Code;
        number.index = index;
        const bool isNumber = head->getType() != CValue::TYPE_STRING;
        number.n = isNumber ? head->getInt() : 0;
        number.x = isNumber ? head->getDouble() : 0;
        auto byCompare =
            keepEachInColumns(dense, [offset, head](CObject*, const CValue* first, const int32_t*) {
                return first && CExpressionEvaluator::compareValues(first[offset], *head, Code);
            });
        return [&events, &dense, number, isNumber, byCompare](const uint32_t* in, size_t base,
                                                              size_t count, uint32_t* out) {
            return isNumber ? events.keepByColumnTest(dense, number, in, base, count, out)
                            : byCompare(in, base, count, out);
        };
    };
    return events.filterColumnsFromHead(
        oiList, index,
        [&](CObject* ho, const CValue* first, const int32_t*) {
            return first && test(first[offset], {ho, oiList, first, width});
        },
        afterHead, keepObject, [&] { return events.filterSelected(oiList, keepObject); });
}

bool compareAltValuesWithOwn(CRun* rh, int16_t oiList, int32_t index, CompiledExpression& e,
                             int16_t code) {
    using Keep = bool (*)(CRun*, int16_t, int32_t, CompiledExpression&);
    static constexpr std::array<Keep, 6> byCode{keepAltValuesWithOwn<0>, keepAltValuesWithOwn<1>,
                                                keepAltValuesWithOwn<2>, keepAltValuesWithOwn<3>,
                                                keepAltValuesWithOwn<4>, keepAltValuesWithOwn<5>};
    if (code < 0 || code > 5)
        return rh->rhEvtProg->filterSelected(oiList, [](CObject&) { return false; });
    return byCode[static_cast<size_t>(code)](rh, oiList, index, e);
}

// Keeps the objects whose flag (number & 31) is `on`; an object without values has every flag
// off. Over a whole or kept selection the flags are read down the store's flags column.
bool keepFlag(CRun* rh, int16_t oiList, int32_t number, bool on) {
    const uint32_t bit = 1u << (number & 31);
    auto byValues = [bit, on](const CRVal* values) {
        return (values && (static_cast<uint32_t>(values->rvValueFlags()) & bit) != 0) == on;
    };
    CEventProgram& events = *rh->rhEvtProg;
    return events.filterColumns(
        oiList, 0,
        [bit, on](CObject*, const CValue*, const int32_t* flags) {
            return (flags && (static_cast<uint32_t>(*flags) & bit) != 0) == on;
        },
        [&byValues](CObject& ho) { return byValues(ho.rov.get()); },
        [&] { return events.filterSelectedValues(oiList, byValues); });
}

// X or Y of each object against a value, by the comparison code. The position is read from the
// object's level position and its layer's shift: the position on a layer is the level position
// moved by the layer's scroll, the same for every object of the layer, so the shift is taken
// once per layer from the first object on it.
template <bool Vertical, int16_t Code>
bool keepPositions(CRun* rh, int16_t oiList, int32_t n) {
    constexpr size_t LAYERS = 8;
    std::array<int64_t, LAYERS> shift{};
    std::array<bool, LAYERS> known{};
    return rh->rhEvtProg->filterSelected(oiList, [&](CObject& ho) {
        const int32_t level = Vertical ? ho.hoY : ho.hoX;
        const auto layer = static_cast<size_t>(ho.hoLayer);
        if (ho.hoLayer < 0 || layer >= LAYERS)
            return compareByCode(Vertical ? ho.getY() : ho.getX(), n, Code);
        if (!known[layer]) {
            shift[layer] = int64_t{Vertical ? ho.getY() : ho.getX()} - level;
            known[layer] = true;
        }
        return compareByCode(static_cast<int32_t>(level + shift[layer]), n, Code);
    });
}

// X or Y of each object against an expression: one that reads no object is evaluated once and
// compared in one loop made for each code; any other is evaluated for each object.
template <bool Vertical>
bool comparePosition(tagEVT cnd, CRun* rh) {
    const eventParam p = paramAt(cnd, 0);
    CompiledExpression* e = objectFreeExpression(rh, p);
    const int16_t code = p.comparison();
    if (!e || code < 0 || code > 5) return compareObjectsInt(cnd, rh, Vertical ? yOf : xOf);
    using Keep = bool (*)(CRun*, int16_t, int32_t);
    static constexpr std::array<Keep, 6> byCode{
        keepPositions<Vertical, 0>, keepPositions<Vertical, 1>, keepPositions<Vertical, 2>,
        keepPositions<Vertical, 3>, keepPositions<Vertical, 4>, keepPositions<Vertical, 5>};
    return byCode[static_cast<size_t>(code)](rh, cnd.evtOiList(),
                                             e->evaluate(rh->evaluator()).getInt());
}

}  // namespace

bool compareObjectsInt(tagEVT cnd, CRun* rh, IntProperty property) {
    const eventParam p = paramAt(cnd, 0);
    if (CompiledExpression* e = objectFreeExpression(rh, p)) {
        const int32_t n = e->evaluate(rh->evaluator()).getInt();
        const int16_t code = p.comparison();
        return rh->rhEvtProg->filterSelected(
            cnd.evtOiList(), [&](CObject& ho) { return compareByCode(property(ho), n, code); });
    }
    IntOperand operand(p, rh, evaluatedOnce(cnd));
    return filterSelection(rh, cnd.evtOiList(), [&](CObject& ho) {
        return compareByCode(property(ho), operand.next(), p.comparison());
    });
}

bool compareObjectsDouble(tagEVT cnd, CRun* rh, DoubleProperty property) {
    const eventParam p = paramAt(cnd, 0);
    if (CompiledExpression* e = objectFreeExpression(rh, p)) {
        const double x = e->evaluate(rh->evaluator()).getDouble();
        const int16_t code = p.comparison();
        return rh->rhEvtProg->filterSelected(
            cnd.evtOiList(), [&](CObject& ho) { return compareByCode(property(ho), x, code); });
    }
    DoubleOperand operand(p, rh, evaluatedOnce(cnd));
    return filterSelection(rh, cnd.evtOiList(), [&](CObject& ho) {
        return compareByCode(property(ho), operand.next(), p.comparison());
    });
}

bool testObjectFilter(const uint8_t* filter, CObject& ho) {
    return testFilter(filter, ho, true);
}
bool testObjectFilterB(const uint8_t* filter, CObject& ho) {
    return testFilter(filter, ho, false);
}

bool cndObjCompareAnimFrame(tagEVT cnd, CRun* rh, CObject*) {
    return compareObjectsInt(cnd, rh, animFrameOf);
}
bool cndObjCompareSpeed(tagEVT cnd, CRun* rh, CObject*) {
    return compareObjectsInt(cnd, rh, speedOf);
}
bool cndObjCompareY(tagEVT cnd, CRun* rh, CObject*) {
    return comparePosition<true>(cnd, rh);
}
bool cndObjCompareX(tagEVT cnd, CRun* rh, CObject*) {
    return comparePosition<false>(cnd, rh);
}
bool cndObjCompareDec(tagEVT cnd, CRun* rh, CObject*) {
    return compareObjectsInt(cnd, rh, decOf);
}
bool cndObjCompareAcc(tagEVT cnd, CRun* rh, CObject*) {
    return compareObjectsInt(cnd, rh, accOf);
}
bool cndObjCompareFixedValue(tagEVT cnd, CRun* rh, CObject*) {
    return compareObjectsInt(cnd, rh, fixedValueOf);
}
bool cndObjCompareLayer(tagEVT cnd, CRun* rh, CObject*) {
    return compareObjectsInt(cnd, rh, layerOf);
}
bool cndObjCompareLOValue(tagEVT cnd, CRun* rh, CObject*) {
    return compareObjectsInt(cnd, rh, levelObjectValueOf);
}

bool cndObjCompareAltValue(tagEVT cnd, CRun* rh, CObject*) {
    const eventParam pIndex = paramAt(cnd, 0);
    const eventParam pValue = paramAt(cnd, 1);
    CExpressionEvaluator& ev = rh->evaluator();
    const int16_t code = pValue.comparison();
    // A constant index and a lone constant give every object the same operands, with or
    // without evaluate-once: they are read once and the comparison is chosen once.
    double constant = 0;
    if (pIndex.evpCode() != paramcode::VALUE_INDEX && readLoneConstant(pValue, ev, constant)) {
        const int32_t index = pIndex.dataShort(0);
        if (pValue.firstToken().expCode() == expcode::LONG_CONST)
            return compareAltValuesInt(rh, cnd.evtOiList(), index, pValue.firstToken().expLong(),
                                       code);
        return compareAltValuesDouble(rh, cnd.evtOiList(), index, constant, code);
    }
    // A compiled expression that reads no object is one value for every object; one that reads
    // only the condition's own object info is evaluated for each object in the same loop.
    const int16_t oiList = cnd.evtOiList();
    CompiledExpression* e = pIndex.evpCode() != paramcode::VALUE_INDEX
                                ? rh->rhEvtProg->compiledExpression(pValue)
                                : nullptr;
    if (e && e->objectFree())
        return compareAltValuesWith(rh, oiList, pIndex.dataShort(0), e->evaluate(ev), code);
    // Evaluated once, such an expression reads the head the selection starts with: the
    // evaluator's pass below does that.
    if (e && oiList >= 0 && !evaluatedOnce(cnd) && e->readsOnly(oiList))
        return compareAltValuesWithOwn(rh, oiList, pIndex.dataShort(0), *e, code);
    if (!rh->rhEvtProg->evt_FirstObject(cnd.evtOiList())) return false;
    if (evaluatedOnce(cnd)) {
        const int32_t index = readIndex(pIndex, rh, paramcode::VALUE_INDEX);
        const CValue& value = ev.get_EventExpressionAnyNoCopy(pValue);
        return filterSelection(rh, cnd.evtOiList(), [&](CObject& ho) {
            return index >= 0 && ho.rov &&
                   CExpressionEvaluator::compareValues(ho.rov->getValue(index), value, code);
        });
    }
    return filterSelection(rh, cnd.evtOiList(), [&](CObject& ho) {
        const int32_t index = readIndex(pIndex, rh, paramcode::VALUE_INDEX);
        if (index < 0 || !ho.rov) return false;
        const CValue& value = ev.get_EventExpressionAnyNoCopy(pValue);
        return CExpressionEvaluator::compareValues(ho.rov->getValue(index), value, code);
    });
}

// The second parameter holds one constant token: an integer, or a double for any other code.
bool cndObjCompareAltValueConst(tagEVT cnd, CRun* rh, CObject*) {
    const eventParam pIndex = paramAt(cnd, 0);
    const eventParam pValue = paramAt(cnd, 1);
    const int32_t index = pIndex.dataShort(0);
    const int16_t code = pValue.comparison();
    const tagEXP constant = pValue.firstToken();
    if (constant.expCode() == expcode::LONG_CONST)
        return compareAltValuesInt(rh, cnd.evtOiList(), index, constant.expLong(), code);
    return compareAltValuesDouble(rh, cnd.evtOiList(), index, constant.expDouble(), code);
}

bool cndObjCompareAltString(tagEVT cnd, CRun* rh, CObject*) {
    const eventParam pIndex = paramAt(cnd, 0);
    const eventParam pValue = paramAt(cnd, 1);
    CExpressionEvaluator& ev = rh->evaluator();
    const int16_t code = pValue.comparison();
    if (!rh->rhEvtProg->evt_FirstObject(cnd.evtOiList())) return false;
    auto hasString = [](const CObject& ho, int32_t index) {
        return index >= 0 && ho.rov && index < ho.rov->rvNumberOfStrings;
    };
    if (evaluatedOnce(cnd)) {
        const int32_t index = readIndex(pIndex, rh, paramcode::STRING_INDEX);
        const CValue& value = ev.get_EventExpressionAnyNoCopy(pValue);
        return filterSelection(rh, cnd.evtOiList(), [&](CObject& ho) {
            return hasString(ho, index) && compareText(ho.rov->getString(index), value, code);
        });
    }
    return filterSelection(rh, cnd.evtOiList(), [&](CObject& ho) {
        const int32_t index = readIndex(pIndex, rh, paramcode::STRING_INDEX);
        if (index < 0 || !ho.rov) return false;
        const CValue& value = ev.get_EventExpressionAnyNoCopy(pValue);
        return hasString(ho, index) && compareText(ho.rov->getString(index), value, code);
    });
}

bool cndObjFlagOn(tagEVT cnd, CRun* rh, CObject*) {
    const eventParam p = paramAt(cnd, 0);
    if (p.evpCode() == CODE_OBJECT_FILTER) {
        // A filter too short for its tests passes no object.
        const std::optional<eventParam> filter = findParam(cnd, 0, OBJECT_FILTER_SIZE);
        return filterSelection(rh, cnd.evtOiList(), [&](CObject& ho) {
            return filter && testObjectFilterB(filter->data(), ho);
        });
    }
    if (CompiledExpression* e = objectFreeExpression(rh, p))
        return keepFlag(rh, cnd.evtOiList(), e->evaluate(rh->evaluator()).getInt(), true);
    IntOperand number(p, rh, evaluatedOnce(cnd));
    return filterSelection(rh, cnd.evtOiList(),
                           [&](CObject& ho) { return flagIsOn(ho, number.next()); });
}

bool cndObjFlagOff(tagEVT cnd, CRun* rh, CObject*) {
    if (CompiledExpression* e = objectFreeExpression(rh, paramAt(cnd, 0)))
        return keepFlag(rh, cnd.evtOiList(), e->evaluate(rh->evaluator()).getInt(), false);
    IntOperand number(paramAt(cnd, 0), rh, evaluatedOnce(cnd));
    return filterSelection(rh, cnd.evtOiList(),
                           [&](CObject& ho) { return !flagIsOn(ho, number.next()); });
}

int32_t levelObjectValueOf(const CObject& ho) {
    const CRun* rh = ho.hoAdRunHeader;
    if (ho.hoHFII == -1 || !rh || !rh->rhFrame || !rh->rhFrame->LOList) return 0;
    const CLO* lo = rh->rhFrame->LOList->getLOFromHandle(ho.hoHFII);
    return lo ? lo->loValue : 0;
}

bool flagIsOn(const CObject& ho, int32_t number) {
    return ho.rov && (ho.rov->rvValueFlags() & (1u << (number & 31))) != 0;
}

bool isColumnTest(tagEVT cnd, CEventProgram& events) {
    if (cnd.evtType() < objtype::ACTIVE || cnd.evtOiList() < 0) return false;
    const eventParam first = paramAt(cnd, 0);
    auto objectFree = [&events](eventParam p) {
        const CompiledExpression* e = events.compiledExpression(p);
        return e && e->objectFree();
    };
    switch (cnd.evtNum()) {
        case CND_COMPARE_VALUE: {
            const eventParam value = paramAt(cnd, 1);
            return first.evpCode() != paramcode::VALUE_INDEX && first.dataShort(0) >= 0 &&
                   isComparisonCode(value.comparison()) && objectFree(value);
        }
        case CND_COMPARE_VALUE_CONST:
        case CND_COMPARE_VALUE_CONST_2: {
            const eventParam value = paramAt(cnd, 1);
            const int32_t token = value.firstToken().expCode();
            return first.dataShort(0) >= 0 && isComparisonCode(value.comparison()) &&
                   (token == expcode::LONG_CONST || token == expcode::DOUBLE_CONST);
        }
        case CND_FLAG_ON:
            return first.evpCode() != CODE_OBJECT_FILTER && objectFree(first);
        case CND_FLAG_OFF:
            return objectFree(first);
        case CND_COMPARE_X:
        case CND_COMPARE_Y:
            return isComparisonCode(first.comparison()) && objectFree(first);
        default:
            return false;
    }
}

bool readColumnTest(tagEVT cnd, CRun* rh, ColumnTest& test) {
    const eventParam first = paramAt(cnd, 0);
    CExpressionEvaluator& ev = rh->evaluator();
    // The operand's value; null when it has no compiled form any more.
    auto operand = [&](eventParam p) -> const CValue* {
        CompiledExpression* e = rh->rhEvtProg->compiledExpression(p);
        return e ? &e->evaluate(ev) : nullptr;
    };
    switch (cnd.evtNum()) {
        case CND_COMPARE_VALUE:
        case CND_COMPARE_VALUE_CONST:
        case CND_COMPARE_VALUE_CONST_2: {
            const eventParam p = paramAt(cnd, 1);
            test.index = first.dataShort(0);
            test.code = p.comparison();
            const tagEXP token = p.firstToken();
            if (cnd.evtNum() != CND_COMPARE_VALUE) {
                const bool integer = token.expCode() == expcode::LONG_CONST;
                test.kind = integer ? ColumnTest::Kind::ValueInt : ColumnTest::Kind::ValueDouble;
                if (integer)
                    test.n = token.expLong();
                else
                    test.x = token.expDouble();
                return true;
            }
            const CValue* value = operand(p);
            if (!value || value->getType() == CValue::TYPE_STRING) return false;
            test.kind = value->getType() == CValue::TYPE_INT ? ColumnTest::Kind::ValueInt
                                                             : ColumnTest::Kind::ValueDouble;
            test.n = value->getInt();
            test.x = value->getDouble();
            return true;
        }
        default: {
            const CValue* value = operand(first);
            if (!value) return false;
            test.n = value->getInt();
            if (cnd.evtNum() == CND_FLAG_ON || cnd.evtNum() == CND_FLAG_OFF) {
                test.kind = ColumnTest::Kind::Flag;
                test.on = cnd.evtNum() == CND_FLAG_ON;
                return true;
            }
            test.kind = cnd.evtNum() == CND_COMPARE_X ? ColumnTest::Kind::X : ColumnTest::Kind::Y;
            test.code = first.comparison();
            return true;
        }
    }
}
