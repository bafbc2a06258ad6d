// The main loop in the test's own process: scripted life-cycle calls against a launched game.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestFiles.h"
#include "app/CIni.h"
#include "app/CRunApp.h"
#include "app/CRunView.h"
#include "app/IFrameRunner.h"
#include "platform/CommandLine.h"
#include "platform/PlayerLoop.h"
#include "platform/RuntimeIPhoneAppDelegate.h"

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

}  // namespace
