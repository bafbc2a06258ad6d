// A frame drawn with a perspective object over the whole 640 x 480 window (a sine wave over the
// screen copied under it) against the same frame without it (the baseline, in the same run).
// Headless, on the offscreen video driver.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "ExtensionWriter.h"
#include "GameWriter.h"
#include "PerspWriter.h"
#include "app/CRunApp.h"
#include "graphics/CRenderer.h"
#include "platform/GameWindow.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// Forty shown actives of 64 x 64 spread over the window and, with `perspective`, a perspective
// object over all of it.
std::vector<uint8_t> perspectiveGame(bool perspective) {
    GameWriter game;
    game.pxt.chunk(CRunApp::CHUNK_EXTENSIONS,
                   writeExtensionList({{.handle = 0, .name = "Perspective", .subType = ""}}, 1));
    const int16_t image = game.addImage(64, 64, 200, 120, 40);
    const int16_t active = game.addActive("Block", {image}, 0, true);
    const int16_t effect = game.addObject(
        perspectiveObject(perspectiveData(perspectiveRecord(2, 0, 12, kWidth, kHeight, 3))));
    GameFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.background = 0x302010;
    for (int i = 0; i < 40; ++i) frame.place(active, (i * 97) % 600, (i * 61) % 440);
    if (perspective) frame.place(effect, 0, 0);
    game.addFrame(frame);
    return game.build();
}

void runFrame(benchmark::State& state, bool perspective) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<GameWindow> window = openOffscreenWindow("bench", kWidth, kHeight);
    if (!window) {
        state.SkipWithError("no offscreen window");
        return;
    }
    CRenderer renderer(*window, std::filesystem::path(PLAYER_SOURCE_RESOURCES) / "shaders");
    CFile file;
    CRunApp app;
    CFrameRunner runner{app};
    if (!renderer.isValid() ||
        !benchsupport::startFirstFrame(file, app, runner, perspectiveGame(perspective))) {
        state.SkipWithError("the game did not start");
        return;
    }
    app.renderer = &renderer;
    CRun& rh = runner.run();
    double now = 0;
    rh.clock = [&now] { return now += 16.0; };
    rh.doRunLoop();
    for (auto _ : state) {
        rh.doRunLoop();
        benchmark::DoNotOptimize(renderer.readPixels(0, 0, 1, 1));
    }
}

void BM_PerspectiveFrame_Without(benchmark::State& state) {
    runFrame(state, false);
}
void BM_PerspectiveFrame_FullWindow(benchmark::State& state) {
    runFrame(state, true);
}

}  // namespace

BENCHMARK(BM_PerspectiveFrame_Without)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PerspectiveFrame_FullWindow)->Unit(benchmark::kMicrosecond);
