// Counters changing every tick and drawn: 500 showing digit images and 500 showing text, each
// added to by an event every tick, against the same counters left unchanged (the baseline, in
// the same run). Reported per counter per tick. Headless, on the offscreen video driver.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "BankWriters.h"
#include "BenchApplication.h"
#include "GameWriter.h"
#include "app/CRunApp.h"
#include "graphics/CFontBank.h"
#include "graphics/CRenderer.h"
#include "platform/GameWindow.h"

namespace {

// Both benchmarks go through runCounters, which opens an offscreen window and a renderer, starts a
// game built in memory, fills its frame with counters and times ticks of the run loop. counterGame
// writes that game's bytes and hands back the two object info handles needed to create the rest of
// the counters. The two runs differ only in whether the event program is empty, so the gap between
// their times is what changing the values costs.
constexpr int kCountersEach = 500;
constexpr int16_t kCounter = 7;

// Two counter object infos (digits, text in a bank font), each placed once; with `changing`,
// an event adds 1 to both every tick.
std::vector<uint8_t> counterGame(bool changing, int16_t& digitsOi, int16_t& textOi) {
    GameWriter game;
    objw::CountersRecord digits;
    digits.displayType = 1;
    // The images differ in one colour value, 18 * i, which ends at 234 for i = 13 and so fits the
    // byte it is cast to.
    for (int16_t i = 0; i < 14; ++i)
        digits.frames.push_back(game.addImage(8, 12, static_cast<uint8_t>(18 * i), 200, 40));
    objw::CountersRecord text;
    text.displayType = 5;
    text.cx = 60;
    text.cy = 16;
    text.font = 0;
    text.shape.fillType = 1;
    text.shape.color1 = 0x00FFFF;
    digitsOi = game.addShownCounter("Digits", kCounter, digits, 0, 0, 2000000000);
    textOi = game.addShownCounter("Text", kCounter, text, 0, 0, 2000000000);
    game.chunkAfterObjects(
        CFontBank::CHUNK_FONTS,
        bankwriters::fontBankData({{0, 12, 400, 0, 0, 0, "DejaVu Sans"}}, false));
    GameFrame frame;
    EventHeaderRecord header = eventHeaderWithCounts();
    // Room for 1,001 objects, one more than the 1,000 counters.
    header.maxObjects = 2 * kCountersEach + 1;
    frame.place(digitsOi, 100, 100).place(textOi, 200, 100);
    std::vector<GroupRecord> program;
    if (changing) {
        const ParamRecord one = expressionParam(ExpressionWriter().integer(1));
        program.push_back(eventGroup(
            {alwaysCondition(condition(-1, -1))},
            {action(kCounter, 81, {one}, digitsOi), action(kCounter, 81, {one}, textOi)}));
    }
    setFrameProgram(frame, program, header);
    game.addFrame(frame);
    return game.build();
}

void runCounters(benchmark::State& state, bool changing) {
    // The last argument 0 keeps a driver already set in the environment; this has to come before
    // the window is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<GameWindow> window = openOffscreenWindow("bench", 640, 480);
    if (!window) {
        state.SkipWithError("no offscreen window");
        return;
    }
    CRenderer renderer(*window, std::filesystem::path(PLAYER_SOURCE_RESOURCES) / "shaders");
    int16_t digitsOi = 0, textOi = 0;
    CFile file;
    CRunApp app;
    CFrameRunner runner{app};
    // The game is built while the arguments are evaluated, so both handles are filled in before
    // the loop below uses them.
    if (!renderer.isValid() || !benchsupport::startFirstFrame(
                                   file, app, runner, counterGame(changing, digitsOi, textOi))) {
        state.SkipWithError("the game did not start");
        return;
    }
    app.renderer = &renderer;
    CRun& rh = runner.run();
    double now = 0;
    // Each reading moves the clock by 16, so game time does not depend on how long a tick really
    // takes.
    rh.clock = [&now] { return now += 16.0; };
    // Starts at 1 because the frame already holds one of each: 2 placed + 2 * 499 created = 1,000.
    for (int i = 1; i < kCountersEach; ++i) {
        rh.f_CreateObject(-1, digitsOi, (i * 37) % 600, (i * 53) % 460, 0, 0, 0, -1);
        rh.f_CreateObject(-1, textOi, (i * 41) % 600, (i * 59) % 460, 0, 0, 0, -1);
    }
    if (rh.rhNObjects != 2 * kCountersEach) {
        state.SkipWithError("not every counter was made");
        return;
    }
    // One tick before timing, so that work done only on the first one is not measured.
    rh.doRunLoop();
    for (auto _ : state) {
        rh.doRunLoop();
        benchmark::DoNotOptimize(renderer.readPixels(0, 0, 1, 1));
    }
    // Each iteration counts as 1,000 items, so a tick of 1 ms would read as 1,000,000 items per
    // second.
    state.SetItemsProcessed(state.iterations() * 2 * kCountersEach);
}

void BM_CountersUnchanged(benchmark::State& state) {
    runCounters(state, false);
}
void BM_CountersChangingEveryTick(benchmark::State& state) {
    runCounters(state, true);
}

}  // namespace

BENCHMARK(BM_CountersUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountersChangingEveryTick)->Unit(benchmark::kMicrosecond);
