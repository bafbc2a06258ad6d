/*
 * Builds timer condition and action records, runs them against a started game and checks both the
 * result and the state left behind. Conditions are reached through the dispatch tables, polled or
 * raised by an event, while actions go through the game's act call. The clock is set by hand or
 * moved by tick instead of waiting for time to pass. Several conditions keep a countdown or loop
 * mark in their own parameters, so one record has to be evaluated from tick to tick for the
 * expected sequences to hold.
 */
#include "ObjectRoutineFixture.h"

using namespace objfix;

namespace {

// Both dispatch tables are indexed by type plus 7, so this type selects entry 3.
constexpr int16_t TIMER = -4;

// A timer condition kept in one buffer across ticks, as the program keeps it.
struct TimerCondition {
    TimerCondition(ObjectGame& g, int16_t number, std::vector<ParamRecord> params)
        : g(g), record(condition(TIMER, number, std::move(params)), true) {}
    bool poll() { return conditionDispatch[TIMER + 7](record.evt(), &g.run(), nullptr); }
    // Goes through the table for event-raised conditions and passes the global trigger where poll
    // passes null. The two tables can answer differently for the same record, as number -3 shows.
    bool raise() {
        return eventConditionDispatch[TIMER + 7](record.evt(), &g.run(),
                                                 CEventProgram::globalTrigger());
    }
    // Steps along with next and checks no bound, so n must be below the number of parameters the
    // record was built with.
    eventParam param(int n) {
        eventParam p = record.evt().firstParam();
        for (int i = 0; i < n; ++i) p = p.next();
        return p;
    }
    ObjectGame& g;
    Record record;
};

// One tick of the clock as the run advances it.
void tick(CRun& rh, int32_t ms) {
    // The three fields must move together: countdowns subtract the delta, time comparisons read
    // the clock, and number -7 compares loop counts.
    rh.rhTimer += ms;
    rh.rhTimerDelta = ms;
    ++rh.rhLoopCount;
}

// Number -1 needs a clock strictly past the time, and number -2 one equal to it. At 1000 the first
// is false, but at 1000.5 it is true, so the clock's fraction counts. The time may also be an
// expression, such as 500 * 2 = 1000.
TEST(TimerConditions, ClockComparedWithATime) {
    struct Case {
        int16_t number;
        ParamRecord time;
        double clock;
        bool expected;
    } cases[] = {
        {-1, timerParam(1000), 1000, false},
        {-1, timerParam(1000), 1000.5, true},
        {-2, timerParam(1000), 1000, true},
        {-2, timerParam(1000), 1001, false},
        {-2, compare(E().integer(500).mul().integer(2), 0), 1000, true},
        {-1, compare(E().integer(999), 0), 1000, true},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        g.run().rhTimer = c.clock;
        TimerCondition cnd(g, c.number, {c.time});
        EXPECT_EQ(cnd.poll(), c.expected) << c.number << " at " << c.clock;
    }
}

// The time counts as reached at exactly 300. Firing leaves a mark in the record's event flags,
// which holds the condition false while the clock stays at or past the time; clearing the flags
// arms it again.
TEST(TimerConditions, TimeReachedIsTrueOnceThenAgainAfterItsFlagIsCleared) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    TimerCondition cnd(g, -3, {timerParam(300)});
    g.run().rhTimer = 250;
    EXPECT_FALSE(cnd.raise());
    g.run().rhTimer = 300;
    EXPECT_TRUE(cnd.raise());
    EXPECT_FALSE(cnd.raise());
    EXPECT_FALSE(cnd.poll()) << "the polled form never fires";
    cnd.record.evt().setEvtFlags(0);
    EXPECT_TRUE(cnd.raise());
}

// The int at offset 4 of the parameter is the time left. Each poll subtracts the tick's delta,
// fires at 0 or below and then adds one interval. From 100 in steps of 20, the fifth and tenth
// polls fire, and two more leave 100 - 40 = 60.
TEST(TimerConditions, EveryCountsDownByTheTickTime) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    TimerCondition cnd(g, -4, {everyParam(100, 100)});
    std::vector<bool> fired;
    for (int i = 0; i < 12; ++i) {
        tick(g.run(), 20);
        fired.push_back(cnd.poll());
    }
    EXPECT_EQ(fired, (std::vector<bool>{false, false, false, false, true, false, false, false,
                                        false, true, false, false}));
    EXPECT_EQ(cnd.param(0).dataInt(4), 60);
    // 60 - 250 = -190 is due; only one interval is added back, which leaves -90.
    tick(g.run(), 250);
    EXPECT_TRUE(cnd.poll()) << "a long tick fires once";
    EXPECT_EQ(cnd.param(0).dataInt(4), -90) << "and the overdraft carries over";
    // -90 - 1 = -91 is still due, so even a 1 ms tick fires while the overdraft lasts.
    tick(g.run(), 1);
    EXPECT_TRUE(cnd.poll());
}

// An interval of 0 or less fires every tick; its state stays put however long it runs.
TEST(TimerConditions, EveryWithoutAPositiveIntervalFiresEachTickWithoutDrifting) {
    for (int32_t interval : {0, -50}) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        TimerCondition every(g, -4, {everyParam(interval, interval)});
        TimerCondition everyExp(g, -8,
                                {compare(E().integer(interval), 0), intParam(CODE_SHORT, 0)});
        EXPECT_FALSE(everyExp.poll()) << "the first evaluation starts it";
        for (int i = 0; i < 1000; ++i) {
            tick(g.run(), 20);
            ASSERT_TRUE(every.poll()) << interval << " tick " << i;
            ASSERT_TRUE(everyExp.poll()) << interval << " tick " << i;
        }
        // Both countdowns must rest at 0. Plain subtraction would reach -20000 after 1000 ticks of
        // 20 ms, and further still with a negative interval added each time. The expression form
        // stores 2 * 0 + 1 = 1.
        EXPECT_EQ(every.param(0).dataInt(4), 0);
        EXPECT_EQ(everyExp.param(1).dataInt(0), 1);
    }
}

// The second parameter starts at 0, meaning not started. The first poll returns false and stores 2
// * 50 + 1 = 101, with the low bit as the started mark. The countdown then runs 30, 10, -10
// (fires, back to 40), 20, 0 (fires, back to 50), 30.
TEST(TimerConditions, EveryExpressionKeepsTwiceItsCountdownWithAStartedBit) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    TimerCondition cnd(g, -8, {compare(E().integer(50), 0), intParam(CODE_SHORT, 0)});
    EXPECT_FALSE(cnd.poll());
    EXPECT_EQ(cnd.param(1).dataInt(0), 101);
    std::vector<bool> fired;
    for (int i = 0; i < 6; ++i) {
        tick(g.run(), 20);
        fired.push_back(cnd.poll());
    }
    EXPECT_EQ(fired, (std::vector<bool>{false, false, true, false, true, false}));
    EXPECT_EQ(cnd.param(1).dataInt(0), 2 * 30 + 1);
}

// Once the time has passed, a poll stores the loop count plus 1 and fires only if the count
// differs from the stored one. Loop 13 finds the initial 0 and fires, storing 14; loops 14 and 15
// match and stay false. Loop 16 is skipped, so loop 17 finds 16 and fires. Polls before the time
// must not leave a matching mark, or loop 13 would stay false.
TEST(TimerConditions, EqualsLoopFiresOnlyAfterATickWithoutEvaluation) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    g.run().rhLoopCount = 10;
    g.run().rhTimer = 0;
    TimerCondition cnd(g, -7, {timerParam(100), intParam(CODE_SHORT, 0)});
    std::vector<bool> fired;
    for (int i = 0; i < 5; ++i) {
        tick(g.run(), 40);  // the clock passes 100 at the third tick
        fired.push_back(cnd.poll());
    }
    EXPECT_EQ(fired, (std::vector<bool>{false, false, true, false, false}));
    tick(g.run(), 40);  // not evaluated in this tick
    tick(g.run(), 40);
    EXPECT_TRUE(cnd.poll());
    EXPECT_EQ(cnd.param(1).dataInt(0), g.run().rhLoopCount + 1);
}

TEST(TimerConditions, InactivityAndTimerEventNames) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    // Number -5 needs an idle time strictly above its parameter: 3000 passes 2999 but not 3000.
    g.run().rh4TimeOut = 3000;
    EXPECT_TRUE(TimerCondition(g, -5, {timerParam(2999)}).poll());
    EXPECT_FALSE(TimerCondition(g, -5, {timerParam(3000)}).poll());
    g.events().allocatedStrings = {"Spawn", "spawn wave"};
    g.run().timerEventName = "SPAWN";
    EXPECT_TRUE(TimerCondition(g, -6, {compare(E().textIndex(0), 0)}).raise()) << "ignoring case";
    EXPECT_TRUE(TimerCondition(g, -6, {compare(E().textIndex(0), 0)}).poll());
    // The whole name has to match; sharing the beginning with "spawn wave" is not enough.
    EXPECT_FALSE(TimerCondition(g, -6, {compare(E().textIndex(1), 0)}).raise());
}

TEST(TimerActions, SetTimerRestartsTheClockFromTheTime) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    g.harness->now = 70000;
    g.act(action(TIMER, 0, {timerParam(5000)}));
    EXPECT_EQ(g.run().rhTimer, 5000);
    // The stored base is the current time minus the new clock value, 70000 - 5000 = 65000, so
    // later readings continue from 5000.
    EXPECT_EQ(g.run().rhTimerOld, 65000);
    g.act(action(TIMER, 0, {compare(E().integer(250), 0)}));
    EXPECT_EQ(g.run().rhTimer, 250);
}

TEST(TimerActions, TimerEventsAreAppendedWithTheirFields) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    g.events().allocatedStrings = {"once", "again"};
    g.run().rhTimer = 1234.7;
    g.act(action(TIMER, 1, {timerParam(500), compare(E().textIndex(0), 0)}));
    g.act(action(TIMER, 2,
                 {compare(E().integer(100), 0), compare(E().integer(3), 0), timerParam(40),
                  compare(E().textIndex(1), 0)}));
    ASSERT_EQ(g.run().rh4TimerEvents.size(), 2u);
    const tagTimerEvent& once = g.run().rh4TimerEvents[0];
    EXPECT_EQ(once.kind, 0);
    EXPECT_EQ(once.name, "once");
    // First times are relative to the clock when the action runs, with the fraction dropped:
    // 1234.7 + 500 gives 1734, and 1234.7 + 100 below gives 1334.
    EXPECT_EQ(once.firstTime, 1734);
    EXPECT_FALSE(once.done);
    const tagTimerEvent& again = g.run().rh4TimerEvents[1];
    EXPECT_EQ(again.kind, 1);
    EXPECT_EQ(again.name, "again");
    EXPECT_EQ(again.firstTime, 1334);
    EXPECT_EQ(again.remaining, 3);
    EXPECT_EQ(again.interval, 40);
    EXPECT_EQ(again.nextTime, 0);
    EXPECT_EQ(again.index, 0);
}

}  // namespace
