#include "../run/RunFixture.h"
#include "events/CEventProgram.h"

using namespace runfix;

namespace {

FrameLayout heroes() {
    FrameLayout f;
    f.objects = {{10, OI_HERO, 100, 50, 0, 0, 0}, {11, OI_HERO, 200, 50, 0, 0, 0}};
    return f;
}

tagTimerEvent onceAt(const std::string& name, int32_t time) {
    tagTimerEvent t;
    t.name = name;
    t.firstTime = time;
    return t;
}

tagTimerEvent every(const std::string& name, int32_t first, int32_t interval, int32_t count) {
    tagTimerEvent t = onceAt(name, first);
    t.kind = 1;
    t.interval = interval;
    t.remaining = count;
    return t;
}

// A started frame whose game clock the test sets.
struct TimerGame {
    explicit TimerGame(FrameLayout f = heroes()) : h(applicationBytes({f})) { started = h.start(); }
    // Fires what is due at the clock.
    void at(double clock) {
        h.run().rhTimer = clock;
        h.events().handle_TimerEvents();
    }
    std::vector<tagTimerEvent>& records() { return h.run().rh4TimerEvents; }
    RunHarness h;
    bool started = false;
};

}  // namespace

TEST(TimerEvents, RepeatingEventFiresOncePerPassedIntervalAndIsRemovedAfterItsCount) {
    TimerGame g;
    ASSERT_TRUE(g.started);
    g.records().push_back(every("beat", 250, 100, 3));
    g.at(200);
    EXPECT_EQ(g.records()[0].index, 0) << "not due yet";
    g.at(250);
    ASSERT_EQ(g.records().size(), 1u);
    EXPECT_EQ(g.records()[0].index, 1);
    EXPECT_EQ(g.records()[0].remaining, 2);
    EXPECT_EQ(g.records()[0].nextTime, 350);
    EXPECT_EQ(g.h.run().timerEventName, "beat");
    EXPECT_EQ(g.h.events().rhCurParam[1], 0);
    g.at(600);  // 350 and 450 passed: the last two firings in one call
    EXPECT_TRUE(g.records().empty());
    EXPECT_EQ(g.h.events().rhCurParam[1], 2);
}

TEST(TimerEvents, RepeatingEventWithoutCountNeverEnds) {
    TimerGame g;
    ASSERT_TRUE(g.started);
    g.records().push_back(every("forever", 0, 10, 0));
    for (int clock = 5; clock <= 1000; clock += 5) g.at(clock);
    ASSERT_EQ(g.records().size(), 1u);
    EXPECT_EQ(g.records()[0].index, 100) << "every 10 ms from the first firing, at 5";
}

// An interval of 0 or less would never move the next time on: such an event fires once per
// call (once per tick) instead of hanging the tick.
TEST(TimerEvents, IntervalOfZeroOrLessFiresOncePerTick) {
    for (int32_t interval : {0, -50}) {
        TimerGame g;
        ASSERT_TRUE(g.started);
        g.records().push_back(every("fast", 10, interval, 0));
        g.records().push_back(every("counted", 10, interval, 2));
        for (int tick = 1; tick <= 4; ++tick) g.at(100 + tick);
        ASSERT_EQ(g.records().size(), 1u) << interval;
        EXPECT_EQ(g.records()[0].name, "fast");
        EXPECT_EQ(g.records()[0].index, 4) << interval;
    }
}

TEST(TimerEvents, OnceEventsDueTogetherFireInCreationOrderAndAreRemoved) {
    TimerGame g;
    ASSERT_TRUE(g.started);
    g.records().push_back(onceAt("first", 100));
    g.records().push_back(onceAt("later", 900));
    g.records().push_back(onceAt("second", 120));
    g.at(150);
    EXPECT_EQ(g.h.run().timerEventName, "second") << "the last one fired";
    ASSERT_EQ(g.records().size(), 1u);
    EXPECT_EQ(g.records()[0].name, "later");
}

TEST(TimerEvents, FrameStartForgetsTheRecords) {
    TimerGame g;
    ASSERT_TRUE(g.started);
    g.records().push_back(onceAt("old", 100));
    g.h.runner->killRunLoop(1, false);
    ASSERT_TRUE(g.h.start());
    EXPECT_TRUE(g.records().empty());
}

// Queued events keep their object by number and creation id: an object destroyed, or whose slot
// another object took, before the replay is not reached.
TEST(PushedEvents, ReplayReachesOnlyObjectsThatStillExist) {
    TimerGame g;
    ASSERT_TRUE(g.started);
    CRun& rh = g.h.run();
    CEventProgram& ev = g.h.events();
    constexpr int32_t CODE = static_cast<int32_t>(0xFFAD0002);
    struct Case {
        const char* what;
        int change;  // 0 nothing, 1 killed, 2 killed and the slot reused
        bool reached;
    } cases[] = {{"alive", 0, true}, {"killed", 1, false}, {"slot reused", 2, false}};
    g.h.runner->killRunLoop(1, false);
    for (const Case& c : cases) {
        ASSERT_TRUE(g.h.start());
        ev.push_Event(1, CODE, 42, rh.getObject(1), OI_HERO);
        if (c.change >= 1) rh.f_KillObject(1, false);
        if (c.change == 2) {
            ASSERT_EQ(rh.f_CreateObject(-1, OI_HERO, 0, 0, 0, 0, 0, 1), 1);
        }
        ev.rhCurCode = 0;
        ev.handle_PushedEvents();
        EXPECT_EQ(ev.rhCurCode, c.reached ? CODE : 0) << c.what;
        EXPECT_EQ(ev.rhCurParam[0], 42) << c.what;
        EXPECT_EQ(ev.rhCurOi, OI_HERO) << c.what;
        EXPECT_TRUE(ev.rh2PushedEvents.empty()) << c.what;
        g.h.runner->killRunLoop(1, false);
    }
}

TEST(PushedEvents, RecordsWithoutCodeAreSkippedAndAFrameStartForgetsTheQueue) {
    TimerGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.h.events();
    ev.rhCurParam[0] = 5;
    ev.push_Event(0, 0, 99, nullptr, 0);
    ev.handle_PushedEvents();
    EXPECT_EQ(ev.rhCurParam[0], 5);
    EXPECT_TRUE(ev.rh2PushedEvents.empty());

    ev.push_Event(1, static_cast<int32_t>(0xFFAD0002), 1, g.h.object(0), OI_HERO);
    g.h.runner->killRunLoop(1, false);
    ASSERT_TRUE(g.h.start());
    EXPECT_TRUE(ev.rh2PushedEvents.empty()) << "its objects belonged to the frame that ended";
}
