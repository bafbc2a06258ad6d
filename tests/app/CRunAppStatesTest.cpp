/*
 * Drives the application's state machine with a scripted frame runner in place of real frames. A
 * test sets the code that the running frame will quit with, calls playApplication for one tick,
 * and checks the state, the current frame and the runner's call counts. The runner hands back a
 * quit code and parameter packed in one integer, from which the application picks the next frame
 * or ends. Later tests connect the application to a view's frame clock, and check the global
 * values, strings, lives and scores, including those a sub-application borrows from its parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CRunApp.h"
#include "app/CRunView.h"
#include "app/IFrameRunner.h"
#include "app/RunAppViewLink.h"

namespace {

// Frames that quit when told to: the next step of the running frame answers quitCode, and its
// end answers quitParam in the high 16 bits.
class ScriptedFrames : public IFrameRunner {
  public:
    bool loadFrame(int index) override {
        // The attempt is recorded before the result is known, so a frame that fails to load still
        // counts as a load.
        loads.push_back(index);
        return index != failingFrame;
    }
    void prepareFrame() override {}
    bool hasFadeIn() const override { return fadeIn; }
    void initRunLoop(bool) override { ++starts; }
    int doRunLoop() override {
        ++steps;
        int code = quitCode;
        // A quit code is used up by one step, so the frame that follows keeps running. With
        // quitAlways it stays, and every step quits.
        if (!quitAlways) quitCode = 0;
        return code;
    }
    int killRunLoop(int levelQuit, bool) override {
        ++kills;
        // A jump (code 3) with parameter 0x8002 gives 0x80020003. The shift is done unsigned
        // because the parameter may use the top bit. Code -2 is cut to 0xFFFE in the low half, so
        // the application has to recognise it from 16 bits.
        return static_cast<int>((static_cast<uint32_t>(quitParam) << 16) |
                                (static_cast<uint32_t>(levelQuit) & 0xFFFF));
    }
    void releaseFrameEffects() override {}
    void createRemainingFrameObjects() override { ++remainingCreated; }
    bool startTransition(bool) override { return transitionSteps > 0; }
    // Answers true while steps remain and false once they are used up: a count of 2 gives true,
    // true, false.
    bool stepTransition() override { return transitionSteps-- > 0; }
    void endTransition() override { ++transitionsEnded; }

    std::vector<int> loads;
    int failingFrame = -1;
    bool fadeIn = false;
    int quitCode = 0;
    int quitParam = 0;
    bool quitAlways = false;
    int starts = 0, steps = 0, kills = 0, remainingCreated = 0;
    int transitionSteps = 0, transitionsEnded = 0;
};

// A three-frame application whose handles 0, 1, 2, 3 name frames 0, none, 2, 1.
struct Game {
    Game() {
        app.gaNbFrames = 3;
        app.frameHandleToIndex = {0, -1, 2, 1};
        app.frameMaxHandle = 4;
        app.gaLivesInit = ~3;
        app.gaScoreInit = ~0;
        app.globalValuesInit = {7, 8};
        app.globalStringsInit = {"a"};
        auto owned = std::make_unique<ScriptedFrames>();
        // The raw pointer is taken before ownership moves to the application. It stays usable for
        // as long as the application keeps this runner.
        frames = owned.get();
        app.frameRunner = std::move(owned);
        // No frame is loaded yet; that happens in the first playApplication call. Tests can
        // therefore still set the start frame and flags on a finished Game.
        app.startApplication();
    }
    CRunApp app;
    ScriptedFrames* frames;
};

TEST(FrameChange, QuitCodesChooseTheNextFrame) {
    struct Case {
        const char* what;
        int startFrame;
        int code;
        int param;
        int newFlags;
        int state;     // after the tick that quits
        int frame;     // currentFrame then
        size_t loads;  // frame loads so far, the first start included
    };
    const int running = CRunApp::STATE_RUNNING, ended = CRunApp::STATE_END;
    // The load count tells a reused frame from a reloaded one: going back from frame 0 stays at 1
    // load, while a restart on the start frame makes 2. For a jump, the top bit of the 16-bit
    // parameter marks an index, so 0x8000 + 999 means index 999, clamped to 2. Without that bit it
    // is a handle: 3 leads to frame 1, while 1 has no frame and 7 is beyond the table of four, so
    // both go to the next frame.
    const Case cases[] = {
        {"next", 0, 1, 0, 0, running, 1, 2},
        {"next from last frame ends", 2, 1, 0, 0, ended, -1, 1},
        {"previous", 1, 2, 0, 0, running, 0, 2},
        {"previous at first frame reuses it", 0, 2, 0, 0, running, 0, 1},
        {"jump by handle", 0, 3, 3, 0, running, 1, 2},
        {"jump to handle without frame goes next", 0, 3, 1, 0, running, 1, 2},
        {"jump to handle beyond table goes next", 0, 3, 7, 0, running, 1, 2},
        {"jump to unknown handle on last frame ends", 2, 3, 1, 0, ended, -1, 1},
        {"jump to current frame reuses it", 2, 3, 2, 0, running, 2, 1},
        {"jump by index", 0, 3, 0x8000 | 2, 0, running, 2, 2},
        {"jump by index clamps to last frame", 0, 3, 0x8000 + 999, 0, running, 2, 2},
        {"restart reloads start frame", 1, 4, 0, 0, running, 1, 2},
        {"quit", 0, 100, 0, 0, ended, -1, 1},
        {"end of application", 0, -2, 0, 0, ended, -1, 1},
        {"unknown code", 0, 5, 0, 0, ended, -1, 1},
        {"end with first frame flag", 0, 1, 0, 0x4, ended, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        g.app.startFrame = c.startFrame;
        g.app.gaNewFlags = static_cast<int16_t>(c.newFlags);
        // The first tick only starts the frame. The quit code is set afterwards, so it takes
        // effect in the second tick.
        ASSERT_TRUE(g.app.playApplication(false));
        ASSERT_EQ(g.app.currentFrame, c.startFrame);
        g.frames->quitCode = c.code;
        g.frames->quitParam = c.param;
        // playApplication returns true while the application goes on and false in the tick that
        // ends it.
        EXPECT_EQ(g.app.playApplication(false), c.state != ended);
        EXPECT_EQ(g.app.appRunningState, c.state);
        EXPECT_EQ(g.app.currentFrame, c.frame);
        EXPECT_EQ(g.frames->loads.size(), c.loads);
    }
}

TEST(FrameChange, EachTickEndsWithOneFrameStep) {
    Game g;
    g.app.playApplication(false);
    g.app.playApplication(false);
    EXPECT_EQ(g.frames->steps, 2);
    g.frames->quitCode = 1;
    g.app.playApplication(false);  // the quitting step, then the next frame's first step
    EXPECT_EQ(g.frames->steps, 4);
    EXPECT_EQ(g.frames->kills, 1);
    // The counter follows ticks, not frame steps: three calls were made although four steps ran.
    EXPECT_EQ(g.app.newGetCptVBL(), 3);
}

TEST(FrameChange, StopAfterInitStartsNoFrame) {
    Game g;
    // With true, the globals are set up but the call stops short of the first frame. The next call
    // with false carries on from there and loads frame 0.
    EXPECT_TRUE(g.app.playApplication(true));
    EXPECT_TRUE(g.frames->loads.empty());
    EXPECT_EQ(g.app.appRunningState, CRunApp::STATE_STARTFRAME);
    EXPECT_EQ(g.app.getGlobalValueAt(0).getInt(), 7);
    g.app.playApplication(false);
    EXPECT_EQ(g.frames->loads, std::vector<int>{0});
}

TEST(FrameChange, FrameThatCannotLoadEndsApplicationAsAFailure) {
    Game g;
    g.frames->failingFrame = 0;
    EXPECT_FALSE(g.app.playApplication(false));
    EXPECT_EQ(g.app.appRunningState, CRunApp::STATE_END);
    EXPECT_TRUE(g.app.frameStartFailed);
    // A further call neither retries the load nor starts the frame.
    EXPECT_FALSE(g.app.playApplication(false));
    EXPECT_EQ(g.frames->starts, 0);
}

// The next frame failing to load ends the run as a failure; a quit ends it as a success.
TEST(FrameChange, OnlyAFrameThatCannotLoadMarksTheEndAsAFailure) {
    for (const int code : {CRunApp::QUIT_NEXTFRAME, CRunApp::QUIT_APP}) {
        SCOPED_TRACE(code);
        Game g;
        // Frame 0 loads normally and only the move to frame 1 fails. QUIT_APP never asks for frame
        // 1, so it ends without the mark.
        g.frames->failingFrame = 1;
        ASSERT_TRUE(g.app.playApplication(false));
        g.frames->quitCode = code;
        EXPECT_FALSE(g.app.playApplication(false));
        EXPECT_EQ(g.app.frameStartFailed, code == CRunApp::QUIT_NEXTFRAME);
        // A restart of the application clears the mark.
        g.app.startApplication();
        EXPECT_FALSE(g.app.frameStartFailed);
    }
}

TEST(FrameChange, EndedApplicationPlaysNoMore) {
    Game g;
    g.app.playApplication(false);
    g.app.endApplication();
    EXPECT_FALSE(g.app.playApplication(false));
    // Ending releases the global values, so a caller that asks for them afterwards gets a null
    // pointer.
    EXPECT_EQ(g.app.getGlobalValues(), nullptr);
    g.app.endApplication();  // a second end releases nothing again
}

TEST(FrameChange, RestartResetsGlobals) {
    Game g;
    g.app.playApplication(false);
    g.app.setGlobalValueAt(0, CValue(99));
    g.app.setGlobalStringAt(0, "changed");
    // getLives gives access to the application's own array, so this write changes the live count
    // until the restart sets it back to 3.
    g.app.getLives()[0] = 1;
    g.frames->quitCode = 4;
    g.app.playApplication(false);
    EXPECT_EQ(g.app.getGlobalValueAt(0).getInt(), 7);
    EXPECT_EQ(g.app.getGlobalStringAt(0), "a");
    EXPECT_EQ(g.app.getLives()[0], 3);
}

TEST(FrameChange, FrameQuittingAtOnceDoesNotHangTheTick) {
    Game g;
    g.frames->quitCode = 2;  // previous frame, from the first: the same frame again and again
    g.frames->quitAlways = true;
    // Each restart of frame 0 quits again in its first step, so a tick that waited for a step
    // without a quit would never return. It has to give up after a limited number of changes and
    // still report a running application.
    EXPECT_TRUE(g.app.playApplication(false));
    EXPECT_TRUE(g.app.playApplication(false));
    EXPECT_GT(g.frames->starts, 1);
}

TEST(FrameChange, FadeInRunsOneMoreStepAndTransitions) {
    Game g;
    g.frames->fadeIn = true;
    g.app.playApplication(false);  // no transition given: two steps in the first tick
    EXPECT_EQ(g.frames->steps, 2);
    EXPECT_EQ(g.frames->remainingCreated, 1);
    EXPECT_EQ(g.app.appRunningState, CRunApp::STATE_RUNNING);

    Game t;
    t.frames->fadeIn = true;
    // The transition answers true in the first two ticks and false in the third. The remaining
    // objects must not be created before that third tick, after which the frame takes its second
    // step.
    t.frames->transitionSteps = 2;
    t.app.playApplication(false);
    EXPECT_EQ(t.app.appRunningState, CRunApp::STATE_FADEIN);
    t.app.playApplication(false);
    EXPECT_EQ(t.frames->remainingCreated, 0);
    t.app.playApplication(false);  // the transition completes; the frame steps on
    EXPECT_EQ(t.app.appRunningState, CRunApp::STATE_RUNNING);
    EXPECT_EQ(t.frames->remainingCreated, 1);
    EXPECT_EQ(t.frames->transitionsEnded, 1);
    EXPECT_EQ(t.frames->steps, 2);
}

class FixedTime : public ITimeSource {
  public:
    // The time never moves, so nothing in the clock test depends on how fast the machine runs.
    double now() const override { return 50.0; }
};

TEST(FrameClockLink, ClockFollowsHeaderAndEndsWithApplication) {
    Game g;
    g.app.gaFrameRate = 30;
    g.app.gaNewFlags = CRunApp::NEWFLAG_DISPLAYLINK;
    FixedTime time;
    CRunView view(time, nullptr);
    // The link stands between the view and the application: timer ticks reach playApplication
    // through it, and the view takes its rate and clock type from the header fields set above.
    RunAppViewLink link(g.app);
    view.initApplication(&link);
    view.resumeTimer();
    EXPECT_TRUE(view.frameClock().usesDisplayLink());
    EXPECT_EQ(view.frameClock().framesPerSecond(), 30);

    g.app.setFrameRate(50);  // a frame-rate change restarts the clock at the new rate
    EXPECT_TRUE(view.isClockRunning());
    EXPECT_EQ(view.frameClock().framesPerSecond(), 50);

    EXPECT_TRUE(view.timerEntry());
    EXPECT_EQ(g.app.currentFrame, 0);
    // When the application ends during a timer tick, the view must stop its clock as well, or
    // ticks would keep coming for an ended application.
    g.frames->quitCode = 100;
    view.timerEntry();
    EXPECT_EQ(g.app.appRunningState, CRunApp::STATE_END);
    EXPECT_FALSE(view.isClockRunning());
}

TEST(Globals, LivesScoresAndValuesStartFromTheHeader) {
    Game g;
    g.app.playApplication(true);
    // The header's ~3 is complemented back to 3 and given to all four players, and ~0 gives scores
    // of 0.
    EXPECT_EQ(g.app.getLives(), (std::array<int, 4>{3, 3, 3, 3}));
    EXPECT_EQ(g.app.getScores(), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(g.app.getNGlobalValues(), 2);

    // Reading beyond the table extends it with zeros: index 10 makes 11 entries.
    EXPECT_EQ(g.app.getGlobalValueAt(10).getInt(), 0);
    EXPECT_EQ(g.app.getNGlobalValues(), 11);
    // Indexes from 0 to 1000 are accepted. Outside that range a read gives a spare value that may
    // be written to, and a write is dropped, so neither table changes size.
    for (int bad : {-1, 1001}) {
        g.app.getGlobalValueAt(bad).forceInt(5);  // the scratch value
        g.app.setGlobalValueAt(bad, CValue(1));
        g.app.setGlobalStringAt(bad, "x");
        EXPECT_EQ(g.app.getGlobalStringAt(bad), "");
    }
    EXPECT_EQ(g.app.getNGlobalValues(), 11);
    EXPECT_EQ(g.app.getNGlobalStrings(), 1);

    g.app.setGlobalValueAt(1, CValue(2.5));
    EXPECT_EQ(g.app.getGlobalValueAt(1).getType(), CValue::TYPE_DOUBLE);
    EXPECT_DOUBLE_EQ(g.app.getGlobalValueAt(1).getDouble(), 2.5);
    EXPECT_EQ(g.app.getGlobalStringAt(1000), "");
    EXPECT_EQ(g.app.getNGlobalStrings(), 1001);
}

TEST(Globals, SubApplicationSharesWhatItsOptionsSay) {
    Game parent;
    // The parent's globals must exist before the sub-application starts to share them.
    parent.app.playApplication(true);
    CRunApp sub;
    sub.parentApp = &parent.app;
    sub.gaLivesInit = ~9;
    sub.gaScoreInit = ~9;
    sub.globalValuesInit = {1};
    sub.parentOptions = CRunApp::SUBAPP_SHAREGLOBALS | CRunApp::SUBAPP_SHARELIVES;
    sub.initGlobal();

    sub.setGlobalValueAt(0, CValue(42));
    EXPECT_EQ(parent.app.getGlobalValueAt(0).getInt(), 42);
    sub.setGlobalStringAt(0, "shared");
    EXPECT_EQ(parent.app.getGlobalStringAt(0), "shared");
    // The shared values stay in the parent's table. The sub-application's own table is left empty
    // even though its file supplied an initial value.
    EXPECT_EQ(sub.getNGlobalValues(), 0);
    sub.getLives()[2] = 0;
    EXPECT_EQ(parent.app.getLives()[2], 0);
    EXPECT_EQ(sub.getScores()[0], 9);  // scores are its own

    // A sub-application ignores a frame-rate change, so its rate stays at 0.
    sub.setFrameRate(5);
    EXPECT_EQ(sub.gaFrameRate, 0);
}

TEST(Globals, FrameHandleLookup) {
    Game g;
    EXPECT_EQ(g.app.HCellToNCell(-1), -1);
    EXPECT_EQ(g.app.HCellToNCell(3), 1);
    EXPECT_EQ(g.app.HCellToNCell(1), -1);
    // Handle 4 is the first one past the table of four. It gives -1, the same answer as a handle
    // without a frame or an application without a table.
    EXPECT_EQ(g.app.HCellToNCell(4), -1);
    CRunApp empty;
    EXPECT_EQ(empty.HCellToNCell(0), -1);
}

TEST(Globals, CurrentApplication) {
    CRunApp app;
    CRunApp::setRunApp(&app);
    EXPECT_EQ(CRunApp::getRunApp(), &app);
    // The current application is a static pointer, so it is cleared before the local object it
    // points to goes out of scope.
    CRunApp::setRunApp(nullptr);
    EXPECT_EQ(CRunApp::getRunApp(), nullptr);
}

}  // namespace
