// Small games whose events use the system object, run for a few ticks headless: fast loops,
// group blocks, the group gates, global values and child events. The global values record what
// ran.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../run/RunFixture.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "SystemEventsFixture.h"
#include "app/CRunApp.h"
#include "base/Log.h"
#include "events/CEventProgram.h"
#include "events/CLoop.h"
#include "run/CRun.h"

namespace {

using namespace sysfix;

constexpr int16_t LOOP_NAME = 45;  // a string expression

// A game of one frame holding the program, loaded, with its globals set up and its frame
// started. Conditions that head groups take the always flag, so they are evaluated every tick.
class SystemGame {
  public:
    explicit SystemGame(const std::vector<GroupRecord>& groups) {
        GameWriter w;
        GameFrame frame;
        setFrameProgram(frame, groups);
        w.addFrame(frame);
        harness = std::make_unique<runfix::RunHarness>(w.build());
        if (!harness->loaded) return;
        harness->app.initGlobal();
        started = harness->start();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) harness->tick();
    }
    int32_t global(int index) { return harness->app.getGlobalValueAt(index).getInt(); }
    CRun& run() { return harness->run(); }
    CEventProgram& events() { return harness->runner->events(); }
    CLoop* loop(const std::string& name) {
        for (auto& l : run().rh4FastLoops)
            if (l->name == name) return l.get();
        return nullptr;
    }
    tagEVG groupAt(int index) {
        tagEVG g = events().firstGroup();
        for (int i = 0; i < index; ++i) g = g.next();
        return g;
    }
    // Points the block reference of record k of group g at a group.
    void refer(int g, int k, int target) {
        tagEVT r = groupAt(g).firstCondition();
        for (int i = 0; i < k; ++i) r = r.next();
        eventParam p = r.firstParam();
        p.setDataInt(0, static_cast<int32_t>(groupAt(target).ptr - p.ptr));
    }

    std::unique_ptr<runfix::RunHarness> harness;
    bool started = false;
};

EventRecord always(EventRecord c) {
    return alwaysCondition(std::move(c));
}
ParamRecord name(const std::string& text) {
    return expressionParam(E().text(text), LOOP_NAME);
}
ParamRecord number(int32_t n) {
    return expr(E().integer(n));
}
// Global value `index` plus n; global value `index` compared with n.
EventRecord addGlobal(int16_t index, int32_t n) {
    return act(5, {number16(index), number(n)});
}
EventRecord globalIs(int16_t index, int32_t n, int16_t comparison = 0) {
    return cnd(-8, {number16(index), expr(E().integer(n), comparison)});
}
EventRecord startLoop(ParamRecord loopName, int32_t count) {
    return act(14, {std::move(loopName), number(count)});
}
EventRecord onLoop(ParamRecord loopName) {
    return cnd(-16, {std::move(loopName)});
}
// The frame's first tick only.
EventRecord once() {
    return always(cnd(-6));
}

}  // namespace

// ---- Fast loops ----

TEST(SystemGames, CountedLoopsRunTheirPassesWithinTheAction) {
    SystemGame g({
        group({once()}, {startLoop(name("a"), 3), addGlobal(1, 100)}),
        group({onLoop(name("a"))}, {addGlobal(0, 1)}),
        // Count 0 runs nothing; a name differing in case reaches the same loop.
        group({once()}, {startLoop(name("A"), 0), startLoop(name("A"), 2)}),
    });
    ASSERT_TRUE(g.started);
    g.ticks(3);
    EXPECT_EQ(g.global(0), 5);
    EXPECT_EQ(g.global(1), 100);
    ASSERT_NE(g.loop("a"), nullptr);
    EXPECT_EQ(g.loop("a")->index, 2);
    EXPECT_EQ(g.run().rh4FastLoops.size(), 1u);
    EXPECT_EQ(g.run().rh4CurrentFastLoop, "");
}

TEST(SystemGames, EndlessLoopRunsUntilStoppedAndThatPassCompletes) {
    SystemGame g({
        group({once()}, {startLoop(name("b"), -1)}),
        group({onLoop(name("b")), globalIs(0, 4, 4)}, {act(15, {name("B")}), addGlobal(1, 1)}),
        group({onLoop(name("b"))}, {addGlobal(0, 1)}),
    });
    ASSERT_TRUE(g.started);
    g.ticks(2);
    // Passes 0 to 4 count; the fifth pass asks for the stop, then counts once more.
    EXPECT_EQ(g.global(0), 5);
    EXPECT_EQ(g.global(1), 1);
    EXPECT_EQ(g.loop("b")->index, 4);
}

TEST(SystemGames, IndexSetInAPassMovesTheLoop) {
    SystemGame g({
        group({once()}, {startLoop(name("c"), 10)}),
        group({onLoop(name("c"))}, {addGlobal(0, 1)}),
        group({onLoop(name("c")), globalIs(0, 1)}, {act(16, {name("c"), number(8)})}),
    });
    ASSERT_TRUE(g.started);
    g.ticks(1);
    EXPECT_EQ(g.global(0), 2);  // index 0, then 9
    EXPECT_EQ(g.loop("c")->index, 10);
}

TEST(SystemGames, NestedLoopsRestoreTheOuterLoopForItsLaterGroups) {
    // An on-loop condition with a computed name makes every loop raise the on-loop event, so
    // each later group of the outer pass tests the running loop's name again.
    SystemGame g({
        group({once()}, {startLoop(name("outer"), 2)}),
        group({onLoop(name("outer"))}, {startLoop(name("inner"), 3)}),
        group({onLoop(name("outer"))}, {addGlobal(0, 10)}),
        group({onLoop(expressionParam(E().text("inn").add().text("er"), LOOP_NAME))},
              {addGlobal(0, 1)}),
    });
    ASSERT_TRUE(g.started);
    EXPECT_TRUE(g.run().rh4ComplexOnLoop);
    g.ticks(1);
    EXPECT_EQ(g.global(0), 26);
    EXPECT_EQ(g.run().rh4CurrentFastLoop, "");
}

TEST(SystemGames, ComputedStartNameFindsTheLoopsGroups) {
    SystemGame g({
        group({once()}, {startLoop(expressionParam(E().text("d").add().text("d"), LOOP_NAME), 4)}),
        group({onLoop(name("DD"))}, {addGlobal(0, 1)}),
    });
    ASSERT_TRUE(g.started);
    EXPECT_FALSE(g.run().rh4ComplexOnLoop);
    g.ticks(1);
    EXPECT_EQ(g.global(0), 4);
}

TEST(SystemGames, LoopStartingItselfStopsAtTheDepthLimit) {
    SystemGame g({
        group({always(cnd(-1))}, {startLoop(name("r"), 2)}),
        group({onLoop(name("r"))}, {addGlobal(0, 1), startLoop(name("r"), 2)}),
    });
    ASSERT_TRUE(g.started);
    const unsigned long errors = plog::errorCount();
    g.ticks(1);
    // One pass at each of the 256 levels; the refused start ends them all after their pass.
    EXPECT_EQ(g.global(0), 256);
    EXPECT_EQ(plog::errorCount(), errors + 1);
    EXPECT_EQ(g.run().rh4FastLoopDepth, 0);
    EXPECT_FALSE(g.run().rh4FastLoopOverflow);
    g.ticks(1);  // the next tick starts afresh
    EXPECT_EQ(g.global(0), 512);
    EXPECT_EQ(plog::errorCount(), errors + 2);
}

// ---- Group blocks ----

TEST(SystemGames, GroupBlockSwitchedOffAndOnByItsActions) {
    // 0 block start, 1 counts ticks while active, 2 counts activations, 3 block end, then the
    // controls: a tick counter, deactivation at tick 2, activation at tick 4.
    SystemGame g({
        blockStart(0),
        group({always(cnd(-1))}, {addGlobal(0, 1)}),
        group({always(cnd(-23))}, {addGlobal(1, 1)}),
        blockEnd(),
        group({always(cnd(-1))}, {addGlobal(2, 1)}),
        group({always(globalIs(2, 2))}, {act(7, {blockReference()})}),
        group({always(globalIs(2, 4))}, {act(6, {blockReference()})}),
        group({always(cnd(-12, {blockReference()}))}, {addGlobal(3, 1)}),
    });
    ASSERT_TRUE(g.started);
    g.refer(5, 1, 0);
    g.refer(6, 1, 0);
    g.refer(7, 0, 0);
    const int32_t expected[][3] = {
        // ticks counted in the block, activations seen, ticks seen with the block active
        {1, 1, 1}, {2, 1, 1}, {2, 1, 1}, {2, 1, 2}, {3, 2, 3}, {4, 2, 4},
    };
    for (const auto& e : expected) {
        g.ticks(1);
        const int tick = g.global(2);
        EXPECT_EQ(g.global(0), e[0]) << "tick " << tick;
        EXPECT_EQ(g.global(1), e[1]) << "tick " << tick;
        EXPECT_EQ(g.global(3), e[2]) << "tick " << tick;
    }
}

// ---- Gates ----

TEST(SystemGames, GatesLimitHowOftenActionsRun) {
    SystemGame g({
        group({always(cnd(-1))}, {addGlobal(9, 1)}),  // tick counter
        group({once()}, {addGlobal(0, 1)}),
        group({always(cnd(-5, {number(3)}))}, {addGlobal(1, 1)}),
        group({always(cnd(-4, {timerParam(100)}))}, {addGlobal(2, 1)}),
        // Runs after a tick on which its conditions failed, never two ticks in a row.
        group({always(cnd(-7)), globalIs(9, 3, 1)}, {addGlobal(3, 1)}),
    });
    ASSERT_TRUE(g.started);
    g.ticks(10);  // 20 ms each
    EXPECT_EQ(g.global(9), 10);
    EXPECT_EQ(g.global(0), 1);
    EXPECT_EQ(g.global(1), 3);
    EXPECT_EQ(g.global(2), 2);  // 200 ms of game clock, at most one run each 100 ms
    EXPECT_EQ(g.global(3), 2);  // ticks 1 and 4
}

// ---- Global values and strings ----

TEST(SystemGames, GlobalsSetAndComparedAcrossGroups) {
    SystemGame g({
        group({once()},
              {act(19, {number16(0), expr(E().text("hi"))}), act(27, {number16(1), number(7)}),
               act(33, {number16(2), expr(E().real(0.5))})}),
        group({always(cnd(-20, {number16(0), expr(E().text("hi"))}))}, {addGlobal(3, 1)}),
        group({always(cnd(-28, {number16(1), number(7)}))}, {addGlobal(4, 1)}),
        group({always(cnd(-3, {expr(E().integer(1)), expr(E().integer(2), 3)}))},
              {addGlobal(5, 1)}),
        group({always(globalIs(3, 2)), cnd(-34, {number16(2), expr(E().real(0.5))})},
              {act(3, {number16(6), expr(E().text("done"))})}),
    });
    ASSERT_TRUE(g.started);
    g.ticks(1);
    CRunApp& app = g.harness->app;
    EXPECT_EQ(app.getGlobalStringAt(0), "hi");
    EXPECT_EQ(app.getGlobalValueAt(6).getString(), "");
    g.ticks(1);
    EXPECT_EQ(g.global(3), 2);
    EXPECT_EQ(g.global(4), 2);
    EXPECT_EQ(g.global(5), 2);
    EXPECT_EQ(app.getGlobalValueAt(2).getDouble(), 0.5);
    EXPECT_EQ(app.getGlobalValueAt(6).getString(), "done");
}

// ---- Child events ----

TEST(SystemGames, ChildEventsRunAfterTheirParentsActions) {
    SystemGame g({
        group({always(cnd(-1))}, {addGlobal(0, 1), act(43, {childObjectsParam({})})},
              evgflags::HASCHILDREN),
        group({always(cnd(-43, {childObjectsParam({})})), globalIs(0, 2)}, {addGlobal(1, 10)},
              evgflags::ISCHILD),
        group({always(cnd(-43, {childObjectsParam({})}))}, {addGlobal(2, 1)}, evgflags::ISCHILD),
        group({cnd(-42)}, {}, evgflags::ISCHILD),
        group({always(cnd(-1))}, {addGlobal(3, 1)}),
    });
    ASSERT_TRUE(g.started);
    g.ticks(3);
    EXPECT_EQ(g.global(0), 3);
    EXPECT_EQ(g.global(1), 10);
    EXPECT_EQ(g.global(2), 3);
    EXPECT_EQ(g.global(3), 3);
}

// ---- System expressions that read the run ----

// The index of loop "a" read by a constant name during its passes: the loop's number is kept in
// the run's side table, and the program's tokens stay as they were. A name of no loop gives 0.
TEST(SystemGames, LoopIndexByConstantNameIsLookedUpOnce) {
    const auto indexOf = [](const char* loopName) { return E().system(46).text(loopName).close(); };
    SystemGame g({
        group({once()}, {startLoop(name("a"), 3)}),
        group({onLoop(name("a"))}, {act(3, {number16(0), expr(indexOf("A"))}),
                                    act(3, {number16(1), expr(indexOf("zz").add().integer(7))})}),
    });
    ASSERT_TRUE(g.started);
    g.ticks(1);
    EXPECT_EQ(g.global(0), 2);
    EXPECT_EQ(g.global(1), 7);
    ASSERT_EQ(g.run().rh4LoopNumbers.size(), 1u);
    const auto& [token, number] = *g.run().rh4LoopNumbers.begin();
    EXPECT_EQ(number, 0);
    EXPECT_EQ(tagEXP(const_cast<uint8_t*>(token)).expCode(), eventCode(SYSTEM, 46));
    g.ticks(1);
    EXPECT_EQ(g.global(0), 2);
}

// a + a random number below b - a + 1: every result lies in the range, even for a range wider
// than the generator's 16 bits or reversed.
TEST(SystemGames, RandomRangeStaysInItsRange) {
    const auto randomRange = [](int32_t a, int32_t b) {
        return expr(E().system(65).integer(a).separator().integer(b).close());
    };
    SystemGame g(
        {group({always(cnd(-1))},
               {act(3, {number16(0), randomRange(-3, 3)}), act(3, {number16(1), randomRange(5, 5)}),
                act(3, {number16(2), randomRange(2147483600, 2147483647)}),
                act(3, {number16(3), expr(E().system(1).integer(6).close())})})});
    ASSERT_TRUE(g.started);
    for (int i = 0; i < 50; ++i) {
        g.ticks(1);
        EXPECT_GE(g.global(0), -3);
        EXPECT_LE(g.global(0), 3);
        EXPECT_EQ(g.global(1), 5);
        EXPECT_GE(g.global(2), 2147483600);
        EXPECT_GE(g.global(3), 0);
        EXPECT_LE(g.global(3), 5);
    }
}
