// One tick of a frame holding 10,000 active objects and 1,000 event groups, each comparing an
// alterable value of every object and setting another one on the objects that match, without
// drawing. Reported per event-object evaluation ("per_evaluation" reads in seconds: "5n" is
// 5 ns), against a plain loop over objects reached through pointers that compares one integer
// per object and event and stores another on a match, as the baseline of the run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "app/CRunApp.h"
#include "base/CFile.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kEvents = 1000;
constexpr int kClasses = 10;  // each event matches one object in kClasses
constexpr int64_t kEvaluations = int64_t{kObjects} * kEvents;
using benchsupport::kActive;

constexpr int16_t TYPE_ACTIVE = 2, COMPARE_VALUE = -27, SET_VALUE = 31;
constexpr int16_t CODE_INDEX = 50, CODE_EXPRESSION = 22, EQUAL = 0;

// Event i: "value A of the active = i mod kClasses" sets value B to i.
std::vector<GroupRecord> program() {
    std::vector<GroupRecord> groups;
    for (int i = 0; i < kEvents; ++i) {
        EventRecord compare = alwaysCondition(condition(
            TYPE_ACTIVE, COMPARE_VALUE,
            {shortParam(CODE_INDEX, 0),
             expressionParam(ExpressionWriter().integer(i % kClasses), CODE_EXPRESSION, EQUAL)},
            kActive));
        EventRecord set = action(
            TYPE_ACTIVE, SET_VALUE,
            {shortParam(CODE_INDEX, 1), expressionParam(ExpressionWriter().integer(i))}, kActive);
        groups.push_back(eventGroup({compare}, {set}));
    }
    return groups;
}

std::vector<uint8_t> application() {
    objw::ObjectCommonRecord active;
    active.oeFlags = 0x0320;  // sprite, animations, values
    active.flags2 = 0x0008;
    active.values = objw::valuesRecord({0, 0}, std::nullopt);
    return benchsupport::oneActiveApplication(kObjects, active, program());
}

void BM_EventTick(benchmark::State& state) {
    benchsupport::RunningFrame frame(application(), kObjects);
    // Value A spreads the objects over kClasses classes.
    for (int n = 0; n < kObjects; ++n) {
        CObject* ho = frame.runner.run().getObject(n);
        if (ho && ho->rov) ho->rov->rvValues[0].forceInt(n % kClasses);
    }
    if (!frame.ok) {
        state.SkipWithError("the frame did not start");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(frame.runner.doRunLoop());
    // The last event of each class has set value B of that class's objects.
    const CObject* ho = frame.runner.run().rhObjectList[3].get();
    if (!ho || !ho->rov || ho->rov->rvValues[1].getInt() != kEvents - kClasses + 3)
        state.SkipWithError("the events did not set the values");
    state.counters["per_evaluation"] = benchmark::Counter(
        static_cast<double>(kEvaluations),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventTick)->Unit(benchmark::kMillisecond);

// Baseline: the same comparisons and stores over separately allocated objects of two integers
// reached through a vector of pointers, one object at a time (the compiler may not vectorise:
// the passes differ only by the wanted value and the store, and each object goes through
// DoNotOptimize).
struct PlainObject {
    int32_t a = 0, b = 0;
};

void BM_Baseline_PointerLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainObject>> owned;
    std::vector<PlainObject*> objects;
    for (int n = 0; n < kObjects; ++n) {
        owned.push_back(std::make_unique<PlainObject>());
        owned.back()->a = n % kClasses;
        objects.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (int i = 0; i < kEvents; ++i) {
            const int32_t wanted = i % kClasses;
            for (PlainObject* o : objects) {
                benchmark::DoNotOptimize(o);
                if (o->a == wanted) o->b = i;
            }
        }
        benchmark::ClobberMemory();
    }
    if (objects[3]->b != kEvents - kClasses + 3) state.SkipWithError("the loop did not set b");
    state.counters["per_evaluation"] = benchmark::Counter(
        static_cast<double>(kEvaluations),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baseline_PointerLoop)->Unit(benchmark::kMillisecond);

}  // namespace
