// One tick of a frame holding 10,000 active objects, without drawing, reported per object
// ("per_object" reads in seconds: "40n" is 40 ns per object and tick), against a plain loop
// that sends one virtual call and one rectangle test to each of 10,000 objects as the
// baseline of the run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "FrameWriters.h"
#include "ObjectWriters.h"
#include "PxtWriter.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/CFile.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"

namespace {

constexpr int kObjects = 10000;
using benchsupport::kActive;

std::vector<uint8_t> application() {
    objw::ObjectCommonRecord active;
    active.oeFlags = 0x0320;  // sprite, animations, values
    active.flags2 = 0x0008;
    active.values = objw::valuesRecord({1, 2, 3}, std::nullopt);
    return benchsupport::oneActiveApplication(kObjects, active);
}

void BM_RunTick(benchmark::State& state) {
    benchsupport::runTicks(state, application(), kObjects);
}
BENCHMARK(BM_RunTick)->Unit(benchmark::kMicrosecond);

// Baseline: one virtual call per object that tests its rectangle against an area.
struct Thing {
    virtual ~Thing() = default;
    virtual bool step(const CRect& area) { return CRect::intersects(rect, area); }
    CRect rect;
};

void BM_Baseline_VirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Thing>> things;
    for (int i = 0; i < kObjects; ++i) {
        things.push_back(std::make_unique<Thing>());
        things.back()->rect = CRect::fromXYWH((i * 7) % 640, (i * 13) % 480, 0, 0);
    }
    const CRect area(-64, -16, 704, 496);
    for (auto _ : state) {
        int inside = 0;
        for (auto& t : things) inside += t->step(area);
        benchmark::DoNotOptimize(inside);
    }
    state.counters["per_object"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baseline_VirtualLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
