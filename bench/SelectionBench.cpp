// Selection among 10,000 instances of one object info, reported per instance ("per_instance"
// reads in seconds: "3n" is 3 ns per instance): a condition's walk over a stale selection (the
// reset to all objects, then each object tested and half of them removed), against a plain walk
// over a vector of the same objects that tests the same field, as the baseline of the run.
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
#include "events/CEventProgram.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"

namespace {

constexpr int kObjects = 10000;
using benchsupport::kActive;

std::vector<uint8_t> application() {
    objw::ObjectCommonRecord active;
    active.flags2 = 0x0008;
    return benchsupport::oneActiveApplication(kObjects, active);
}

void BM_SelectHalf(benchmark::State& state) {
    benchsupport::RunningFrame frame(application(), kObjects);
    if (!frame.ok) {
        state.SkipWithError("the frame did not start");
        return;
    }
    CEventProgram& ev = frame.runner.events();
    for (auto _ : state) {
        ++ev.rh2EventCount;
        int n = 0;
        for (CObject* ho = ev.evt_FirstObject(0); ho; ho = ev.evt_NextObject()) {
            if (ho->hoX & 1) {
                ev.evt_DeleteCurrentObject();
                continue;
            }
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
    state.counters["per_instance"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SelectHalf)->Unit(benchmark::kMicrosecond);

// Baseline: the same test over a vector of the objects, keeping the passing ones.
void BM_VectorFilterBaseline(benchmark::State& state) {
    benchsupport::RunningFrame frame(application(), kObjects);
    if (!frame.ok) {
        state.SkipWithError("the frame did not start");
        return;
    }
    std::vector<CObject*> all, kept;
    for (int i = 0; i < kObjects; ++i) all.push_back(frame.runner.run().getObject(i));
    kept.reserve(all.size());
    for (auto _ : state) {
        kept.clear();
        for (CObject* ho : all)
            if (!(ho->hoX & 1)) kept.push_back(ho);
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["per_instance"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VectorFilterBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
