// Creating N active objects in a frame made for them, reported per object ("per_object" reads in
// seconds: "3u" is 3 us per object). The cost per object stays flat from 1,000 to 10,000
// objects when creation does nothing that grows with the objects already there.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchApplication.h"
#include "ObjectWriters.h"
#include "run/CRun.h"

namespace {

using benchsupport::kActive;

std::vector<uint8_t> application(int objects) {
    objw::ObjectCommonRecord active;
    active.oeFlags = 0x0320;  // sprite, animations, values
    active.flags2 = 0x0008;
    active.values = objw::valuesRecord({1, 2, 3}, std::nullopt);
    return benchsupport::oneActiveApplication(objects + 1, active);
}

void BM_CreateObjects(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    // The level object alone at the start, room for `objects` more.
    benchsupport::RunningFrame frame(application(objects), 1);
    if (!frame.ok) {
        state.SkipWithError("the frame did not start");
        return;
    }
    CRun& rh = frame.runner.run();
    for (auto _ : state) {
        for (int i = 0; i < objects; ++i)
            benchmark::DoNotOptimize(
                rh.f_CreateObject(-1, kActive, (i * 7) % 640, (i * 13) % 480, 0, 0, 0, -1));
        state.PauseTiming();
        if (rh.rhNObjects != objects + 1) state.SkipWithError("an object was not created");
        for (int n = 1; n <= objects; ++n) rh.destroy_Add(n);
        rh.destroy_List();
        state.ResumeTiming();
    }
    state.counters["per_object"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
