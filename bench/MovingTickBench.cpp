// One tick of a frame holding 10,000 actives that move by ball movements and play a 4-frame
// animation, without drawing, reported per object ("per_object" reads in seconds) beside the
// virtual-call loop of the still tick's benchmark (BM_Baseline_VirtualLoop) in the same run.
// Every one of these objects is handled in every tick, where still objects rest.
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
    objw::MovementRecord ball;
    ball.type = 4;
    ball.dirAtStart = 0xFFFFFFFFu;
    ball.typeData = objw::shortFields({20, 0, 2, 0, 0});
    oi = game.addMover("Ball", frames, {ball},
                       CObject::OEFLAG_NEVERKILL | CObject::OEFLAG_NEVERSLEEP);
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
    benchsupport::runTicks(state, std::move(bytes), kObjects, oi);
}
BENCHMARK(BM_MovingTick)->Unit(benchmark::kMicrosecond);

}  // namespace
