/*
 * Drives the view, its frame clock and its timers with a fake time source, so ticks fall at known
 * moments and no test waits. A test moves the time forward and then calls beginTick, timerEntry or
 * runDueTimers itself. The application double writes the calls it gets into one log string and the
 * renderer double counts its calls, which lets order and number be compared exactly. The fixture
 * shares one time object between the view, the application and the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/CRunView.h"

namespace {

class FakeTime : public ITimeSource {
  public:
    double now() const override { return t; }
    double t = 1000.0;
};

// An application that records what the view calls, in order.
class RecordingApp : public IRunViewApp {
  public:
    // The pointer must be set before endApplication runs, which calls back through it without a
    // check.
    void setView(CRunView* v) override { view = v; }
    bool startApplication() override {
        log += "start ";
        return true;
    }
    // Returns false on the call that brings ticksLeft to 0. The default of -1 counts away from 0,
    // so the application goes on until a test sets a count: with 2, the first call returns true
    // and the second false.
    bool playApplication(bool) override {
        log += "play ";
        if (time) time->t += tickDuration;
        return --ticksLeft != 0;
    }
    void endApplication() override {
        log += "end ";
        view->endApplication();
    }
    bool usesDisplayLink() const override { return displayLink; }
    int frameRate() const override { return rate; }
    void touchesBegan(const TouchEventWrapper& w) override { record("began", w); }
    void touchesMoved(const TouchEventWrapper& w) override { record("moved", w); }
    void touchesEnded(const TouchEventWrapper& w) override { record("ended", w); }
    void touchesCancelled(const TouchEventWrapper& w) override { record("cancelled", w); }
    void drawJoystick() override {}

    // One entry per call, with the ids of its touches in order. Two touches in one call would read
    // "began:2:5 ", two calls "began:2 began:5 ", so the log also shows how touches were grouped.
    void record(const char* phase, const TouchEventWrapper& w) {
        log += phase;
        for (const auto& t : w.touches) log += ":" + std::to_string(t.id);
        log += " ";
    }

    CRunView* view = nullptr;
    FakeTime* time = nullptr;
    double tickDuration = 0;
    int ticksLeft = -1;
    bool displayLink = false;
    int rate = 60;
    std::string log;
};

class CountingRenderer : public IViewRenderer {
  public:
    void beginTick() override { ++begun; }
    void present() override { ++presented; }
    int collectPruneCandidates() override { return candidates; }
    void pruneTexture() override { ++pruned; }
    int begun = 0, presented = 0, pruned = 0, candidates = 0;
};

// A batch of one touch. Only the id varies, because the log keeps nothing else of a touch.
std::vector<PlatformTouch> touch(int64_t id) {
    return {PlatformTouch{id, 1, 2, 1}};
}

TEST(FrameClock, DisplayLinkBudgetSkipsAtMostOneCall) {
    struct Case {
        bool displayLink;
        int fps;
        double tickSeconds;
        const char* pattern;  // R a call that ticks, S a call skipped
    };
    // After a long tick the budget is the tick's remainder by the period plus one period, so it
    // stays below two periods. At 4 fps a tick of 1.1 s leaves 0.1 + 0.25 = 0.35; one skipped call
    // brings it to 0.1 and the next call ticks. A tick of 0.5 s leaves 0 + 0.25, which is not more
    // than a period.
    const Case cases[] = {
        {true, 30, 0.05, "RSRSRS"},  // longer than a period: the next call returns at once
        {true, 30, 0.02, "RRRRRR"},  // within a period: no call skipped
        {true, 4, 0.5, "RRRRRR"},    // an exact multiple of the period skips nothing
        {true, 4, 0.3, "RSRSRS"},    // budget (0.3 mod 0.25) + 0.25 = 0.3
        {true, 4, 1.1, "RSRSRS"},    // many periods still skip a single call
        {true, 0, 0.01, "RRRRRR"},   // no rate: the default 60 per second
        {true, -5, 0.02, "RSRSRS"},  // negative rate: 60 per second, 0.02 > 1/60
        {false, 4, 1.0, "RRRRRR"},   // timer mode never skips
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.tickSeconds << " s");
        FakeTime time;
        CFrameClock clock(time);
        clock.configure(c.displayLink, c.fps);
        std::string pattern;
        for (int call = 0; call < 6; ++call) {
            bool runs = clock.beginTick();
            // Time passes only in calls that tick, and only those are closed with endTick. A
            // skipped call is paid for from the budget alone.
            if (runs) {
                time.t += c.tickSeconds;
                clock.endTick();
            }
            pattern += runs ? 'R' : 'S';
        }
        EXPECT_EQ(pattern, c.pattern);
        EXPECT_GT(clock.period(), 0.0);
    }
}

TEST(FrameClock, BudgetAfterLongTick) {
    FakeTime time;
    CFrameClock clock(time);
    clock.configure(true, 30);
    ASSERT_TRUE(clock.beginTick());
    time.t += 0.05;
    clock.endTick();
    EXPECT_NEAR(clock.budget(), 0.05, 1e-9);
    // The skipped call takes one period off the budget: 0.05 - 0.0333 leaves about 0.0167.
    EXPECT_FALSE(clock.beginTick());
    EXPECT_NEAR(clock.budget(), 0.05 - 1.0 / 30, 1e-9);
    EXPECT_EQ(CFrameClock(time).framesPerSecond(), CFrameClock::defaultFrameRate);
}

class RunView : public ::testing::Test {
  protected:
    void SetUp() override {
        app.time = &time;
        view.initApplication(&app);
        // Drops what initialisation logged, so that tests compare only the calls they cause.
        app.log.clear();
    }
    FakeTime time;
    CountingRenderer renderer;
    RecordingApp app;
    // Declared last: the time source and the renderer are built before the view that is given
    // them, and destroyed after it.
    CRunView view{time, &renderer};
};

// Phases are replayed in the order began, moved, ended, cancelled, whatever order the touches
// arrived in; within a phase arrival order holds, as 2 before 5. Touch 5, begun and ended between
// two ticks, is therefore still seen by the game as both.
TEST_F(RunView, TouchesReplayByPhaseAtStartOfTick) {
    view.touchesEnded(touch(1));
    view.touchesBegan(touch(2));
    view.touchesCancelled(touch(3));
    view.touchesMoved(touch(4));
    view.touchesBegan(touch(5));
    view.touchesEnded(touch(5));
    EXPECT_EQ(app.log, "");  // nothing reaches the game between ticks
    EXPECT_TRUE(view.timerEntry());
    EXPECT_EQ(app.log, "began:2 began:5 moved:4 ended:1 ended:5 cancelled:3 play ");
    app.log.clear();
    view.timerEntry();
    EXPECT_EQ(app.log, "play ");  // the queues were emptied
}

TEST_F(RunView, TouchesWithoutApplicationOrClearedAreDropped) {
    CRunView bare(time, nullptr);
    bare.touchesBegan(touch(1));
    EXPECT_FALSE(bare.timerEntry());

    view.touchesBegan(touch(1));
    view.touchesMoved(touch(1));
    view.clearPostponedInput();
    view.timerEntry();
    EXPECT_EQ(app.log, "play ");
}

// The second tick ends the application, yet it is presented like the first, hence two presents.
TEST_F(RunView, EndedApplicationStopsTheClock) {
    app.ticksLeft = 2;
    view.resumeTimer();
    EXPECT_TRUE(view.isClockRunning());
    view.timerEntry();
    view.timerEntry();
    EXPECT_EQ(app.log, "play play end ");
    EXPECT_FALSE(view.isClockRunning());
    EXPECT_FALSE(view.hasCleanTimer());
    EXPECT_EQ(renderer.presented, 2);
}

// At 8 fps the period is 0.125 s, so 16 steps of 0.0625 s give 8 ticks. These fractions are exact
// in binary, so no rounding can move a tick to another step.
TEST_F(RunView, DueTimersTickAtTheFrameRate) {
    app.rate = 8;
    view.resumeTimer();
    for (int step = 0; step < 16; ++step) {  // one second in steps of half a period
        time.t += 0.0625;
        view.runDueTimers();
    }
    EXPECT_EQ(renderer.begun, 8);
    EXPECT_DOUBLE_EQ(*view.secondsUntilNextTimer(), 0.125);

    view.pauseTimer();
    // Pausing leaves no timer waiting, the cleaning timer included.
    EXPECT_FALSE(view.secondsUntilNextTimer().has_value());
    time.t += 5;
    view.runDueTimers();
    EXPECT_EQ(renderer.begun, 8);
}

TEST_F(RunView, FrameRateChangeRestartsClockWithNewRate) {
    view.resumeTimer();
    EXPECT_NEAR(view.frameClock().period(), 1.0 / 60, 1e-12);
    app.rate = 25;
    app.displayLink = true;
    // The new rate and mode are taken from the application here, without a further call to
    // resumeTimer.
    view.resetFrameRate();
    EXPECT_TRUE(view.isClockRunning());
    EXPECT_TRUE(view.frameClock().usesDisplayLink());
    EXPECT_NEAR(view.frameClock().period(), 0.04, 1e-12);
}

// The pruning interval is 15 s divided by the candidates plus one, so 4 candidates give 3 s. The
// single prune after the first interval also shows that 50 pauses and resumes did not pile up
// cleaning passes.
TEST_F(RunView, CleaningSpreadsPruningOverFifteenSeconds) {
    renderer.candidates = 4;
    for (int i = 0; i < 50; ++i) {  // resign active and become active many times
        view.resumeTimer();
        view.pauseTimer();
    }
    view.resumeTimer();
    EXPECT_TRUE(view.hasCleanTimer());
    app.rate = 1;  // keep ticks out of the way
    view.resetFrameRate();
    time.t += 15;
    view.runDueTimers();  // one cleaning pass: pruning every 15 / 5 = 3 s
    // The cleaning pass only schedules the work; the first texture goes one interval later.
    EXPECT_EQ(renderer.pruned, 0);
    time.t += 3;
    view.runDueTimers();
    EXPECT_EQ(renderer.pruned, 1);
    view.pauseTimer();  // pruning outlives the clock
    time.t += 3;
    view.runDueTimers();
    EXPECT_EQ(renderer.pruned, 2);
}

}  // namespace
