// The collision pass over 10,000 actives, without drawing, reported per object
// and tick
// ("per_object" reads in seconds: "40n" is 40 ns per object and tick).
// BM_Collisions_Moving: each tick every object moves one pixel and goes through
// the collision pass, with a collision event between the 9,900 objects of one
// object info and the 100 of another, a backdrop event and a play-area event.
// Its baseline, BM_Baseline_CollisionBoxes, moves contiguous rectangles and
// tests the same pairs, the backdrop and the play area by box.
// BM_Collisions_Crowd: 10,000 objects of one object info colliding among
// themselves.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/CFile.h"
#include "graphics/CImageBank.h"
#include "run/CFrameRunner.h"
#include "run/CRun.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kFew = 100;  // objects of the second object info in the moving case
constexpr int32_t kWidth = 2048, kHeight = 1536;
constexpr int16_t ACTIVE = 2;
constexpr int16_t CND_LEFT = -12, CND_BACKDROP = -13, CND_COLLISION = -14;

int16_t squareImage(GameWriter& game) {
    return game.addImage(8, 8, 255, 0, 0);
}

// The 10,000 objects' places, spread over the frame.
int32_t placeX(int i) {
    return (i * 37) % kWidth;
}
int32_t placeY(int i) {
    return (i * 53) % kHeight;
}

// A running frame of kWidth x kHeight with the given objects created and shown.
struct CollisionFrame {
    // many objects of info 0, the rest (to kObjects) of info 1; crowd: one info
    // colliding with itself.
    CollisionFrame(int many, bool crowd) {
        GameWriter game;
        const int16_t square = squareImage(game);
        const int16_t wallImage = game.addImage(64, 64, 0, 0, 255);
        const int16_t first = game.addActive("First", {square}, 0, true);
        const int16_t second = game.addActive("Second", {square}, 0, true);
        const int16_t wall = game.addBackdrop("Wall", {1, 1, 64, 64, wallImage});
        GameFrame f;
        f.width = kWidth;
        f.height = kHeight;
        f.virtualRect = std::array<int32_t, 4>{0, 0, kWidth, kHeight};
        f.place(first, 0, 0).place(second, 0, 0).place(wall, 1000, 700);
        std::vector<GroupRecord> program{
            eventGroup({condition(ACTIVE, CND_COLLISION,
                                  {objectParam(crowd ? first : second, ACTIVE)}, first)}),
            eventGroup({condition(ACTIVE, CND_BACKDROP, {}, first)}),
            eventGroup({condition(ACTIVE, CND_LEFT, {shortParam(10, 15)}, first)})};
        EventHeaderRecord header = eventHeaderWithCounts();
        header.maxObjects = static_cast<int16_t>(kObjects + 10);
        setFrameProgram(f, program, header);
        game.addFrame(f);
        ok = benchsupport::startFirstFrame(file, app, runner, game.build());
        if (!ok) return;
        CRun& rh = runner.run();
        rh.clock = [this] { return now += 16.0; };
        for (int i = 2; i < kObjects; ++i)
            rh.f_CreateObject(-1, i < many ? first : second, placeX(i), placeY(i), 0, 0, 0, -1);
        runner.doRunLoop();  // the sprites
        // The objects take their image's box (the animation part does this in a game).
        const ImageInfo info = app.imageBank->getImageInfoEx(square, 0, 1, 1);
        for (auto& ho : rh.rhObjectList)
            if (ho && ho->roc) {
                ho->roc->rcImage = square;
                ho->hoImgWidth = info.width;
                ho->hoImgHeight = info.height;
                objects.push_back(ho.get());
            }
        ok = objects.size() == static_cast<size_t>(kObjects) && objects[0]->hoImgWidth == 8;
    }
    // One step: every object one pixel right (back to the left edge past the
    // right one), then through the collision pass.
    void step() {
        CRun& rh = runner.run();
        for (CObject* ho : objects) {
            ho->rotateNoRepeat();
            CRCom& roc = *ho->roc;
            roc.rcOldX1 = ho->hoX - ho->hoImgXSpot;
            roc.rcOldY1 = ho->hoY - ho->hoImgYSpot;
            roc.rcOldX2 = roc.rcOldX1 + ho->hoImgWidth;
            roc.rcOldY2 = roc.rcOldY1 + ho->hoImgHeight;
            ho->hoX = ho->hoX >= kWidth + 16 ? -8 : ho->hoX + 1;
            rh.newHandle_Collisions(ho);
        }
        ++rh.rh3CollisionCount;
    }
    CFile file;
    CRunApp app;
    CFrameRunner runner{app};
    std::vector<CObject*> objects;
    double now = 0;
    bool ok = false;
};

void perObject(benchmark::State& state) {
    state.counters["per_object"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Steps a frame of `many` objects of the first object info (the rest of the second), or of one
// object info colliding with itself.
void runSteps(benchmark::State& state, int many, bool crowd) {
    CollisionFrame frame(many, crowd);
    if (!frame.ok) {
        state.SkipWithError("the frame did not start");
        return;
    }
    for (auto _ : state) frame.step();
    perObject(state);
}

void BM_Collisions_Moving(benchmark::State& state) {
    runSteps(state, kObjects - kFew, false);
}
BENCHMARK(BM_Collisions_Moving)->Unit(benchmark::kMillisecond);

void BM_Collisions_Crowd(benchmark::State& state) {
    runSteps(state, kObjects, true);
}
BENCHMARK(BM_Collisions_Crowd)->Unit(benchmark::kMillisecond);

// Baseline: contiguous rectangles moved one pixel; the same pairs, the backdrop
// and the play area tested by box.
void BM_Baseline_CollisionBoxes(benchmark::State& state) {
    struct Box {
        int32_t x1, y1, x2, y2;
    };
    std::vector<Box> many, few;
    for (int i = 0; i < kObjects; ++i) {
        const Box b{placeX(i), placeY(i), placeX(i) + 8, placeY(i) + 8};
        (i < kObjects - kFew ? many : few).push_back(b);
    }
    const Box wall{1000, 700, 1064, 764};
    auto overlap = [](const Box& a, const Box& b) {
        return a.x1 < b.x2 && a.x2 > b.x1 && a.y1 < b.y2 && a.y2 > b.y1;
    };
    // Moves a group and tests each of its boxes against the play area, the wall
    // and the other group.
    auto pass = [&](std::vector<Box>& group, const std::vector<Box>& others) {
        int hits = 0;
        for (Box& a : group) {
            const int32_t x = a.x1 >= kWidth + 16 ? -8 : a.x1 + 1;
            a.x1 = x;
            a.x2 = x + 8;
            hits += (a.x1 < 0 || a.x2 > kWidth) ? 1 : 0;
            hits += overlap(a, wall) ? 1 : 0;
            for (const Box& b : others) hits += overlap(a, b) ? 1 : 0;
        }
        return hits;
    };
    for (auto _ : state) {
        int hits = pass(many, few);
        hits += pass(few, many);
        benchmark::DoNotOptimize(hits);
    }
    perObject(state);
}
BENCHMARK(BM_Baseline_CollisionBoxes)->Unit(benchmark::kMillisecond);

}  // namespace
