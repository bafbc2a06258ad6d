#include "AssemblyFixture.h"
#include "EventWriter.h"
#include "SelectionFixture.h"

using selfix::QualifiedGame;

namespace {

// A (oi, oiList) pair list ended by an oi of -1, as a child-objects parameter holds it.
Bytes pairList(const std::vector<std::pair<int16_t, int16_t>>& pairs) {
    ByteWriter w;
    for (auto [oi, oiList] : pairs) {
        w.i16(oi);
        w.i16(oiList);
    }
    w.i16(-1);
    w.i16(-1);
    return w.bytes;
}

}  // namespace

// The parent's selections are saved when its child events run; each child group gets them back
// with the objects destroyed meanwhile left out and the others still chained in their order.
TEST(ChildEvents, RestoredSelectionLeavesOutObjectsDestroyedByEarlierChildren) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    CRun& rh = g.run();
    const std::vector<int> cs = g.instances(g.c), bs = g.instances(g.b);
    const Bytes pairs = pairList({{g.c, g.index(g.c)}, {g.b, g.index(g.b)}, {g.d, g.index(g.d)}});
    g.nextEvent();
    ev.deselectThem(g.index(g.c));
    for (int n : {cs[2], cs[0], cs[1]}) ev.evt_AddCurrentObject(rh.getObject(n));
    ev.deselectThem(g.index(g.b));  // current and empty: saved as such; D untouched: not saved
    ChildSelectionLevel level;
    ev.evt_SaveSelectedObjects(pairs.data(), level);
    ASSERT_EQ(level.size(), 2u);

    // An earlier child destroys one object of the saved selection, kills another at once.
    rh.getObject(cs[0])->hoFlags |= CObject::HOF_DESTROYED;
    g.nextEvent();
    ev.evt_RestoreSelectedObjects(pairs.data(), level);
    EXPECT_EQ(g.walk(g.index(g.c)), (std::vector<int>{cs[2], cs[1]}));
    EXPECT_EQ(g.oil(g.c).oilNumOfSelected, 2);
    EXPECT_TRUE(g.walk(g.index(g.b)).empty()) << "the empty saved selection is current again";
    EXPECT_EQ(g.walk(g.index(g.d)), g.instances(g.d)) << "not saved: left stale";

    rh.f_KillObject(cs[2], false);
    g.nextEvent();
    ev.evt_RestoreSelectedObjects(pairs.data(), level);
    EXPECT_EQ(g.walk(g.index(g.c)), std::vector<int>{cs[1]});

    // Saving into a level that already holds the object info replaces its objects.
    ev.evt_SaveSelectedObjects(pairs.data(), level);
    EXPECT_EQ(level.size(), 2u);
    const Bytes none = pairList({});
    g.nextEvent();
    ev.evt_RestoreSelectedObjects(none.data(), level);
    EXPECT_EQ(g.walk(g.index(g.c)).size(), 2u) << "an empty pair list restores nothing";
}

// The shuffle buffer holds fixed values: two of its objects exchange their positions, and an
// object destroyed in between leaves every position as it was.
TEST(Shuffle, TwoObjectsExchangeTheirPositionsOnce) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    CRun& rh = g.run();
    const std::vector<int> bs = g.instances(g.b);
    CObject* first = rh.getObject(bs[0]);
    CObject* second = rh.getObject(bs[1]);
    const int32_t x1 = first->hoX, x2 = second->hoX;
    ev.rh2ShuffleBuffer.addInt(first->fixedValue());
    ev.rh2ShuffleBuffer.addInt(second->fixedValue());
    ev.endShuffle();
    EXPECT_EQ(first->hoX, x2);
    EXPECT_EQ(second->hoX, x1);
    EXPECT_EQ(ev.rh2ShuffleBuffer.size(), 0);

    ev.rh2ShuffleBuffer.addInt(first->fixedValue());
    ev.endShuffle();  // one object: nothing to exchange
    EXPECT_EQ(first->hoX, x2);

    ev.rh2ShuffleBuffer.addInt(first->fixedValue());
    ev.rh2ShuffleBuffer.addInt(second->fixedValue());
    rh.f_KillObject(bs[1], false);
    ev.endShuffle();
    EXPECT_EQ(first->hoX, x2);
    EXPECT_EQ(ev.rh2ShuffleBuffer.size(), 0);
}

TEST(EventLists, OffsetsOutsideTheBlocksAreNone) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    const CObjInfo& c = g.oil(g.c);
    for (int32_t number : {0, 2000, INT32_MIN}) EXPECT_EQ(ev.listOffset(c, number), 0u) << number;
    for (int32_t code : {eventCode(-8, -1), eventCode(0, -1), eventCode(-1, 0), eventCode(-1, 5),
                         eventCode(-1, -2000)})
        EXPECT_EQ(ev.globalListOffset(code), 0u) << code;
    EXPECT_FALSE(ev.handle_Event(nullptr, eventCode(2, -33)));
}

// Whole frames run tick by tick: the program's groups evaluated by the runner, their actions
// counted by the program's action number, which rises once for each group whose actions run.
namespace {

using namespace asmfix;

constexpr int16_t CND_ALWAYS = -1, CND_NEVER = -2, CND_OR = -24, CND_OR_LOGICAL = -25;
constexpr int16_t CND_CHILD_START = -43, CND_END_OF_CHILDREN = -42, ACT_RUN_CHILDREN = 43;

EventRecord holds(bool value) {
    return always(condition(SYSTEM, value ? CND_ALWAYS : CND_NEVER));
}
EventRecord nothing() {
    return action(SYSTEM, 0);
}

struct RunningGame : AssembledGame {
    using AssembledGame::AssembledGame;
    // Runs one tick; answers the number of groups whose actions ran.
    int32_t tick(double ms = 20) {
        const int32_t before = events().rh2ActionCount;
        harness->tick(ms);
        return events().rh2ActionCount - before;
    }
    // From now on the group's actions are counted in its word B (by the repeat gate).
    void countRuns(int g) {
        group(g).setEvgFlags(group(g).evgFlags() | evgflags::REPEAT);
        group(g).setEvgWordB(COUNT);
    }
    uint32_t runs(int g) { return COUNT - group(g).evgWordB(); }
    // The group's conditions answer true or false from now on.
    void setHolds(int g, int n, bool value) {
        record(g, n).setEvtCode(eventCode(SYSTEM, value ? CND_ALWAYS : CND_NEVER));
    }
    static constexpr uint32_t COUNT = 1000;
};

}  // namespace

TEST(EventLists, GroupWithStopFlagEndsTheListWhenItsActionsRun) {
    RunningGame g({group({holds(true)}, {nothing()}), group({holds(true)}, {nothing()})});
    ASSERT_TRUE(g.started);
    g.group(0).setEvgFlags(g.group(0).evgFlags() | evgflags::STOPINGROUP);
    g.countRuns(0);
    g.countRuns(1);
    g.tick();
    EXPECT_EQ(g.runs(0), 1u);
    EXPECT_EQ(g.runs(1), 0u) << "not evaluated after the stopping group";
    g.setHolds(0, 0, false);
    g.tick();
    EXPECT_EQ(g.runs(0), 1u);
    EXPECT_EQ(g.runs(1), 1u) << "the stopping group's conditions failed: the list goes on";
}

// A group that reaches its actions without holding any runs none and leaves the next group's
// records alone.
TEST(EventLists, GroupWithoutActionsRunsNone) {
    RunningGame g({group({holds(true)}), group({holds(true)}, {nothing()})});
    ASSERT_TRUE(g.started);
    g.countRuns(1);
    EXPECT_EQ(g.tick(), 2);
    EXPECT_EQ(g.runs(1), 1u);
}

TEST(Gates, OnceWhileLoopingRunsAgainOnlyAfterATickWithoutIt) {
    RunningGame g({group({holds(true)}, {nothing()})});
    ASSERT_TRUE(g.started);
    g.group(0).setEvgFlags(g.group(0).evgFlags() | evgflags::NOTALWAYS);
    g.group(0).setEvgWordA(static_cast<uint32_t>(-2));  // as its condition leaves it
    std::vector<int32_t> ran;
    for (bool holding : {true, true, true, false, true, true}) {
        g.setHolds(0, 0, holding);
        ran.push_back(g.tick());
    }
    EXPECT_EQ(ran, (std::vector<int32_t>{1, 0, 0, 0, 1, 0}));
}

TEST(Gates, RepeatRunsItsCountThenNever) {
    RunningGame g({group({holds(true)}, {nothing()})});
    ASSERT_TRUE(g.started);
    g.group(0).setEvgFlags(g.group(0).evgFlags() | evgflags::REPEAT);
    g.group(0).setEvgWordB(3);
    std::vector<int32_t> ran;
    for (int i = 0; i < 6; ++i) ran.push_back(g.tick());
    EXPECT_EQ(ran, (std::vector<int32_t>{1, 1, 1, 0, 0, 0}));
}

// Word A is the interval in 1/100 s: with ticks of 300 ms the actions run at 0.3 s, 1.5 s and
// 2.7 s of game clock.
TEST(Gates, RestrictRunsAtMostOncePerInterval) {
    RunningGame g({group({holds(true)}, {nothing()})});
    ASSERT_TRUE(g.started);
    g.group(0).setEvgFlags(g.group(0).evgFlags() | evgflags::NOMORE);
    g.group(0).setEvgWordA(100);
    std::vector<int32_t> ran;
    for (int i = 0; i < 9; ++i) ran.push_back(g.tick(300));
    EXPECT_EQ(ran, (std::vector<int32_t>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

// OR groups: blocks separated by -24 (every condition of a block is evaluated) or -25 (a block
// stops at its first false condition); the group runs when some block holds.
TEST(OrGroups, RunWhenSomeBlockHolds) {
    struct Case {
        int16_t separator;
        std::vector<std::vector<bool>> blocks;
        bool runs;
    } cases[] = {
        {CND_OR, {{false}, {true}}, true},
        {CND_OR, {{false}, {false}}, false},
        {CND_OR, {{true, false}, {false}}, false},
        {CND_OR, {{true, true}, {false, true}}, true},
        {CND_OR_LOGICAL, {{false}, {true}}, true},
        {CND_OR_LOGICAL, {{false, true}, {true, false}}, false},
        {CND_OR_LOGICAL, {{true, false}, {false}, {true}}, true},
    };
    for (const Case& c : cases) {
        std::vector<EventRecord> conditions;
        for (const auto& block : c.blocks) {
            if (!conditions.empty()) conditions.push_back(condition(SYSTEM, c.separator));
            for (bool value : block) conditions.push_back(holds(value));
        }
        RunningGame g({group(conditions, {nothing()})});
        ASSERT_TRUE(g.started);
        const int32_t evaluated = g.events().rh2EventCount;
        EXPECT_EQ(g.tick(), c.runs ? 1 : 0) << c.separator << " " << c.blocks.size();
        // Each block is an evaluation, and one more for the actions of a group that holds.
        EXPECT_EQ(g.events().rh2EventCount - evaluated,
                  static_cast<int32_t>(c.blocks.size()) + (c.runs ? 1 : 0));
    }
}

// The child list of a parent group: its groups are evaluated in order with the parent's
// selections saved on a level of the stack, which is gone afterwards.
TEST(ChildEvents, ChildListIsEvaluatedWithASavedLevel) {
    const EventRecord childStart =
        always(condition(SYSTEM, CND_CHILD_START, {childObjectsParam({A})}));
    RunningGame g({
        group({condition(SYSTEM, CND_NEVER)},
              {action(SYSTEM, ACT_RUN_CHILDREN, {childObjectsParam({A})})}, 0x0040),
        group({childStart}, {nothing()}, 0x8000),
        group({childStart}, {nothing()}, 0x8000),
        group({condition(SYSTEM, CND_END_OF_CHILDREN)}),
    });
    ASSERT_TRUE(g.started);
    CEventProgram& ev = g.events();
    ev.evt_ForceOneObject(g.index(A), g.object(A));
    const int32_t evaluated = ev.rh2EventCount;
    ev.executeChildEvents(g.action(0, 0));
    EXPECT_EQ(ev.rh2EventCount - evaluated, 2);
    EXPECT_EQ(g.harness->lastGroup(), 2);
    EXPECT_TRUE(g.run().rhChildEventSelectionStack.empty());
}
