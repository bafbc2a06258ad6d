// The shapes of event a game writes, each a tick of 10,000 actives and 1,000 event groups without
// drawing, beside a loop doing the same work by hand over separately allocated plain objects
// reached through a vector of pointers (BM_Baseline_EventShape/<shape>, not vectorised: each
// object goes through DoNotOptimize). Reported per event-object evaluation ("per_evaluation"
// reads in seconds). BM_EventScale runs the base shape over 1,000, 10,000 and 30,000 actives.
//
// The objects: value A = n mod 10, value C = (n / 10) mod 10, flag 3 on every other object, X
// spread over the window; value B (and D) are what the actions write.
#include <benchmark/benchmark.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "BenchApplication.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "run/CFrameRunner.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kEvents = 1000;
constexpr int kClasses = 10;  // value A spreads the objects over kClasses classes
constexpr int kInfos = 10;    // TenInfos: object infos of kObjects / kInfos each
constexpr int32_t kGlobal = 3;
constexpr int32_t kXLimit = 64;  // X < 64: about one object in ten
using benchsupport::kActive;

constexpr int16_t TYPE_ACTIVE = 2, COMPARE_X = -17, FLAG_ON = -25, COMPARE_VALUE = -27;
constexpr int16_t SET_VALUE = 31, CODE_INDEX = 50, CODE_EXPRESSION = 22;
constexpr int16_t EQUAL = 0, LESS = 3, GREATER = 5;
constexpr int16_t VALUE_A = 0, VALUE_B = 1, VALUE_C = 2, VALUE_D = 3, FLAG = 3;
constexpr int16_t SYSTEM_GLOBAL_VALUE = 24, EXPRESSION_VALUE = 16;

enum class Shape {
    Base,
    TwoConditions,
    CompareTwoValues,
    ExpressionAction,
    TwoActions,
    PositionCompare,
    FlagAndValue,
    GlobalOperand,
    TenInfos,
};

// Little-endian 16-bit words.
Bytes words(std::initializer_list<int16_t> values) {
    Bytes out;
    for (int16_t v : values) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
    }
    return out;
}

// The alterable value at index of the current object of object info oi.
ExpressionWriter& valueOf(ExpressionWriter& e, int16_t oi, int16_t index) {
    return e.token(static_cast<int32_t>((uint32_t{EXPRESSION_VALUE} << 16) | TYPE_ACTIVE),
                   words({oi, -1, index}));
}

ExpressionWriter& globalValue(ExpressionWriter& e, int16_t index) {
    return e.token(static_cast<int32_t>((uint32_t{SYSTEM_GLOBAL_VALUE} << 16) | 0xFFFFu),
                   words({0, 0, index}));
}

EventRecord compareValue(int16_t index, const ExpressionWriter& e, int16_t code, int16_t oi) {
    return condition(TYPE_ACTIVE, COMPARE_VALUE,
                     {shortParam(CODE_INDEX, index), expressionParam(e, CODE_EXPRESSION, code)},
                     oi);
}

EventRecord setValue(int16_t index, const ExpressionWriter& e, int16_t oi) {
    return action(TYPE_ACTIVE, SET_VALUE, {shortParam(CODE_INDEX, index), expressionParam(e)}, oi);
}

// Event i of a shape (k = i mod kClasses).
GroupRecord shapeEvent(Shape shape, int i) {
    using E = ExpressionWriter;
    const int32_t k = i % kClasses;
    const EventRecord aIsK = compareValue(VALUE_A, E().integer(k), EQUAL, kActive);
    const EventRecord setB = setValue(VALUE_B, E().integer(i), kActive);
    switch (shape) {
        case Shape::Base:
            break;
        case Shape::TwoConditions:
            return eventGroup(
                {alwaysCondition(aIsK), compareValue(VALUE_C, E().integer(0), EQUAL, kActive)},
                {setB});
        case Shape::CompareTwoValues: {
            E c;
            return eventGroup({alwaysCondition(compareValue(VALUE_A, valueOf(c, kActive, VALUE_C),
                                                            EQUAL, kActive))},
                              {setB});
        }
        case Shape::ExpressionAction: {
            E aPlusOne;
            valueOf(aPlusOne, kActive, VALUE_A).add().integer(1);
            return eventGroup({alwaysCondition(aIsK)}, {setValue(VALUE_B, aPlusOne, kActive)});
        }
        case Shape::TwoActions:
            return eventGroup({alwaysCondition(aIsK)},
                              {setB, setValue(VALUE_D, E().integer(i), kActive)});
        case Shape::PositionCompare:
            return eventGroup(
                {alwaysCondition(condition(
                    TYPE_ACTIVE, COMPARE_X,
                    {expressionParam(E().integer(kXLimit), CODE_EXPRESSION, LESS)}, kActive))},
                {setB});
        case Shape::FlagAndValue:
            return eventGroup(
                {alwaysCondition(condition(TYPE_ACTIVE, FLAG_ON,
                                           {expressionParam(E().integer(FLAG))}, kActive)),
                 compareValue(VALUE_A, E().integer(k), GREATER, kActive)},
                {setB});
        case Shape::GlobalOperand: {
            E g;
            return eventGroup(
                {alwaysCondition(compareValue(VALUE_A, globalValue(g, 0), EQUAL, kActive))},
                {setB});
        }
        case Shape::TenInfos: {
            const auto oi = static_cast<int16_t>(kActive + i % kInfos);
            return eventGroup({alwaysCondition(compareValue(VALUE_A, E().integer(k), EQUAL, oi))},
                              {setValue(VALUE_B, E().integer(i), oi)});
        }
    }
    return eventGroup({alwaysCondition(aIsK)}, {setB});
}

std::vector<GroupRecord> program(Shape shape) {
    std::vector<GroupRecord> groups;
    for (int i = 0; i < kEvents; ++i) groups.push_back(shapeEvent(shape, i));
    return groups;
}

objw::ObjectCommonRecord activeRecord() {
    objw::ObjectCommonRecord active;
    active.oeFlags = 0x0320;  // sprite, animations, values
    active.flags2 = 0x0008;
    active.values = objw::valuesRecord({0, 0, 0, 0}, std::nullopt);
    return active;
}

// One frame with `infos` active object infos (handles 1 to infos), one of each placed.
std::vector<uint8_t> application(int objects, int infos, const std::vector<GroupRecord>& events) {
    std::vector<Bytes> runs;
    std::vector<LevelObjectRecord> placed;
    for (int k = 0; k < infos; ++k) {
        const auto oi = static_cast<int16_t>(kActive + k);
        runs.push_back(objw::objectInfoRun(
            {oi, 2, 0, 0, 0, "Active " + std::to_string(k), objw::objectCommon(activeRecord())}));
        placed.push_back({static_cast<int16_t>(1 + k), oi, 0, 0, 0, 0, 0});
    }
    PxtWriter w;
    w.globalValues = {kGlobal};
    w.chunk(CRunApp::CHUNK_OBJECTDEFS, objw::objectDirectory(runs));
    benchsupport::addFrame(w, objects, placed, events);
    return w.build();
}

// The plain object of the hand-written loops.
struct PlainObject {
    int32_t a = 0, b = 0, c = 0, d = 0, x = 0;
    uint32_t flags = 0;
};

// The state of the n-th object of its object info, in the engine and by hand alike.
PlainObject initialObject(int n, int x) {
    PlainObject o;
    o.a = n % kClasses;
    o.c = (n / kClasses) % kClasses;
    o.flags = n % 2 == 0 ? 1u << FLAG : 0u;
    o.x = x;
    return o;
}

// Event i of the shape by hand over the objects of the object info it names. An object's value
// in a condition's expression is read from the first object the condition keeps (the head of
// the selection), the object tested itself while none is kept.
void handEvent(Shape shape, int i, const std::vector<PlainObject*>& objects) {
    const int32_t k = i % kClasses;
    const PlainObject* head = nullptr;
    for (PlainObject* o : objects) {
        benchmark::DoNotOptimize(o);
        switch (shape) {
            case Shape::Base:
            case Shape::TenInfos:
                if (o->a == k) o->b = i;
                break;
            case Shape::TwoConditions:
                if (o->a == k && o->c == 0) o->b = i;
                break;
            case Shape::CompareTwoValues:
                if (o->a == (head ? head : o)->c) {
                    o->b = i;
                    if (!head) head = o;
                }
                break;
            case Shape::ExpressionAction:
                if (o->a == k) o->b = o->a + 1;
                break;
            case Shape::TwoActions:
                if (o->a == k) {
                    o->b = i;
                    o->d = i;
                }
                break;
            case Shape::PositionCompare:
                if (o->x < kXLimit) o->b = i;
                break;
            case Shape::FlagAndValue:
                if ((o->flags & (1u << FLAG)) && o->a > k) o->b = i;
                break;
            case Shape::GlobalOperand:
                if (o->a == kGlobal) o->b = i;
                break;
        }
    }
}

// The shape's switch is hoisted out of the inner loop by the compiler: one loop per shape.
template <Shape S>
void handTick(const std::vector<std::vector<PlainObject*>>& byInfo) {
    for (int i = 0; i < kEvents; ++i)
        handEvent(S, i, byInfo[static_cast<size_t>(i) % byInfo.size()]);
}

void handTickOf(Shape shape, const std::vector<std::vector<PlainObject*>>& byInfo) {
    using Tick = void (*)(const std::vector<std::vector<PlainObject*>>&);
    static constexpr std::array<Tick, 9> ticks{handTick<Shape::Base>,
                                               handTick<Shape::TwoConditions>,
                                               handTick<Shape::CompareTwoValues>,
                                               handTick<Shape::ExpressionAction>,
                                               handTick<Shape::TwoActions>,
                                               handTick<Shape::PositionCompare>,
                                               handTick<Shape::FlagAndValue>,
                                               handTick<Shape::GlobalOperand>,
                                               handTick<Shape::TenInfos>};
    ticks[static_cast<size_t>(shape)](byInfo);
}

int infosOf(Shape shape) {
    return shape == Shape::TenInfos ? kInfos : 1;
}

// The running frame of a shape: its objects made and given their values and flags.
struct ShapeFrame {
    ShapeFrame(Shape shape, int objects) : infos(infosOf(shape)) {
        ok = benchsupport::startFirstFrame(file, app, runner,
                                           application(objects, infos, program(shape)));
        if (!ok) return;
        CRun& rh = runner.run();
        rh.clock = [this] { return now += 16.0; };
        app.initGlobal();  // global value 1 as the file gives it
        const int perInfo = objects / infos;
        for (int k = 0; k < infos; ++k)
            for (int n = 1; n < perInfo; ++n)
                rh.f_CreateObject(-1, static_cast<int16_t>(kActive + k), (n * 7) % 640,
                                  (n * 13) % 480, 0, 0, 0, -1);
        ok = rh.rhNObjects == perInfo * infos;
        std::vector<int> counts(static_cast<size_t>(infos), 0);
        for (int number = 0; ok && number < rh.rhNObjects; ++number) {
            CObject* ho = rh.getObject(number);
            ok = ho && ho->rov && ho->hoOi >= kActive && ho->hoOi < kActive + infos;
            if (!ok) break;
            const auto info = static_cast<size_t>(ho->hoOi - kActive);
            const PlainObject o = initialObject(counts[info]++, ho->hoX);
            ho->rov->rvValues[VALUE_A].forceInt(o.a);
            ho->rov->rvValues[VALUE_C].forceInt(o.c);
            ho->rov->rvValueFlags() = static_cast<int32_t>(o.flags);
        }
    }
    CFile file;
    CRunApp app;
    CFrameRunner runner{app};
    double now = 0;
    int infos;
    bool ok = false;
};

// The engine's values B and D match one tick by hand over copies of its objects, in the order
// of their object infos' instance lists.
bool sameAsByHand(Shape shape, CRun& rh, int infos) {
    std::vector<PlainObject> copies(static_cast<size_t>(rh.rhNObjects));
    std::vector<std::vector<PlainObject*>> byInfo(static_cast<size_t>(infos));
    for (int k = 0; k < infos; ++k) {
        const CObjInfo* oil = rh.rhOiList[static_cast<size_t>(k)].get();
        for (int16_t number = oil->oilObject; number >= 0;) {
            const CObject* ho = rh.getObject(number);
            PlainObject& o = copies[static_cast<size_t>(number)];
            o.a = ho->rov->rvValues[VALUE_A].getInt();
            o.c = ho->rov->rvValues[VALUE_C].getInt();
            o.flags = static_cast<uint32_t>(ho->rov->rvValueFlags());
            o.x = ho->hoX;
            byInfo[static_cast<size_t>(k)].push_back(&o);
            number = ho->hoNumNext;
        }
    }
    handTickOf(shape, byInfo);
    for (int number = 0; number < rh.rhNObjects; ++number) {
        const CObject* ho = rh.getObject(number);
        const PlainObject& o = copies[static_cast<size_t>(number)];
        if (ho->rov->rvValues[VALUE_B].getInt() != o.b ||
            ho->rov->rvValues[VALUE_D].getInt() != o.d)
            return false;
    }
    return true;
}

void perEvaluation(benchmark::State& state, int objects) {
    state.counters["per_evaluation"] = benchmark::Counter(
        static_cast<double>(objects) * kEvents,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every event is evaluated over the objects of the object info it names.
int evaluatedObjects(Shape shape, int objects) {
    return objects / infosOf(shape);
}

void runShape(benchmark::State& state, Shape shape, int objects) {
    ShapeFrame frame(shape, objects);
    if (!frame.ok) {
        state.SkipWithError("the frame did not start");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(frame.runner.doRunLoop());
    if (!sameAsByHand(shape, frame.runner.run(), frame.infos))
        state.SkipWithError("the events did not do what the loop by hand does");
    perEvaluation(state, evaluatedObjects(shape, objects));
}

void runBaseline(benchmark::State& state, Shape shape) {
    const int infos = infosOf(shape);
    const int perInfo = kObjects / infos;
    std::vector<std::unique_ptr<PlainObject>> owned;
    std::vector<std::vector<PlainObject*>> byInfo(static_cast<size_t>(infos));
    for (int k = 0; k < infos; ++k)
        for (int n = 0; n < perInfo; ++n) {
            owned.push_back(
                std::make_unique<PlainObject>(initialObject(n, n == 0 ? 0 : (n * 7) % 640)));
            byInfo[static_cast<size_t>(k)].push_back(owned.back().get());
        }
    for (auto _ : state) {
        handTickOf(shape, byInfo);
        benchmark::ClobberMemory();
    }
    perEvaluation(state, evaluatedObjects(shape, kObjects));
}

constexpr std::array<std::pair<Shape, const char*>, 9> kShapes{{
    {Shape::Base, "Base"},
    {Shape::TwoConditions, "TwoConditions"},
    {Shape::CompareTwoValues, "CompareTwoValues"},
    {Shape::ExpressionAction, "ExpressionAction"},
    {Shape::TwoActions, "TwoActions"},
    {Shape::PositionCompare, "PositionCompare"},
    {Shape::FlagAndValue, "FlagAndValue"},
    {Shape::GlobalOperand, "GlobalOperand"},
    {Shape::TenInfos, "TenInfos"},
}};

[[maybe_unused]] const bool registered = [] {
    for (const auto& [shape, name] : kShapes) {
        const Shape s = shape;
        benchmark::RegisterBenchmark((std::string("BM_EventShape/") + name).c_str(),
                                     [s](benchmark::State& st) { runShape(st, s, kObjects); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_Baseline_EventShape/") + name).c_str(),
                                     [s](benchmark::State& st) { runBaseline(st, s); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

void BM_EventScale(benchmark::State& state) {
    runShape(state, Shape::Base, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_EventScale)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
