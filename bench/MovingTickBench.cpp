// One tick of a frame holding 1,000, 10,000 or 30,000 actives that move by ball movements and
// play a 4-frame animation, without drawing, reported per object ("per_object" reads in
// seconds) with the resident memory each object takes ("bytes_per_object", from the process's
// resident pages before and after the frame is made). Beside it, BM_Baseline_MovingLoop does
// the same work by hand over contiguous plain structs: a 16.16 ball step in 32 directions at
// speed 20, the frame counter of a 4-frame animation, the bounding box update and the
// play-area test that bounces an object back in. Every one of these objects is handled in
// every tick, where still objects rest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "BenchApplication.h"
#include "GameWriter.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

// Balls in an open 640 x 480 frame, with room for `room` objects.
std::vector<uint8_t> application(int16_t& oi, int objects, int room = 0) {
    GameWriter game;
    oi = benchsupport::addBall(game, "Ball");
    GameFrame f;
    f.virtualRect = std::array<int32_t, 4>{0, 0, 640, 480};
    f.place(oi, 320, 240);
    f.events->maxObjects = static_cast<int16_t>(std::max(objects, room) + 1);
    game.addFrame(f);
    return game.build();
}

void BM_MovingTick(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    int16_t oi = 0;
    std::vector<uint8_t> bytes = application(oi, objects);
    benchsupport::runTicks(state, std::move(bytes), objects, oi, true);
}
BENCHMARK(BM_MovingTick)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// The slots of the live objects, from the lowest.
std::vector<int32_t> liveSlots(const CRun& rh) {
    std::vector<int32_t> slots;
    for (int32_t n = 0; n < rh.rhMaxObjects; ++n)
        if (rh.getObject(n)) slots.push_back(n);
    return slots;
}

// The same tick after a game's churn: twice as many balls are made, then three times a random
// half of them is destroyed and as many made again, and last the count is brought down to the
// benchmark's. The objects and their parts then lie in memory in no order of the slots, which
// the tick walks: where BM_MovingTick's creation order lets the processor fetch the next
// objects by itself, here only the walk's own fetching ahead overlaps their misses.
void BM_MovingTick_AfterChurn(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    int16_t oi = 0;
    benchsupport::RunningFrame frame(application(oi, objects, 2 * objects), 2 * objects, oi);
    if (!frame.ok) {
        state.SkipWithError("the frame did not start");
        return;
    }
    CRun& rh = frame.runner.run();
    std::mt19937 random(7);
    for (int round = 0; round <= 3; ++round) {
        std::vector<int32_t> live = liveSlots(rh);
        std::shuffle(live.begin(), live.end(), random);
        const size_t destroyed = round < 3 ? live.size() / 2 : live.size() - objects;
        for (size_t k = 0; k < destroyed; ++k) rh.destroy_Add(live[k]);
        rh.destroy_List();
        for (size_t k = 0; round < 3 && k < destroyed; ++k) {
            const int i = static_cast<int>(k);
            rh.f_CreateObject(-1, oi, (i * 7) % 640, (i * 13) % 480, 0, 0, 0, -1);
        }
    }
    if (rh.rhNObjects != objects) {
        state.SkipWithError("the churn did not leave the objects asked for");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(frame.runner.doRunLoop());
    state.counters["per_object"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovingTick_AfterChurn)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Baseline: contiguous balls stepped by hand.
struct PlainBall {
    int32_t x, y;          // pixels
    int32_t fracX, fracY;  // 16-bit fractions of a pixel
    int32_t dir, speed;    // 0 to 31, pixels per tick times 8
    int32_t animCounter, frame;
    int32_t x1, y1, x2, y2;  // bounding box
};

void BM_Baseline_MovingLoop(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const benchsupport::Directions directions;
    const auto& [cosines, sines] = directions;
    std::vector<PlainBall> balls(static_cast<size_t>(objects));
    for (int i = 0; i < objects; ++i)
        balls[static_cast<size_t>(i)] = {
            (i * 7) % 640, (i * 13) % 480, 0, 0, i % 32, 20 * 8, 0, 0, 0, 0, 0, 0};
    constexpr int32_t kWidth = 8, kHeight = 8, kFrameSpeed = 50;
    for (auto _ : state) {
        for (PlainBall& b : balls) {
            // 16.16 step along the direction, at speed / 8 pixels a tick.
            const int64_t fx = (int64_t{b.x} << 16) + b.fracX +
                               int64_t{cosines[static_cast<size_t>(b.dir)]} * b.speed / 64;
            const int64_t fy = (int64_t{b.y} << 16) + b.fracY +
                               int64_t{sines[static_cast<size_t>(b.dir)]} * b.speed / 64;
            b.x = static_cast<int32_t>(fx >> 16);
            b.y = static_cast<int32_t>(fy >> 16);
            b.fracX = static_cast<int32_t>(fx & 0xFFFF);
            b.fracY = static_cast<int32_t>(fy & 0xFFFF);
            // The animation's frame counter: a new frame every 100.
            b.animCounter += kFrameSpeed;
            if (b.animCounter >= 100) {
                b.animCounter -= 100;
                b.frame = (b.frame + 1) & 3;
            }
            b.x1 = b.x;
            b.y1 = b.y;
            b.x2 = b.x + kWidth;
            b.y2 = b.y + kHeight;
            // Out of the play area: turned round.
            if (b.x1 < 0 || b.x2 > 640 || b.y1 < 0 || b.y2 > 480) b.dir = (b.dir + 16) & 31;
        }
        benchmark::DoNotOptimize(balls.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_object"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baseline_MovingLoop)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace
