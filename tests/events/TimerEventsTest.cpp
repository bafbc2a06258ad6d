#include <functional>

#include "AssemblyFixture.h"
#include "events/CEventProgram.h"

using namespace runfix;

namespace {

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
    explicit TimerGame(FrameLayout f = twoHeroes()) : h(applicationBytes({f})) {
        started = h.start();
    }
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

// The lists these events evaluate, in frames whose programs the tests write.
namespace {

using namespace asmfix;

constexpr int16_t STORYBOARD = -3;
constexpr int16_t CND_START_OF_FRAME = -1, CND_TIMER_REACHED = -3, CND_ON_TIMER_EVENT = -6;
constexpr int16_t CND_NO_LIVES = -5;
constexpr int16_t CND_CLICK = -5, CND_CLICK_IN_ZONE = -6, CND_CLICK_ON_OBJECT = -7;
constexpr int16_t PARAM_CLICK_KIND = 32;  // any 16-bit parameter: the routines read its value

EventRecord nothing() {
    return action(SYSTEM, 0);
}

// The zone parameter of the click-in-zone condition: the whole frame.
ParamRecord wholeFrameZone() {
    ByteWriter w;
    for (int16_t v : {0, 0, 640, 480}) w.i16(v);
    return {19, w.bytes};
}

int32_t evaluationsOf(AssembledGame& g, const std::function<void()>& what) {
    const int32_t before = g.events().rh2EventCount;
    what();
    return g.events().rh2EventCount - before;
}

}  // namespace

TEST(TimerEvents, OnTimerEventListIsEvaluatedOncePerFiring) {
    AssembledGame g({group({condition(TIMER, CND_ON_TIMER_EVENT, {loopNameParam("beat")})})});
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    rh.rh4TimerEvents = {every("beat", 250, 100, 3), onceAt("a", 240), onceAt("b", 240)};
    auto at = [&](double clock) {
        return evaluationsOf(g, [&] {
            rh.rhTimer = clock;
            g.events().handle_TimerEvents();
        });
    };
    EXPECT_EQ(at(250), 3) << "the two once events and the first beat";
    EXPECT_EQ(at(600), 2);
    EXPECT_EQ(at(900), 0);
    EXPECT_TRUE(rh.rh4TimerEvents.empty());
}

// An on-timer-event group that makes a new event already due: the new one waits for the next
// tick instead of keeping this one going for ever.
TEST(TimerEvents, EventMadeWhileFiringWaitsForTheNextTick) {
    constexpr int16_t ADD_EVENT_AFTER = 1;
    AssembledGame g(
        {group({condition(TIMER, CND_ON_TIMER_EVENT, {loopNameParam("echo")})},
               {action(TIMER, ADD_EVENT_AFTER, {timerParam(0), loopNameParam("echo")})})});
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    rh.rh4TimerEvents = {onceAt("echo", 100)};
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_EQ(evaluationsOf(g,
                                [&] {
                                    rh.rhTimer = 100 + tick;
                                    g.events().handle_TimerEvents();
                                }),
                  1)
            << tick;
        ASSERT_EQ(rh.rh4TimerEvents.size(), 1u) << "the echo, due next tick";
    }
}

// A clock set far ahead of a repeating event catches up a bounded number of firings, then the
// event goes on from the clock.
TEST(TimerEvents, RepeatingEventFarBehindCatchesUpABoundedNumberOfFirings) {
    TimerGame g;
    ASSERT_TRUE(g.started);
    g.records().push_back(every("tick", 0, 1, 0));
    g.at(5);
    ASSERT_EQ(g.records().size(), 1u);
    EXPECT_EQ(g.records()[0].index, 1);
    g.at(1e9);
    EXPECT_EQ(g.records()[0].index, 101);
    EXPECT_GT(g.records()[0].nextTime, 1e9);
    EXPECT_LE(g.records()[0].nextTime, 1e9 + 1);
    g.at(1e9 + 1);
    EXPECT_EQ(g.records()[0].index, 102);
}

TEST(TimerEvents, SettingTheClockMarksTheTimesAlreadyPassed) {
    AssembledGame g({group({condition(TIMER, CND_TIMER_REACHED, {timerParam(300)})}),
                     group({condition(TIMER, CND_TIMER_REACHED, {timerParam(800)})})});
    ASSERT_TRUE(g.started);
    auto passed = [&](int n) { return (g.record(n, 0).evtFlags() & tagEVT::EVFLAGS_DONE) != 0; };
    g.run().rhTimer = 500;
    g.events().restartTimerEvents();
    EXPECT_TRUE(passed(0));
    EXPECT_FALSE(passed(1));
    g.run().rhTimer = 100;
    g.events().restartTimerEvents();
    EXPECT_FALSE(passed(0));
    EXPECT_FALSE(passed(1));
}

TEST(StartOfFrame, RunsInTheFirstTickOnly) {
    AssembledGame g({group({condition(STORYBOARD, CND_START_OF_FRAME)}, {nothing()})});
    ASSERT_TRUE(g.started);
    EXPECT_EQ(evaluationsOf(g, [&] { g.harness->tick(); }), 1);
    EXPECT_EQ(evaluationsOf(g, [&] { g.harness->tick(); }), 0);
}

// A frame with a fade-in runs the start-of-frame list while it starts; after its remaining
// objects are made the list runs again, but only the actions that found no object the first
// time.
TEST(StartOfFrame, WithFadeInRepeatsOnlyTheActionsThatFoundNoObject) {
    AssembledGame g({group({condition(STORYBOARD, CND_START_OF_FRAME)}, {nothing(), nothing()})});
    ASSERT_TRUE(g.started);
    runfix::RunHarness& h = *g.harness;
    h.runner->killRunLoop(1, false);
    ASSERT_TRUE(h.runner->loadFrame(0));
    h.runner->prepareFrame();
    h.runner->initRunLoop(true);
    EXPECT_EQ(evaluationsOf(g, [&] { h.tick(); }), 1) << "while starting";
    EXPECT_TRUE(g.events().rh4CheckDoneInstart);

    g.action(0, 1).setEvtFlags(tagEVT::ACTFLAGS_NOOBJECT);
    for (int n : {0, 1}) g.action(0, n).setEvtFlags(g.action(0, n).evtFlags() | 0x01);
    h.runner->createRemainingFrameObjects();
    // Its condition holds from now on (the list stays where assembly put it).
    g.record(0, 0).setEvtCode(eventCode(SYSTEM, -1));
    EXPECT_EQ(evaluationsOf(g, [&] { h.tick(); }), 1);
    EXPECT_EQ(g.action(0, 0).evtFlags() & 0x01, 0x01) << "skipped: it keeps the mark";
    EXPECT_EQ(g.action(0, 1).evtFlags() & 0x01, 0) << "run";
    for (int n : {0, 1}) EXPECT_EQ(g.action(0, n).evtFlags() & tagEVT::ACTFLAGS_SKIP, 0);
    EXPECT_FALSE(g.events().rh4CheckDoneInstart);
    EXPECT_EQ(evaluationsOf(g, [&] { h.tick(); }), 0);
}

TEST(PushedEvents, EventOfASpecialTypeIsReplayedAfterTheAlwaysEvents) {
    AssembledGame g({group({condition(PLAYER, CND_NO_LIVES)}, {nothing()})});
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    rh.rhApp->getLives()[2] = 3;
    rh.actPla_FinishLives(2, 0);
    ASSERT_EQ(g.events().rh2PushedEvents.size(), 1u);
    g.events().rhCurOi = -1;
    EXPECT_EQ(evaluationsOf(g, [&] { g.harness->tick(); }), 1);
    EXPECT_EQ(g.events().rhCurOi, 2) << "the player";
    EXPECT_TRUE(g.events().rh2PushedEvents.empty());
}

// A click raises the click and click-in-zone events, then the click-on-object event for every
// object under the pointer: sprites first, then objects without sprites by their rectangle.
TEST(Clicks, RaiseTheClickEventsAndOneEventPerObjectUnderThePointer) {
    const ParamRecord kind = shortParam(PARAM_CLICK_KIND, 0);
    AssembledGame g(
        {group({condition(KEYBOARD, CND_CLICK, {kind})}),
         group({condition(KEYBOARD, CND_CLICK_IN_ZONE, {kind, wholeFrameZone()})}),
         group({condition(KEYBOARD, CND_CLICK_ON_OBJECT, {kind, objectParam(N, ACTIVE)})}),
         group({condition(KEYBOARD, CND_CLICK_ON_OBJECT, {kind, objectParam(A, ACTIVE)})})});
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    CEventProgram& ev = g.events();
    // N's sprite shows its 8 x 8 image (nothing animates objects yet to give it one).
    g.object(N)->roc->rcImage = 0;
    g.object(N)->roc->rcChanged = true;
    g.harness->tick();
    // A has no sprite: its rectangle spans x 10 to 19 and y 100 to 119.
    CObject& a = *g.object(A);
    a.hoX = 12;
    a.hoImgXSpot = 2;
    a.hoY = 100;
    a.hoImgWidth = 10;
    a.hoImgHeight = 20;
    const CObject& n = *g.object(N);
    struct Case {
        const char* what;
        int32_t x, y, taps;
        bool paused, destroyed;
        int32_t evaluations;
        int32_t clicked;  // the object-info handle raised with, -9: none
        int32_t kind;
    } cases[] = {
        {"sprite", n.hoX + 7, n.hoY + 7, 1, false, false, 4, N, 0},
        {"rectangle, double tap", 15, 110, 2, false, false, 4, A, 0x100},
        {"rectangle's last pixel", 19, 119, 1, false, false, 4, A, 0},
        {"past the rectangle", 20, 110, 1, false, false, 2, -9, 0},
        {"above the rectangle", 15, 18, 3, false, false, 2, -9, 0},
        {"being destroyed", 15, 110, 1, false, true, 2, -9, 0},
        {"paused", 15, 110, 1, true, false, 0, -9, 7},
    };
    for (const Case& c : cases) {
        rh.rh2MouseX = c.x;
        rh.rh2MouseY = c.y;
        rh.rh4TimeOut = 500;
        ev.rhCurParam = {7, -9};
        ev.rh2CurrentClick = 7;
        if (c.paused) rh.pause();
        if (c.destroyed) a.hoFlags |= CObject::HOF_DESTROYED;
        EXPECT_EQ(evaluationsOf(g, [&] { ev.onMouseButton(c.taps); }), c.evaluations) << c.what;
        EXPECT_EQ(ev.rhCurParam[1], c.clicked) << c.what;
        EXPECT_EQ(ev.rhCurParam[0], c.kind) << c.what;
        EXPECT_EQ(ev.rh2CurrentClick, c.kind) << c.what;
        EXPECT_EQ(rh.rh4TimeOut, c.paused ? 500 : 0) << c.what;
        EXPECT_EQ(ev.rh4_2ndObject, nullptr) << c.what;
        if (c.paused) rh.resume();
        a.hoFlags &= static_cast<uint16_t>(~CObject::HOF_DESTROYED);
    }
}
