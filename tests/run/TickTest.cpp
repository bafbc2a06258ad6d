#include "RunFixture.h"

using namespace runfix;

namespace {

FrameLayout twoHeroes() {
    FrameLayout f;
    f.objects = {{10, OI_HERO, 100, 50, 0, 0, 0}, {11, OI_HERO, 200, 50, 0, 0, 0}};
    return f;
}

// An active that counts its handles and may run a step of its own while handled.
class ProbeActive : public CActive {
  public:
    void handle() override {
        ++handled;
        if (onHandle) onHandle(*this);
        CActive::handle();
    }
    int handled = 0;
    std::function<void(ProbeActive&)> onHandle;
};

ProbeActive* probe(RunHarness& h, int n) {
    return dynamic_cast<ProbeActive*>(h.object(n));
}

void useProbes(RunHarness& h) {
    h.run().makeObject = [](int16_t type) -> std::unique_ptr<CObject> {
        if (type == 2) return std::make_unique<ProbeActive>();
        return nullptr;
    };
}

TEST(Tick, RunsItsWorkInTheFixedOrder) {
    RunHarness h(applicationBytes({twoHeroes()}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    h.tick();  // the new sprites take their images
    h.hooks->log.clear();
    h.hooks->always = [&] {
        rh.destroy_Add(1);
        h.object(0)->setPosition(5, 5);   // changed: its sprite follows before the destruction
        EXPECT_NE(h.object(1), nullptr);  // still alive until the tick's end
    };
    rh.rhQuit = 1;
    EXPECT_EQ(h.tick(), 1);
    const std::vector<std::string> expected{"checkPlaying", "timer",          "timer events",
                                            "always",       "pushed",         "capture",
                                            "global FFFEFFFD"};
    EXPECT_EQ(h.hooks->log, expected);
    EXPECT_EQ(h.object(1), nullptr);
    // The screen update committed the moved sprite before the frame ended.
    EXPECT_EQ(h.object(0)->roc->rcSprite->sprX, 5);
    EXPECT_EQ(rh.rhLoopCount, 2);
    EXPECT_EQ(rh.rh4EventCount, 2);
}

TEST(Tick, LastInstanceGoneIsRaisedOnceBeforeTheKill) {
    RunHarness h(applicationBytes({twoHeroes()}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    h.hooks->log.clear();
    rh.destroy_Add(0);
    rh.destroy_Add(0);  // queued twice, killed once
    h.tick();
    EXPECT_FALSE(h.hooks->saw("event FFDF0002 0"));
    EXPECT_EQ(rh.rhNObjects, 1);
    rh.destroy_Add(1);
    h.tick();
    EXPECT_TRUE(h.hooks->saw("event FFDF0002 1"));
    EXPECT_EQ(rh.rhNObjects, 0);
    EXPECT_EQ(rh.rhDestroyPos, 0);
}

TEST(Tick, ObjectCreatedDuringTheWalkAboveTheCurrentSlotIsHandledInTheSameTick) {
    RunHarness h(applicationBytes({twoHeroes()}));
    useProbes(h);
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    // Slot 0 creates into slot 5, above itself.
    probe(h, 0)->onHandle = [&](ProbeActive& self) {
        if (self.handled == 1) rh.f_CreateObject(-1, OI_HERO, 1, 1, 0, 0, 0, 5);
    };
    h.tick();
    ASSERT_NE(probe(h, 5), nullptr);
    EXPECT_EQ(probe(h, 5)->handled, 1);
    // Created below the object being handled: not handled until the next tick.
    probe(h, 1)->onHandle = [&](ProbeActive& self) {
        if (self.handled == 2) rh.f_CreateObject(-1, OI_HERO, 1, 1, 0, 0, 0, 0);
    };
    rh.f_KillObject(0, false);
    h.tick();
    ASSERT_NE(probe(h, 0), nullptr);
    EXPECT_EQ(probe(h, 0)->handled, 0);
}

TEST(Tick, ObjectKilledDuringTheWalkIsNeitherHandledNorFreedUnderItsCaller) {
    RunHarness h(applicationBytes({twoHeroes()}));
    useProbes(h);
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    // The first object kills the second and then itself, and still uses itself afterwards.
    probe(h, 0)->onHandle = [&](ProbeActive& self) {
        rh.f_KillObject(1, false);
        rh.f_KillObject(self.hoNumber, false);
        self.hoX += 1;
    };
    h.tick();
    EXPECT_EQ(rh.rhNObjects, 0);
    EXPECT_EQ(h.object(0), nullptr);
    EXPECT_EQ(h.object(1), nullptr);
    EXPECT_TRUE(h.liveSprites().empty());
    h.tick();
}

TEST(Tick, ClockDeltaIsRoundedAndTheRingTruncated) {
    RunHarness h(applicationBytes({twoHeroes()}));
    ASSERT_TRUE(h.start());
    h.tick(16.6);
    EXPECT_EQ(h.run().rhTimerDelta, 17);
    EXPECT_EQ(h.run().rh4FrameRateArray[0], 16);
    EXPECT_EQ(h.run().rh4FrameRateArray[1], 20);
    EXPECT_NEAR(h.run().rhTimer, 16.6, 1e-6);
    for (int i = 0; i < 10; ++i) h.tick(10);
    EXPECT_EQ(h.run().rh4FrameRatePos, 1);
    EXPECT_EQ(h.run().rh4FrameRateArray[0], 10);
}

TEST(Pause, NestsAndTakesThePausedTimeOutOfTheClock) {
    RunHarness h(applicationBytes({twoHeroes()}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    h.tick(20);
    h.hooks->log.clear();
    rh.pause();
    rh.pause();
    EXPECT_TRUE(rh.isPaused());
    rh.rh3Scrolling = 0x02;
    h.tick(3000);  // paused: only redraws
    EXPECT_EQ(h.hooks->log, (std::vector<std::string>{"pause sounds 1"}));
    EXPECT_EQ(rh.rh3Scrolling, 0);
    rh.resume();
    EXPECT_TRUE(rh.isPaused());
    rh.resume();
    EXPECT_FALSE(rh.isPaused());
    rh.resume();  // one too many: ignored
    EXPECT_EQ(rh.rh2PauseCompteur, 0);
    EXPECT_EQ(std::count(h.hooks->log.begin(), h.hooks->log.end(), "global FFF8FFFD"), 1);
    EXPECT_TRUE(h.hooks->saw("resume sounds 1"));
    h.tick(20);
    EXPECT_NEAR(rh.rhTimer, 40, 1e-6);
    EXPECT_EQ(rh.rhLoopCount, 2);
    EXPECT_EQ(rh.rh4EndOfPause, 1);
}

TEST(Pause, QuitCodeFivePausesAndKeepsTheFrame) {
    RunHarness h(applicationBytes({twoHeroes()}));
    ASSERT_TRUE(h.start());
    h.run().rhQuit = CRun::LOOPEXIT_PAUSEGAME;
    EXPECT_EQ(h.tick(), 0);
    EXPECT_TRUE(h.run().isPaused());
    EXPECT_EQ(h.run().rhQuit, 0);
    EXPECT_EQ(h.tick(), 0);
    h.run().resume2();  // another kind of resume still counts
    EXPECT_FALSE(h.run().isPaused());
}

TEST(Joystick, TiltReplacesTheDirectionBits) {
    struct Case {
        std::optional<int> pad, screen, tilt;
        int bits;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, 0},
        {0x11, 0x04, std::nullopt, 0x15},
        {0x11, 0x24, 0x02, 0x32},
        {std::nullopt, std::nullopt, 0x08, 0x08},
    };
    for (const Case& c : cases) EXPECT_EQ(CRun::mergeJoystick(c.pad, c.screen, c.tilt), c.bits);
}

TEST(Joystick, PlayerEventOncePerChangedHalfOrPolled) {
    RunHarness h(applicationBytes({twoHeroes()}));
    ASSERT_TRUE(h.start());
    auto count = [&](const std::string& line) {
        return std::count(h.hooks->log.begin(), h.hooks->log.end(), line);
    };
    h.hooks->joystick = 0x21;  // fire 2 and up together: twice
    h.tick();
    EXPECT_EQ(count("global FFFCFFF9"), 2);
    EXPECT_EQ(h.hooks->playerParams.front(), 0x21);
    h.hooks->log.clear();
    h.hooks->joystick = 0x31;  // fire 1 newly: once
    h.tick();
    EXPECT_EQ(count("global FFFCFFF9"), 1);
    h.hooks->log.clear();
    h.hooks->joystick = 0x35;  // a direction while fire is held: polled
    h.tick();
    EXPECT_EQ(count("global FFFCFFF9"), 0);
    EXPECT_EQ(count("polled FFFCFFF9"), 1);
    h.hooks->log.clear();
    h.run().rh2InputMask = 0x0F;  // masked out: no change
    h.hooks->joystick = 0x34;
    h.tick();
    EXPECT_EQ(h.run().rhPlayer, 0x04);
}

}  // namespace
