// One tick of a frame holding 10,000 active objects whose events walk them all in a for-each
// loop, one action run for each object ("per_object" reads in seconds: "50n" is 50 ns), against
// the same action run on every object by one group without the loop, as the baseline of the
// run. Both ticks also move and draw nothing else of note; the difference is the loop's cost.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchApplication.h"

namespace {

constexpr int kObjects = 10000;
using benchsupport::kActive;

constexpr int16_t SYSTEM = -1, ALWAYS = -1, TYPE_ACTIVE = 2, SET_VALUE = 31;
constexpr int16_t START_FOR_EACH = 76, ON_EACH = -41;
constexpr int16_t CODE_INDEX = 50, CODE_LOOP_NAME = 45;

// Value A of the object becomes 1 more than its value B.
EventRecord theAction() {
    ExpressionWriter value;
    value.token(eventCode(TYPE_ACTIVE, 16), {kActive, 0, 0xFF, 0xFF, 1, 0}).add().integer(1);
    return action(TYPE_ACTIVE, SET_VALUE, {shortParam(CODE_INDEX, 0), expressionParam(value)},
                  kActive);
}
ParamRecord loopName() {
    return expressionParam(ExpressionWriter().text("walk"), CODE_LOOP_NAME);
}

std::vector<GroupRecord> withLoop() {
    return {eventGroup({alwaysCondition(condition(SYSTEM, ALWAYS))},
                       {action(TYPE_ACTIVE, START_FOR_EACH, {loopName()}, kActive)}),
            eventGroup({condition(TYPE_ACTIVE, ON_EACH, {loopName()}, kActive)}, {theAction()})};
}
std::vector<GroupRecord> withoutLoop() {
    return {eventGroup({alwaysCondition(condition(SYSTEM, ALWAYS))}, {theAction()})};
}

void runTicks(benchmark::State& state, const std::vector<GroupRecord>& program) {
    objw::ObjectCommonRecord active;
    active.oeFlags = 0x0320;  // sprite, animations, values
    active.flags2 = 0x0008;
    active.values = objw::valuesRecord({0, 41}, std::nullopt);
    benchsupport::RunningFrame frame(benchsupport::oneActiveApplication(kObjects, active, program),
                                     kObjects);
    if (!frame.ok) {
        state.SkipWithError("the frame did not start");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(frame.runner.doRunLoop());
    const CObject* ho = frame.runner.run().rhObjectList[kObjects - 1].get();
    if (!ho || !ho->rov || ho->rov->rvValues[0].getInt() != 42)
        state.SkipWithError("the action did not reach every object");
    state.counters["per_object"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ForEachOverObjects(benchmark::State& state) {
    runTicks(state, withLoop());
}
BENCHMARK(BM_ForEachOverObjects)->Unit(benchmark::kMillisecond);

// Baseline: the same action on every object, selected by the group itself.
void BM_ForEachBaselineSameActionWithoutLoop(benchmark::State& state) {
    runTicks(state, withoutLoop());
}
BENCHMARK(BM_ForEachBaselineSameActionWithoutLoop)->Unit(benchmark::kMillisecond);

}  // namespace
