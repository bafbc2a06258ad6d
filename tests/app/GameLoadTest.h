#pragma once
// A generated game of four frames for the whole-game load tests, and a helper that loads its
// frames one after the other as the application does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameWriter.h"
#include "LoadTestSupport.h"
#include "app/CRunFrame.h"
#include "events/CEventProgram.h"

namespace gametest {

// Object-info handles of the game.
enum Oi : int16_t { Ground, Hero, Enemy, Score, Ghost, Sky };

// Images 0 to 5: the ground, the hero's two, the enemy's, the ghost's and the sky.
// Frames:
//   0 "Title":  ground and sky (backdrops), hero, score; two layers, every option chunk
//   1 "Level":  ground, hero, enemy, ghost (an active loaded on call when the game allows it)
//   2 "Scores": score only
//   3 "Again":  hero and enemy
// options2 is the second header's option word; lateHeader2 writes that header after the
// object directory instead of before it.
inline GameWriter makeGame(uint16_t options2 = 0, bool lateHeader2 = false) {
    GameWriter g;
    for (int i = 0; i < 6; ++i) g.addImage(static_cast<int16_t>(8 + i), 4, static_cast<uint8_t>(i));
    g.addBackdrop("Ground", {1, 1, 64, 16, 0});
    g.addActive("Hero", {1, 2});
    g.addActive("Enemy", {3});
    g.addCounter("Score", 5, 0, 99);
    g.addActive("Ghost", {4}, 0x1);
    g.addBackdrop("Sky", {0, 0, 640, 100, 5});
    g.pxt.header2->hdr2Options2 = options2;
    if (lateHeader2) {
        g.chunkAfterObjects(CRunApp::CHUNK_APPHEADER2, g.pxt.appHeader2Data());
        g.pxt.header2.reset();
    }

    GameFrame title;
    title.name = "Title";
    title.background = 0x00332211;
    title.flags = 0x8000;
    title.layers = {LayerRecord{0x10, 0x10000, 0x10000, 0, 0, "Back"},
                    LayerRecord{0x10, 0x8000, 0x10000, 0, 0, "Front"}};
    title.place(Score, 10, 10, 1).place(Hero, 100, 200).place(Ground, 0, 464).place(Sky, 0, 0, 1);
    title.randomSeed = 42;
    title.moveTimerBase = 7;
    title.mobileOptions = std::array<int16_t, 2>{1, 0x3};
    title.layerEffects = {LayerEffectRecord{0, 0, -1, {}}, LayerEffectRecord{13, 9, 0, {4, 5}}};
    title.effect = GameFrame::Effect{13, 5, 0, {1, 2}};
    title.events->maxObjects = 300;
    g.addFrame(title);

    GameFrame level;
    level.name = "Level";
    level.width = 2000;
    level.height = 600;
    level.virtualRect = std::array<int32_t, 4>{0, 0, 2000, 600};
    level.place(Hero, 50, 50).place(Enemy, 400, 50).place(Ghost, 600, 80).place(Ground, 0, 580);
    g.addFrame(level);

    GameFrame scores;
    scores.name = "Scores";
    scores.place(Score, 300, 200);
    scores.events.reset();
    g.addFrame(scores);

    GameFrame again;
    again.place(Hero).place(Enemy, 30, 30);
    g.addFrame(again);
    return g;
}

// An application loaded from a generated game, with frames loaded on demand.
struct Game {
    explicit Game(std::vector<uint8_t> bytes)
        : loaded(std::make_unique<LoadedApp>(std::move(bytes))) {
        ok = loaded->load();
        EXPECT_TRUE(ok) << loaded->log;
    }
    CRunApp& app() { return loaded->app; }
    COIList& ois() { return *loaded->app.OIList; }
    // Starts frame `index`: a new frame object replaces the loaded one.
    bool start(int index) {
        frame = std::make_unique<CRunFrame>(&loaded->app);
        testing::internal::CaptureStderr();
        const bool started = frame->loadFullFrame(index, &events, 640, 480);
        log = testing::internal::GetCapturedStderr();
        return started;
    }

    std::unique_ptr<LoadedApp> loaded;
    bool ok = false;
    CEventProgram events;
    std::unique_ptr<CRunFrame> frame;
    std::string log;
};

}  // namespace gametest
