// One tick of a frame holding 10,000 actives that move by ball movements and play a 4-frame
// animation, without drawing, reported per object ("per_object" reads in seconds) beside the
// still tick of the same frame size (BM_RunTick) in the same run.
#include <benchmark/benchmark.h>

#include "BenchApplication.h"
#include "GameWriter.h"
#include "run/CObject.h"

namespace {

constexpr int kObjects = 10000;

// Balls of speed 20 starting in any of the 32 directions, in an open 640 x 480 frame; they
// never sleep nor die out of the window, so every tick steps all of them.
std::vector<uint8_t> application(int16_t& oi) {
    GameWriter game;
    std::vector<int16_t> frames;
    for (uint8_t i = 0; i < 4; ++i) frames.push_back(game.addImage(8, 8, 0x40 * i, 0x80, 0));
    objw::ObjectCommonRecord active;
    active.oeFlags = 0x0330 | CObject::OEFLAG_NEVERKILL | CObject::OEFLAG_NEVERSLEEP;
    active.flags2 = 0x0008;
    active.values = objw::valuesRecord({1, 2, 3}, std::nullopt);
    objw::MovementRecord ball;
    ball.type = 4;
    ball.dirAtStart = 0xFFFFFFFFu;
    ball.typeData = objw::shortFields({20, 0, 2, 0, 0});
    active.movements = objw::movementBlock({ball});
    objw::AnimDirRecord dir;
    dir.minSpeed = 50;
    dir.maxSpeed = 50;
    dir.repeat = 0;  // loops for ever
    dir.frames = frames;
    active.animations = objw::animationBlock(1, {{0, objw::AnimRecord{{0, dir}}}});
    objw::ObjectInfoRecord info;
    info.type = 2;
    info.name = "Ball";
    info.definition = objw::objectCommon(active);
    oi = game.addObject(std::move(info));
    GameFrame f;
    f.virtualRect = std::array<int32_t, 4>{0, 0, 640, 480};
    f.place(oi, 320, 240);
    f.events->maxObjects = static_cast<int16_t>(kObjects + 1);
    game.addFrame(f);
    return game.build();
}

void BM_MovingTick(benchmark::State& state) {
    int16_t oi = 0;
    std::vector<uint8_t> bytes = application(oi);
    benchsupport::RunningFrame frame(std::move(bytes), kObjects, oi);
    if (!frame.ok) {
        state.SkipWithError("the frame did not start");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(frame.runner.doRunLoop());
    state.counters["per_object"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovingTick)->Unit(benchmark::kMicrosecond);

}  // namespace
