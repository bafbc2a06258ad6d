#pragma once
// A running frame for calling object, frame, timer and click routines directly: actives with
// alterable values and strings on two layers, actives without values or sprite, a qualifier
// holding both, and records built in a buffer that the dispatch tables are called with.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../run/RunFixture.h"
#include "EventWriter.h"
#include "GameWriter.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/RoutineTables.h"
#include "run/CObjInfo.h"

namespace objfix {

using E = ExpressionWriter;

constexpr int16_t TYPE_ACTIVE = 2;
constexpr uint32_t OE_VALUES = 0x100, OE_SPRITE = 0x200;
constexpr uint16_t VISIBLE_WITH_FLAGS = 0x88;  // visible at start; values carry flags
// Parameter codes.
constexpr int16_t CODE_EXPRESSION = 22, CODE_VALUE_INDEX = 53, CODE_STRING_INDEX = 62,
                  CODE_FILTER = 68, CODE_DIRECTIONS = 29, CODE_ANIMATION = 10, CODE_ZONE = 19,
                  CODE_SHORT = 50;
constexpr uint8_t NOT = 0x01, ONCE = 0x20;

inline objw::ObjectInfoRecord active(const std::string& name, uint32_t oeFlags,
                                     std::vector<int16_t> qualifiers = {}, objw::Bytes values = {},
                                     objw::Bytes strings = {}) {
    objw::ObjectCommonRecord oc;
    oc.oeFlags = oeFlags;
    oc.flags2 = VISIBLE_WITH_FLAGS;
    oc.qualifiers.fill(-1);
    for (size_t i = 0; i < qualifiers.size() && i < 8; ++i) oc.qualifiers[i] = qualifiers[i];
    oc.values = std::move(values);
    oc.strings = std::move(strings);
    objw::ObjectInfoRecord oi;
    oi.type = TYPE_ACTIVE;
    oi.name = name;
    oi.definition = objw::objectCommon(oc);
    return oi;
}

// A condition or action in its own buffer.
struct Record {
    Record(const EventRecord& r, bool isCondition) : bytes(eventRecordBytes(r, isCondition)) {}
    tagEVT evt() { return tagEVT(bytes.data()); }
    Bytes bytes;
};

// "Hero" (values 7, -3, 40, flags 0 and 2 on, strings "north", "south"; three instances: (10, 20)
// and (50, 60) on the first layer, (100, 200) on the second, level-object values 11, 22, 33),
// "Plain" (no values, no sprite; one instance at (300, 300)), both in qualifier 3 of actives.
struct ObjectGame {
    explicit ObjectGame(std::vector<LayerRecord> layers = {LayerRecord{}, LayerRecord{}}) {
        GameWriter w;
        w.pxt.frameHandles = {0};  // frame handle 0 is the first frame
        hero = w.addObject(active("Hero", OE_VALUES | OE_SPRITE, {3},
                                  objw::valuesRecord({7, -3, 40}, 0x5),
                                  objw::stringsRecord({"north", "south"})));
        plain = w.addObject(active("Plain", 0, {3}));
        GameFrame frame;
        frame.layers = std::move(layers);
        frame.events->qualifiers = {{static_cast<int16_t>(0x8003), TYPE_ACTIVE}};
        frame.objects = {{-1, hero, 10, 20, 0, 11, 0},
                         {-1, hero, 100, 200, 0, 22, 1},
                         {-1, hero, 50, 60, 0, 33, 0},
                         {-1, plain, 300, 300, 0, 0, 0}};
        w.addFrame(frame);
        harness = std::make_unique<runfix::RunHarness>(w.build());
        started = harness->loaded && harness->start();
        if (started) nextEvent();
    }
    CRun& run() { return harness->run(); }
    CEventProgram& events() { return harness->runner->events(); }
    CObjInfo& oil(int16_t handle) { return *run().getOIListFromHandle(handle); }
    int16_t index(int16_t handle) { return static_cast<int16_t>(oil(handle).oilIndex); }
    CObject& at(int x) {
        for (auto& ho : run().rhObjectList)
            if (ho && ho->hoX == x) return *ho;
        ADD_FAILURE() << "no object at x " << x;
        return *run().rhObjectList[0];
    }
    // The x of the selected objects of a list, in increasing order.
    std::vector<int> selectedX(int16_t oiList) {
        std::vector<int> xs;
        for (CObject* ho = events().evt_FirstObject(oiList); ho; ho = events().evt_NextObject())
            xs.push_back(ho->hoX);
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    void nextEvent() { ++events().rh2EventCount; }
    // An expression evaluated by the run's evaluator as a parameter of a condition would be.
    CValue evaluate(const E& e) {
        expression = paramBytes(expressionParam(e));
        return run().evaluator().get_EventExpressionAnyNoCopy(eventParam(expression.data()));
    }

    // A polled or raised condition of `type` on an object list, called through the dispatch.
    bool poll(EventRecord r) { return call(conditionDispatch, std::move(r), nullptr); }
    bool raise(EventRecord r, CObject* trigger = CEventProgram::globalTrigger()) {
        return call(eventConditionDispatch, std::move(r), trigger);
    }
    bool call(const CndDispatchTable& table, EventRecord r, CObject* trigger) {
        Record record(r, true);
        return table[static_cast<size_t>(r.type + 7)](record.evt(), &run(), trigger);
    }
    // An action of a special type, whose routine needs no object.
    void act(EventRecord r) {
        Record record(r, false);
        actionDispatch[static_cast<size_t>(r.type + 7)](record.evt(), &run());
    }

    int16_t hero = 0, plain = 0;
    Bytes expression;
    static constexpr int16_t QUAL_ACTIVES = static_cast<int16_t>(0x8000);
    std::unique_ptr<runfix::RunHarness> harness;
    bool started = false;
};

// A condition of the common set on an object list.
inline EventRecord objectCondition(int16_t oiList, int16_t number, std::vector<ParamRecord> params,
                                   uint8_t flags2 = 0) {
    EventRecord r = condition(TYPE_ACTIVE, number, std::move(params));
    r.oiList = oiList;
    r.flags2 = flags2;
    return r;
}

inline ParamRecord compare(const E& e, int16_t comparison, int16_t code = CODE_EXPRESSION) {
    return expressionParam(e, code, comparison);
}
// An object parameter as assembly leaves it: object list, handle, type.
inline ParamRecord objectOf(int16_t oiList, int16_t oi) {
    ByteWriter w;
    w.i16(oiList);
    w.i16(oi);
    w.i16(TYPE_ACTIVE);
    return {1, w.bytes};
}
inline ParamRecord intParam(int16_t code, int32_t value) {
    ByteWriter w;
    w.i32(value);
    return {code, w.bytes};
}

}  // namespace objfix
