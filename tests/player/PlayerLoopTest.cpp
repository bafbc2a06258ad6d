// The main loop in the test's own process: scripted life-cycle calls against a launched game.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestFiles.h"
#include "app/CIni.h"
#include "app/CRunApp.h"
#include "app/CRunView.h"
#include "app/IFrameRunner.h"
#include "graphics/CRenderer.h"
#include "player/CommandLine.h"
#include "player/PlayerLoop.h"
#include "player/RuntimeIPhoneAppDelegate.h"
#include "run/CRun.h"

namespace fs = std::filesystem;

namespace {

InputScript scriptOf(const char* text) {
    InputScriptResult parsed = parseInputScript(text);
    EXPECT_TRUE(parsed.events) << parsed.error;
    return InputScript(parsed.events.value_or(std::vector<ScriptEvent>{}));
}

// A launched one-frame game in a scratch folder.
struct LaunchedGame {
    LaunchedGame() {
        writeFile(scratch.path / "game.pxt", oneFrameGame(160, 120, 0x00FF0000));
        CommandLine cl;
        cl.game = (scratch.path / "game.pxt").string();
        cl.dataDir = (scratch.path / "data").string();
        launched = delegate.application(cl);
    }
    ~LaunchedGame() { delegate.applicationWillTerminate(); }
    ScratchFolder scratch;
    RuntimeIPhoneAppDelegate delegate{openOffscreenWindow};
    bool launched = false;
};

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Notes whether the game's INI file is on disk when the application resigns active.
class IniWatcher : public IOSEventSubscriber {
  public:
    explicit IniWatcher(fs::path path) : path(std::move(path)) {}
    void applicationWillResignActive() override { textAtResign = readText(path); }
    fs::path path;
    std::string textAtResign;
};

TEST(PlayerLoop, ResignActiveSavesIniFilesAndTicksGoOnWhileInactive) {
    LaunchedGame game;
    ASSERT_TRUE(game.launched);
    CIni* ini = CIni::getINIforFile("scores.ini", 0);
    ASSERT_NE(ini, nullptr);
    ini->writeValueToGroup("best", "score", "1200");
    IniWatcher watcher(game.scratch.path / "data" / "Documents" / "scores.ini");
    game.delegate.registerForiOSEvents(&watcher);

    PlayerLoop loop(game.delegate, scriptOf("2 resign-active\n4 active\n"), {6, true});
    EXPECT_EQ(loop.run(), PlayerLoop::End::TickLimit);
    EXPECT_NE(watcher.textAtResign.find("score = 1200"), std::string::npos) << watcher.textAtResign;
    // Ticks 2 and 3 passed with the clock stopped: the game played ticks 1, 4, 5 and 6.
    EXPECT_EQ(loop.ticks(), 6u);
    EXPECT_EQ(game.delegate.runApp->VBLCount, 4);
    EXPECT_TRUE(game.delegate.runView->isClockRunning());
    game.delegate.unregisterForiOSEvents(&watcher);
    CIni::closeIni(ini);
}

// The window made wider and taller than the 160 x 120 game: after the resize the game is fitted
// again, as large as the drawable allows, centred between black bars, and a touch on the
// picture lands where it shows.
TEST(PlayerLoop, ResizedWindowLetterboxesThePicture) {
    LaunchedGame game;
    ASSERT_TRUE(game.launched);
    PlayerLoop loop(game.delegate, scriptOf(""), {2, true});
    EXPECT_EQ(loop.run(), PlayerLoop::End::TickLimit);
    game.delegate.window->resize(640, 240);  // 4 times wider, twice as tall
    game.delegate.applicationDidResize();
    CRenderer& renderer = *game.delegate.renderer;
    EXPECT_EQ(renderer.backingWidth, 160);
    EXPECT_EQ(renderer.pictureShownAt(), CRect(160, 0, 480, 240));
    game.delegate.runView->timerEntry();  // a tick draws the picture again

    int w = 0, h = 0;
    const std::vector<uint8_t> shown = renderer.readPresentedPixels(w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 240);
    const auto rgbAt = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 4;
        return std::vector<int>{shown[i], shown[i + 1], shown[i + 2]};
    };
    const std::vector<int> black{0, 0, 0}, background{0, 0, 0xFF};
    EXPECT_EQ(rgbAt(159, 120), black);
    EXPECT_EQ(rgbAt(160, 0), background);
    EXPECT_EQ(rgbAt(479, 239), background);
    EXPECT_EQ(rgbAt(480, 120), black);

    game.delegate.runView->touchesBegan({{1, 200, 100, 1}});
    game.delegate.runView->timerEntry();
    EXPECT_EQ(game.delegate.runApp->mouseX, 20);  // (200 - 160) / 2
    EXPECT_EQ(game.delegate.runApp->mouseY, 50);
}

// A frame that quits in its second step and counts its steps and ends (in counts that outlive
// it: the application releases its runner when it ends).
struct FrameCounts {
    int steps = 0, kills = 0;
};

class QuittingFrame : public IFrameRunner {
  public:
    explicit QuittingFrame(FrameCounts& counts) : counts(counts) {}
    bool loadFrame(int) override { return true; }
    void prepareFrame() override {}
    bool hasFadeIn() const override { return false; }
    void initRunLoop(bool) override {}
    int doRunLoop() override { return ++counts.steps == 2 ? CRunApp::QUIT_APP : 0; }
    int killRunLoop(int levelQuit, bool) override {
        ++counts.kills;
        return levelQuit;
    }
    void releaseFrameEffects() override {}
    void createRemainingFrameObjects() override {}
    bool startTransition(bool) override { return false; }
    bool stepTransition() override { return false; }
    void endTransition() override {}
    FrameCounts& counts;
};

TEST(PlayerLoop, FrameEndingInTheResignStepEndsOnceAtTheNextTick) {
    LaunchedGame game;
    ASSERT_TRUE(game.launched);
    FrameCounts counts;
    game.delegate.runApp->frameRunner = std::make_unique<QuittingFrame>(counts);

    PlayerLoop loop(game.delegate, scriptOf("2 resign-active\n3 active\n"), {10, true});
    EXPECT_EQ(loop.run(), PlayerLoop::End::GameEnded);
    // Step 1 in tick 1, step 2 (which quits) at resign-active; tick 3 ends the frame without
    // another step.
    EXPECT_EQ(counts.steps, 2);
    EXPECT_EQ(counts.kills, 1);
    EXPECT_EQ(loop.ticks(), 3u);
}

TEST(PlayerLoop, ScriptedJoystickBitsReachTheGamepadSource) {
    LaunchedGame game;
    ASSERT_TRUE(game.launched);
    EXPECT_FALSE(game.delegate.joystickGamepad->hasAnyGameControllerConnected());
    PlayerLoop loop(game.delegate, scriptOf("2 joystick 41\n"), {2, true});
    EXPECT_EQ(loop.run(), PlayerLoop::End::TickLimit);
    EXPECT_EQ(game.delegate.joystickGamepad->getJoystick(), 41);
}

// Runs the game's frames through its own runner and notes, at each frame step, the click and
// the pointer the step sees.
class StepWatcher : public IFrameRunner {
  public:
    StepWatcher(CRunApp& app, std::unique_ptr<IFrameRunner> real)
        : app(app), real(std::move(real)) {}
    bool loadFrame(int index) override { return real->loadFrame(index); }
    void prepareFrame() override { real->prepareFrame(); }
    bool hasFadeIn() const override { return real->hasFadeIn(); }
    void initRunLoop(bool fadeIn) override { real->initRunLoop(fadeIn); }
    int doRunLoop() override {
        const CRun* run = real->getRun();
        steps += std::to_string(app.mouseClick) + (app.bMouseDown ? " down " : " up ") +
                 std::to_string(run->rh2MouseX) + "," + std::to_string(run->rh2MouseY) + "; ";
        return real->doRunLoop();
    }
    int killRunLoop(int levelQuit, bool keepSounds) override {
        return real->killRunLoop(levelQuit, keepSounds);
    }
    void releaseFrameEffects() override { real->releaseFrameEffects(); }
    void createRemainingFrameObjects() override { real->createRemainingFrameObjects(); }
    bool startTransition(bool fadeIn) override { return real->startTransition(fadeIn); }
    bool stepTransition() override { return real->stepTransition(); }
    void endTransition() override { real->endTransition(); }
    CRun* getRun() override { return real->getRun(); }

    CRunApp& app;
    std::unique_ptr<IFrameRunner> real;
    std::string steps;
};

TEST(PlayerLoop, ScriptedTapsReachTheGameAsClicksAtTheirPoint) {
    LaunchedGame game;
    ASSERT_TRUE(game.launched);
    CRunApp& app = *game.delegate.runApp;
    auto watcher = std::make_unique<StepWatcher>(app, std::move(app.frameRunner));
    StepWatcher* steps = watcher.get();
    app.frameRunner = std::move(watcher);

    // A tap, then a second one at the next tick near the first (a double tap), then one far away.
    PlayerLoop loop(game.delegate,
                    scriptOf("2 touch-began 1 30 40\n3 touch-ended 1 30 40\n"
                             "4 touch-began 1 32 41\n4 touch-ended 1 32 41\n"
                             "6 touch-began 2 150 110\n"),
                    {6, true});
    EXPECT_EQ(loop.run(), PlayerLoop::End::TickLimit);
    // The window is the game's size: window points are game pixels.
    EXPECT_EQ(steps->steps,
              "0 up 0,0; 1 down 30,40; 0 up 30,40; 2 up 32,41; 0 up 32,41; 1 down 150,110; ");
}

}  // namespace
