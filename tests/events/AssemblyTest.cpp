/*
 * Builds small event programs through AssembledGame, assembles them and checks what assembly
 * leaves behind: condition lists, group flags, loop records, limit data and resolved parameters.
 * Starting the frame has already assembled the program once, so a test's assemble() is a repeat
 * run over records that may already be changed. Tests assert started first, because the helpers
 * that read the program back reach through the running frame. Expected lists hold (group,
 * condition) indexes, and a list is looked up by the positive form of the condition number, so
 * condition -20 is read with 20. Flags or data that the first assembly would have consumed are set
 * between the start and assemble().
 */
#include <map>
#include <set>

#include "AssemblyFixture.h"
#include "app/CLOList.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "events/CEventAssembly.h"
#include "events/CLoop.h"
#include "graphics/CSprite.h"

using namespace asmfix;

namespace {
// Common object conditions and actions the tests use.
constexpr int16_t CND_OVERLAP = -4, CND_PLAYAREA = -12, CND_BACKDROP = -13, CND_COLLISION = -14;
// The number -20 is used with both ACTIVE and SYSTEM below. A condition number means something
// only together with its type, and the two uses land in separate lists.
constexpr int16_t CND_COMPARE = -20, CND_FOR_EACH = -41;
constexpr int16_t ACT_STOP = 4, ACT_WRAP = 8, ACT_SHUFFLE = 25, ACT_FOR_EACH_PAIR = 77;
// These go with type SYSTEM, apart from CND_TIMER, which goes with TIMER.
constexpr int16_t CND_ONCE = -6, CND_ON_LOOP = -16, CND_OR = -24, CND_OR_FILTER = -25;
constexpr int16_t CND_END_OF_CHILDREN = -42, CND_CHILD_START = -43, CND_TIMER = -3;
constexpr int16_t ACT_START_LOOP = 14, ACT_RUN_CHILD_EVENTS = 43;

// The type is fixed to ACTIVE, which also suits QUAL because the qualifier is declared for
// actives. Conditions on the counter K have to call condition() with COUNTER instead.
EventRecord objectCondition(int16_t number, int16_t oi, std::vector<ParamRecord> params = {}) {
    return condition(ACTIVE, number, std::move(params), oi);
}
// The two sides are stored differently: oi in the condition record itself, other in its object
// parameter. Assembly has to read both places to list the condition for both sides.
EventRecord collision(int16_t oi, int16_t other) {
    return objectCondition(CND_COLLISION, oi, {objectParam(other, ACTIVE)});
}
EventRecord separator(int16_t number) {
    return condition(SYSTEM, number);
}
// Assembly renumbers some conditions in place, so tests read the number back from the record
// instead of trusting the one they wrote.
int16_t number(tagEVT record) {
    return record.evtNum();
}
}  // namespace

TEST(EventAssembly, QualifierConditionIsListedForEachOfItsObjectInfos) {
    // B is reached twice, through the qualifier and by its own handle, so its list must merge both
    // groups in program order.
    AssembledGame g(
        {group({objectCondition(CND_COMPARE, QUAL)}), group({objectCondition(CND_COMPARE, B)})});
    ASSERT_TRUE(g.started);
    g.assemble();
    EXPECT_TRUE(g.events().bReady);
    EXPECT_EQ(g.objectList(A, 20), (Lists{{0, 0}}));
    EXPECT_EQ(g.objectList(B, 20), (Lists{{0, 0}, {1, 0}}));
    EXPECT_EQ(g.objectList(C, 20), (Lists{{0, 0}}));
    EXPECT_TRUE(g.objectList(M, 20).empty()) << "M does not carry the qualifier";
    // The record was written with 0x8003. Assembly replaces the qualifier number with its position
    // in the qualifier table, keeping the high bit: position 0 gives 0x8000. A plain object gets
    // its object-info index instead.
    EXPECT_EQ(g.record(0, 0).evtOiList(), static_cast<int16_t>(0x8000)) << "the first qualifier";
    EXPECT_EQ(g.record(1, 0).evtOiList(), g.index(B));
}

TEST(EventAssembly, CollisionIsListedOnceForEveryObjectInfoOfBothSides) {
    struct Case {
        const char* name;
        int16_t oi, other;
        std::set<int16_t> listed;
    };
    // The expected set is the union of both sides. In the second case A is on both sides, once
    // directly and once through the qualifier, and must still have a single entry.
    const Case cases[] = {
        {"A against B", A, B, {A, B}},
        {"A against a qualifier holding A", A, QUAL, {A, B, C}},
        {"a qualifier against M", QUAL, M, {A, B, C, M}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssembledGame g({group({collision(c.oi, c.other)})});
        ASSERT_TRUE(g.started);
        g.assemble();
        // Object infos outside the expected set are checked too, so an entry listed for the wrong
        // object fails as well as a missing one.
        for (int16_t handle : {A, B, C, M})
            EXPECT_EQ(g.objectList(handle, 14), c.listed.count(handle) ? (Lists{{0, 0}}) : Lists{})
                << "object info " << handle;
    }
}

// Only the object infos the program names get blocks of their own; the others share one empty
// block, where every condition number answers "no list" as before.
TEST(EventAssembly, ObjectInfosTheProgramNeverNamesHaveNoLists) {
    AssembledGame g({group({objectCondition(CND_COMPARE, N)}), group({collision(C, M)}),
                     group({objectCondition(CND_COMPARE, N)})});
    ASSERT_TRUE(g.started);
    g.assemble();
    const CEventProgram& ev = g.events();
    EXPECT_EQ(g.objectList(N, 20), (Lists{{0, 0}, {2, 0}}));
    EXPECT_EQ(g.objectList(C, 14), (Lists{{1, 0}}));
    EXPECT_EQ(g.objectList(M, 14), (Lists{{1, 0}}));
    // N has a block of its own because the program names it, yet a condition number it does not
    // use still answers with no list.
    EXPECT_TRUE(g.objectList(N, 14).empty());
    for (int16_t handle : {A, B, K}) {
        SCOPED_TRACE(handle);
        const CObjInfo& oil = g.oil(handle);
        // The size depends on the type, and K is a counter while A and B are actives, so the
        // shared block has to be long enough for either.
        const int32_t slots =
            ev.conditionCount(oil.oilType) + CEventAssembly::COMMON_CONDITION_SLOTS;
        ASSERT_LT(oil.oilEvents / 4 + static_cast<uint32_t>(slots), ev.listPointers.size());
        // The range runs two past the block at both ends, including negative numbers, because
        // listOffset must answer 0 there rather than read a neighbour's slot.
        for (int32_t n = -slots - 2; n <= slots + 2; ++n) EXPECT_EQ(ev.listOffset(oil, n), 0u) << n;
        EXPECT_EQ(oil.oilEvents, g.oil(A).oilEvents) << "one shared block";
    }
    // Assembled again (as after a fade-in), the program gets the same lists.
    g.assemble();
    EXPECT_EQ(g.objectList(N, 20), (Lists{{0, 0}, {2, 0}}));
    EXPECT_EQ(g.objectList(M, 14), (Lists{{1, 0}}));
    EXPECT_TRUE(g.objectList(A, 20).empty());
}

TEST(EventAssembly, CollisionRecordsBothSidesCollisionListsAndLimitFlags) {
    // The first two groups name the same pair from opposite sides. The third uses an overlap, to
    // separate what any tested pair gets from what only a collision gets.
    AssembledGame g({group({collision(A, M)}), group({collision(M, A)}),
                     group({objectCondition(CND_OVERLAP, B, {objectParam(C, ACTIVE)})})});
    ASSERT_TRUE(g.started);
    g.assemble();
    // The list holds pairs of object-info handle and index, closed by a pair of -1. Both groups
    // give A the partner M, but only one pair is stored.
    EXPECT_EQ(g.oil(A).oilColList, (std::vector<int16_t>{M, g.index(M), -1, -1}))
        << "each pair once however many conditions repeat it";
    EXPECT_EQ(g.oil(M).oilColList, (std::vector<int16_t>{A, g.index(A), -1, -1}));
    // The first active (A) has no sprite, so actives are not real sprites here.
    EXPECT_EQ(g.oil(A).oilLimitFlags, 0x1180);
    EXPECT_EQ(g.oil(M).oilLimitFlags, 0x1180);
    // The difference from A and M is bit 0x0080: 0x1180 with a collision, 0x1100 with only an
    // overlap.
    EXPECT_EQ(g.oil(B).oilLimitFlags, 0x1100) << "overlap without the collision bit";
    EXPECT_EQ(g.oil(C).oilLimitFlags, 0x1100);
    EXPECT_TRUE(g.oil(B).oilColList.empty()) << "an overlap makes no collision list";
}

TEST(EventAssembly, BoxCollisionActiveTestedAgainstAFineOneSwitchesToFineCollisions) {
    for (bool starting : {false, true}) {
        SCOPED_TRACE(starting ? "frame with fade-in starting" : "frame running");
        AssembledGame g({group({collision(A, B)})});
        ASSERT_TRUE(g.started);
        // The switch is tried with this application option and A's box flag both set, while B is
        // left without the flag. They are set after the start so that the assembly under test is
        // the one that sees them.
        g.harness->app.hdr2Options2 |= 0x2;
        g.oil(A).oilOCFlags2 |= 0x4;
        if (starting) g.run().rhGameFlags |= CRun::GAMEFLAGS_FIRSTLOOPFADEIN;
        g.oil(A).oilColList.clear();  // the frame start assembled once already
        g.assemble();
        // During the starting fade-in the box flag must survive and no collision list is made. In
        // a running frame the flag is cleared and A gets its list.
        EXPECT_EQ((g.oil(A).oilOCFlags2 & 0x4) != 0, starting);
        EXPECT_EQ(g.oil(A).oilColList.empty(), starting);
    }
}

TEST(EventAssembly, OrGroupTakesTheKindOfItsFirstSeparatorAndListsEachBlock) {
    // The first group mixes the two separator kinds. The second ends with a separator that has no
    // condition after it, which must add no list entry.
    AssembledGame g({
        group({objectCondition(CND_COMPARE, A), separator(CND_OR), objectCondition(CND_COMPARE, B),
               separator(CND_OR_FILTER), objectCondition(CND_COMPARE, C)}),
        group({objectCondition(CND_COMPARE, A), separator(CND_OR_FILTER),
               objectCondition(CND_COMPARE, B), separator(CND_OR)}),
    });
    ASSERT_TRUE(g.started);
    g.assemble();
    EXPECT_EQ(number(g.record(0, 1)), CND_OR);
    EXPECT_EQ(number(g.record(0, 3)), CND_OR) << "the second separator takes the first's kind";
    // The mask covers two bits: 0x0400 is set for both kinds of OR group, and 0x1000 is added when
    // the first separator is the filtering kind.
    EXPECT_EQ(g.group(0).evgFlags() & 0x1400, 0x0400);
    EXPECT_EQ(number(g.record(1, 3)), CND_OR_FILTER);
    EXPECT_EQ(g.group(1).evgFlags() & 0x1400, 0x1400);
    // Separators count as conditions in these indexes, so the blocks of the first group start at
    // 0, 2 and 4.
    EXPECT_EQ(g.objectList(A, 20), (Lists{{0, 0}, {1, 0}}));
    EXPECT_EQ(g.objectList(B, 20), (Lists{{0, 2}, {1, 2}}));
    EXPECT_EQ(g.objectList(C, 20), (Lists{{0, 4}}));
    EXPECT_TRUE(g.globalList(SYSTEM, 24).empty()) << "separators are not first of a block";
}

TEST(EventAssembly, ForEachLoopNamesGetConditionNumbersOfTheirOwn) {
    struct Case {
        const char* name;
        int16_t type, oi;
        std::set<int32_t> numbers;  // given to the names
        int16_t activeCount;        // condition count of actives afterwards
    };
    std::set<int32_t> common;
    // The range 52 to 80 holds 29 numbers, one fewer than the thirty names used. Actives have 85
    // as an extra, so all thirty fit there.
    for (int32_t n = 52; n <= 80; ++n) common.insert(n);
    std::set<int32_t> actives = common;
    actives.insert(85);
    const Case cases[] = {
        {"thirty names on counters: one least used dropped", COUNTER, K, common, 280},
        {"thirty names on actives: the thirtieth numbered 85", ACTIVE, A, actives, 281},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GroupRecord> groups;
        // Groups 0 to 29 use distinct names and group 30 repeats one in another letter case,
        // giving 31 records for 30 names.
        for (int i = 0; i < 30; ++i) {
            const std::string name = "loop" + std::to_string(i);
            groups.push_back(group({condition(c.type, CND_FOR_EACH, {loopNameParam(name)}, c.oi)}));
        }
        // "Loop7" is used twice, so another name is the one dropped.
        groups.push_back(group({condition(c.type, CND_FOR_EACH, {loopNameParam("LOOP7")}, c.oi)}));
        AssembledGame g(groups);
        ASSERT_TRUE(g.started);
        g.assemble();
        // Names on actives and names on other objects are kept in separate maps. The map that does
        // not apply must stay empty.
        const auto& names = c.type == ACTIVE ? g.events().onEachLoopConditionIndexesActives
                                             : g.events().onEachLoopConditionIndexes;
        const auto& others = c.type == ACTIVE ? g.events().onEachLoopConditionIndexes
                                              : g.events().onEachLoopConditionIndexesActives;
        EXPECT_TRUE(others.empty());
        // Only the set of numbers is compared, so the test does not depend on which name receives
        // which number.
        std::set<int32_t> given;
        for (const auto& [name, n] : names) given.insert(n);
        EXPECT_EQ(given, c.numbers);
        ASSERT_TRUE(names.count("LOOP7"));
        EXPECT_EQ(g.events().conditionCount(ACTIVE), c.activeCount);
        int unnumbered = 0;
        std::map<int, Lists> byNumber;
        for (int i = 0; i < 31; ++i) {
            // A record still at -41 was left without a number. The others are gathered by their
            // new number, which builds the expected lists in program order.
            const int16_t n = number(g.record(i, 0));
            if (n == CND_FOR_EACH)
                ++unnumbered;
            else
                byNumber[-n].push_back({i, 0});
        }
        EXPECT_EQ(byNumber.size(), c.numbers.size());
        // Records sharing a name share one list: loop7 must give the entries (7, 0) and (30, 0)
        // under its number.
        for (const auto& [n, listed] : byNumber) EXPECT_EQ(g.objectList(c.oi, n), listed);
        // The dropped name must be one used once. Had loop7 been dropped, two records would have
        // kept -41.
        EXPECT_EQ(unnumbered, c.numbers.size() == 29 ? 1 : 0);
        EXPECT_EQ(number(g.record(7, 0)), number(g.record(30, 0))) << "one name, one number";
        // A later assembly finds the program renumbered and keeps it.
        const int16_t first = number(g.record(0, 0));
        g.assemble();
        EXPECT_EQ(number(g.record(0, 0)), first);
        EXPECT_EQ(g.events().conditionCount(ACTIVE), c.activeCount);
    }
}

TEST(EventAssembly, ForEachRenumberingIsAbandonedForComputedNamesAndPairLoops) {
    // On its own this condition would be renumbered, as the previous test shows for counters, so
    // any failure to renumber it comes from the spoiler group.
    const EventRecord named = condition(COUNTER, CND_FOR_EACH, {loopNameParam("walk")}, K);
    // The expression joins to "walk", the same text as the constant name. It still counts as
    // computed, since assembly does not evaluate it.
    const ExpressionWriter computed = ExpressionWriter().text("wa").add().text("lk");
    struct Case {
        const char* name;
        GroupRecord spoiler;
    };
    const Case cases[] = {
        {"a name given by an expression",
         group({objectCondition(CND_FOR_EACH, A, {expressionParam(computed, 45)})})},
        {"a for-each pair action",
         group({objectCondition(CND_COMPARE, A)}, {action(ACTIVE, ACT_FOR_EACH_PAIR, {}, A)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spoiler comes after the named condition and concerns another object type, yet the
        // first record must keep its number: the decision covers the whole program.
        AssembledGame g({group({named}), c.spoiler});
        ASSERT_TRUE(g.started);
        g.assemble();
        EXPECT_TRUE(g.events().onEachLoopConditionIndexes.empty());
        EXPECT_TRUE(g.events().onEachLoopConditionIndexesActives.empty());
        EXPECT_EQ(number(g.record(0, 0)), CND_FOR_EACH);
        EXPECT_EQ(g.objectList(K, 41), (Lists{{0, 0}}));
    }
}

TEST(EventAssembly, StartLoopKeepsTheNumberOfItsOnLoopRecord) {
    const ParamRecord count = expressionParam(ExpressionWriter().integer(3));
    auto startLoop = [&](const std::string& name) {
        return action(SYSTEM, ACT_START_LOOP, {loopNameParam(name), count});
    };
    const ExpressionWriter computed = ExpressionWriter().text("Del").add().text("ta");
    // Alpha is spelled three ways, Beta is started but has no on-loop group, and Gamma has on-loop
    // conditions but is not started.
    AssembledGame g({
        group({condition(SYSTEM, CND_COMPARE)}, {startLoop("Alpha"), startLoop("Beta")}),
        group({condition(SYSTEM, CND_ON_LOOP, {loopNameParam("ALPHA")})}),
        group({condition(SYSTEM, CND_ON_LOOP, {loopNameParam("Gamma")}), separator(CND_OR),
               condition(SYSTEM, CND_ON_LOOP, {loopNameParam("Gamma")})}),
        group({condition(SYSTEM, CND_ON_LOOP, {loopNameParam("alpha")})}),
    });
    ASSERT_TRUE(g.started);
    g.assemble();
    CRun& run = g.run();
    // One record per on-loop name: groups 1 and 3 share Alpha's, because letter case is ignored,
    // and Beta has none.
    ASSERT_EQ(run.rh4PosOnLoop.size(), 2u);
    const CPosOnLoop& alpha = *run.rh4PosOnLoop[0];
    const CPosOnLoop& gamma = *run.rh4PosOnLoop[1];
    const auto offset = [&](int n) {
        return static_cast<int32_t>(g.events().offsetOf(g.group(n).ptr));
    };
    // The list holds pairs of group offset and a flag, 1 for an OR group, and ends with a single
    // -1. Gamma appears twice in group 2 but gives one pair.
    EXPECT_EQ(alpha.list, (std::vector<int32_t>{offset(1), 0, offset(3), 0, -1}));
    EXPECT_EQ(alpha.orFlag, 0);
    EXPECT_EQ(gamma.list, (std::vector<int32_t>{offset(2), 1, -1})) << "one entry per group";
    EXPECT_EQ(gamma.orFlag, 1);
    // Loops named by constants exist from the start, in the order the program names them.
    ASSERT_EQ(run.rh4FastLoops.size(), 3u);
    EXPECT_EQ(run.rh4FastLoops[0]->name, "Alpha");
    EXPECT_EQ(run.rh4FastLoops[1]->name, "Beta");
    EXPECT_EQ(alpha.indexFastLoop, 0);
    // Beta takes the second fast loop although it has no on-loop record, so Gamma is record 1 but
    // fast loop 2. The two indexes must not be mixed up.
    EXPECT_EQ(gamma.indexFastLoop, 2);
    EXPECT_EQ(g.action(0, 0).firstParam().dataShort(0), 1) << "record 0, counted from 1";
    EXPECT_EQ(g.action(0, 1).firstParam().dataShort(0), 0) << "no on-loop group of that name";
    EXPECT_FALSE(run.rh4ComplexOnLoop);
    // The loop records do not replace the ordinary list of condition -16. There both halves of the
    // OR group keep an entry of their own.
    EXPECT_EQ(g.globalList(SYSTEM, 16), (Lists{{1, 0}, {2, 0}, {2, 2}, {3, 0}}));

    // An on-loop condition whose name is computed leaves the loops to be found by name.
    AssembledGame h({group({condition(SYSTEM, CND_ON_LOOP, {expressionParam(computed, 45)})})});
    ASSERT_TRUE(h.started);
    h.assemble();
    EXPECT_TRUE(h.run().rh4ComplexOnLoop);
    EXPECT_TRUE(h.run().rh4PosOnLoop.empty());
}

TEST(EventAssembly, EmptyProgramHasNoLists) {
    AssembledGame g({});
    ASSERT_TRUE(g.started);
    g.assemble();
    CEventProgram& ev = g.events();
    EXPECT_TRUE(ev.bReady);
    for (uint32_t slot : ev.listPointers) EXPECT_EQ(slot, 0u);
    // Even an empty always list leaves its end pair, which takes the first 8 bytes. No other list
    // can therefore start at offset 0, which is what lets 0 mean "no list".
    EXPECT_EQ(ev.eventPointers, (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF}));
    EXPECT_EQ(ev.rhEventAlways, nullptr);
    EXPECT_EQ(ev.rh4TimerEventsBase, nullptr);
    EXPECT_EQ(ev.rhEvents[0], ev.listPointers.data());
    EXPECT_TRUE(g.run().rh4PosOnLoop.empty());
}

TEST(EventAssembly, AlwaysTimerAndSpecialTypeLists) {
    AssembledGame g({
        group({always(condition(SYSTEM, CND_COMPARE))}),
        group({condition(TIMER, CND_TIMER, {timerParam(1000)})}),
        group({condition(KEYBOARD, -7, {shortParam(37, 0), objectParam(B, ACTIVE)})}),
        group({objectCondition(CND_COMPARE, A), separator(CND_OR),
               always(objectCondition(CND_COMPARE, C))}),
        group({always(condition(SYSTEM, CND_COMPARE))}, {}, 0x8000),  // a child: not always
    });
    ASSERT_TRUE(g.started);
    g.assemble();
    CEventProgram& ev = g.events();
    EXPECT_EQ(ev.rhEventAlways, ev.eventPointers.data());
    // The entry for group 3 points at its second OR block, condition 2, where the always flag is.
    // Group 4 has the flag too but is left out as a child, though it still appears in the list by
    // condition number below.
    EXPECT_EQ(g.entries(ev.rhEventAlways), (Lists{{0, 0}, {3, 2}}));
    EXPECT_EQ(g.entries(ev.rh4TimerEventsBase), (Lists{{1, 0}}));
    EXPECT_EQ(g.globalList(TIMER, 3), (Lists{{1, 0}}));
    EXPECT_EQ(g.globalList(SYSTEM, 20), (Lists{{0, 0}, {4, 0}}));
    EXPECT_EQ(g.globalList(KEYBOARD, 7), (Lists{{2, 0}}));
    EXPECT_EQ(g.oil(B).oilLimitFlags, 0x0100) << "a click on B tests B";
    // Each special type's block starts after the blocks of the types before it.
    EXPECT_EQ(ev.rhEvents[7], ev.listPointers.data());
    // Blocks are laid out from type -7 upwards, and rhEvents is indexed by the negated type, so a
    // higher index means an earlier block.
    EXPECT_EQ(ev.rhEvents[6] - ev.rhEvents[7], 6);
    EXPECT_EQ(ev.rhEvents[1] - ev.rhEvents[2], 9);
    ASSERT_EQ(g.index(A), 0);
    // Object blocks follow the special types' blocks. A must have index 0 for its block to be the
    // first of them. oilEvents is a byte offset, hence the division by 4.
    EXPECT_EQ(g.oil(A).oilEvents / 4, static_cast<uint32_t>(ev.rhEvents[1] - ev.rhEvents[0] + 43));
}

TEST(EventAssembly, ConditionsOutsideTheirTypesBlockAreNotListed) {
    EventHeaderRecord header = eventHeaderWithCounts();
    // The counts are indexed by type plus 7, so keyboard is entry 1 and player entry 0. A count of
    // 2 admits conditions -1 and -2, and -3 falls outside.
    header.nConditions[KEYBOARD + 7] = 2;
    header.nConditions[PLAYER + 7] = -5;  // a negative count is none
    AssembledGame g({group({condition(KEYBOARD, -2)}), group({condition(KEYBOARD, -3)}),
                     group({condition(PLAYER, -1)}), group({objectCondition(CND_COMPARE, A)})},
                    header);
    ASSERT_TRUE(g.started);
    g.assemble();
    CEventProgram& ev = g.events();
    EXPECT_EQ(g.globalList(KEYBOARD, 2), (Lists{{0, 0}})) << "the last slot of a block";
    // The negative player count takes no slots, so the keyboard block begins exactly where the
    // player block does.
    EXPECT_EQ(ev.rhEvents[6] - ev.rhEvents[7], 0);
    EXPECT_EQ(g.objectList(A, 20), (Lists{{3, 0}}));
    // Counting the filled slots of the whole table also catches an out-of-range condition that was
    // written into some other type's block.
    size_t lists = 0;
    for (uint32_t slot : ev.listPointers) lists += slot != 0;
    EXPECT_EQ(lists, 2u) << "conditions past their block's end have no list";
}

TEST(EventAssembly, ChildListsStayBalancedWhenAParentHasNoRunAction) {
    const EventRecord runChildren = action(SYSTEM, ACT_RUN_CHILD_EVENTS, {childObjectsParam({A})});
    const EventRecord childStart =
        always(condition(SYSTEM, CND_CHILD_START, {childObjectsParam({})}));
    const EventRecord end = condition(SYSTEM, CND_END_OF_CHILDREN);
    // Flag 0x0040 marks a parent and 0x8000 a child, so group 2 with 0x8040 is both. Having no run
    // action, it has nowhere to store its list, but it must still be opened and closed or group 5
    // would join the wrong parent.
    AssembledGame g({
        group({end}),                                                     // 0: no parent open
        group({objectCondition(CND_COMPARE, A)}, {runChildren}, 0x0040),  // 1: outer parent
        group({childStart}, {}, 0x8040),                                  // 2: inner, no action
        group({childStart}, {}, 0x8000),                                  // 3: inner's child
        group({end}),                                                     // 4: inner's end
        group({childStart}, {}, 0x8000),                                  // 5: outer's child
        group({end}),                                                     // 6: outer's end
        group({objectCondition(CND_COMPARE, A)}, {runChildren}, 0x0040),  // 7: never ended
        group({childStart}, {}, 0x8000),                                  // 8
    });
    ASSERT_TRUE(g.started);
    g.assemble();
    // The run action's parameter receives the byte offset of the child list within eventPointers,
    // with 0 meaning none.
    const uint32_t outer = static_cast<uint32_t>(g.action(1, 0).firstParam().dataInt(0));
    ASSERT_NE(outer, 0u);
    EXPECT_EQ(g.atOffset(outer), (Lists{{2, 0}, {5, 0}})) << "the outer list, not the inner one";
    EXPECT_EQ(g.action(7, 0).firstParam().dataInt(0), 0) << "a parent never ended gets no list";
    // The child start conditions carry the always flag, but their groups are children, so the
    // always list stays empty.
    EXPECT_EQ(g.entries(g.events().rhEventAlways), Lists{});
    for (int marker : {0, 4, 6}) EXPECT_TRUE(g.group(marker).evgFlags() & 0x4000);
    // The inner list is placed first, right after the always list's end.
    EXPECT_EQ(g.atOffset(8), (Lists{{3, 0}}));
    // The inner list fills one entry and one end pair of 8 bytes each, starting at 8, so the outer
    // list starts at 8 + 16 = 24.
    EXPECT_EQ(outer, 8u + 2 * 8);
}

TEST(EventAssembly, ManyStopGroupsGrowTheScratchListAndMakeLimitData) {
    // The thousand identical groups supply volume. The four added after them have indexes 1000 to
    // 1003 and supply the distinct cases for limits, wrapping and an object without movements.
    std::vector<GroupRecord> groups;
    for (int i = 0; i < 1000; ++i)
        groups.push_back(
            group({objectCondition(CND_BACKDROP, M)}, {action(ACTIVE, ACT_STOP, {}, M)}));
    groups.push_back(group({collision(M, QUAL)}, {action(ACTIVE, ACT_STOP, {}, M)}));
    groups.push_back(group({objectCondition(CND_PLAYAREA, M, {shortParam(41, 5)})},
                           {action(ACTIVE, ACT_WRAP, {}, M)}));
    // The edge value 8 comes with a stop action, not a wrap, so it must not reach oilWrap.
    groups.push_back(group({objectCondition(CND_PLAYAREA, M, {shortParam(41, 8)})},
                           {action(ACTIVE, ACT_STOP, {}, M)}));
    groups.push_back(group({collision(A, B)}, {action(ACTIVE, ACT_STOP, {}, A)}));
    AssembledGame g(groups);
    ASSERT_TRUE(g.started);
    g.assemble();
    CEventProgram& ev = g.events();
    const CObjInfo& m = g.oil(M);
    EXPECT_EQ(m.oilWrap, 5) << "only the play-area group that wraps";
    // Combined, the bits make 0x9798, whose top bit would read as negative in a signed 16-bit
    // value. The cast keeps the comparison unsigned.
    EXPECT_EQ(static_cast<uint16_t>(m.oilLimitFlags), 0x1180 | 0x0200 | 0x0400 | 0x8010 | 0x8008);
    // This has to be asserted before the copy below, since -1 means no list and would put the
    // iterator before the buffer.
    ASSERT_GE(m.oilLimitList, 0);
    const std::vector<int16_t> limits(ev.limitBuffer.begin() + m.oilLimitList,
                                      ev.limitBuffer.begin() + m.oilLimitList + 4);
    // The qualifier is expanded to the object infos that carry it, and -1 closes the list.
    EXPECT_EQ(limits, (std::vector<int16_t>{A, B, C, -1}));
    EXPECT_EQ(g.oil(A).oilLimitList, -1) << "A's objects have no movements";
    EXPECT_TRUE(ev.colBuffer.empty()) << "the scratch is freed";
    EXPECT_EQ(g.group(0).evgFlags() & 0x0800, 0x0800);
    EXPECT_EQ(g.objectList(M, 13).size(), 1000u);
}

TEST(EventAssembly, GroupFlagsFollowTheRecordsTheyHold) {
    AssembledGame g({
        group({condition(SYSTEM, CND_ONCE)}),
        group({objectCondition(CND_COMPARE, A)}, {action(ACTIVE, ACT_SHUFFLE, {}, A)}),
        group({objectCondition(CND_COMPARE, A)}, {action(ACTIVE, ACT_STOP, {}, QUAL)}),
    });
    ASSERT_TRUE(g.started);
    // Run-time flags left by an earlier run of the frame.
    for (int i = 0; i < 3; ++i) g.group(i).setEvgFlags(g.group(i).evgFlags() | 0x000F | 0x2000);
    g.assemble();
    // Of the four low bits set above, only 0x0001 remains, because the group holds a once
    // condition. 0x2000 is carried through assembly untouched.
    EXPECT_EQ(g.group(0).evgFlags(), 0x2000 | 0x0001) << "the once flag stays with its condition";
    EXPECT_EQ(g.group(1).evgFlags(), 0x2000 | 0x0010);
    // The stop action sets 0x0800 even though its object is a qualifier rather than a single
    // object info.
    EXPECT_EQ(g.group(2).evgFlags(), 0x2000 | 0x0800);
}

TEST(EventAssembly, ResolvesObjectListsStringsAndCreationParameters) {
    const ExpressionWriter expression =
        ExpressionWriter().object(ACTIVE, 80, C).add().text("h\xc3\xa9llo");
    AssembledGame g({group(
        {objectCondition(CND_COMPARE, A, {objectParam(B, ACTIVE), expressionParam(expression)})},
        {action(CREATE, 0, {positionParam(21, A, ACTIVE)}, M),
         action(CREATE, 0, {positionParam(21)}, QUAL),
         action(SYSTEM, ACT_RUN_CHILD_EVENTS, {childObjectsParam({C, QUAL})}),
         action(ACTIVE, 1, {{25, {1, 2, 3, 4}}}, A)})});
    ASSERT_TRUE(g.started);
    // The second pass works on records already resolved by the first. It must neither resolve an
    // index again as if it were a handle nor store the string twice.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first assembly" : "second assembly");
        g.assemble();
        EXPECT_EQ(g.events().allocatedStrings, std::vector<std::string>{"h\xc3\xa9llo"});
        const tagEVT cnd = g.record(0, 0);
        EXPECT_EQ(cnd.evtOiList(), g.index(A));
        const eventParam object = cnd.firstParam();
        EXPECT_EQ(object.dataShort(0), g.index(B));
        const tagEXP token = object.next().firstToken();
        EXPECT_EQ(token.expOiList(), g.index(C));
        // The two steps pass the object token and the plus sign to reach the text token.
        EXPECT_EQ(token.next().next().expShort(6), 0) << "the string's index";
        const eventParam create = g.action(0, 0).firstParam();
        const CLO* lo = nullptr;
        for (const CLO& l : g.run().rhFrame->LOList->list)
            if (l.loOiHandle == M && !lo) lo = &l;
        ASSERT_NE(lo, nullptr);
        // M is placed once in the frame, and the create parameter receives the handle of that
        // level object. A qualifier stands for several object infos, so the second create action
        // gets -1.
        EXPECT_EQ(create.dataShort(22), lo->loHandle);
        EXPECT_EQ(create.dataShort(18), g.index(A)) << "the parent's object list";
        EXPECT_EQ(g.action(0, 1).firstParam().dataShort(22), -1)
            << "a qualifier has no level object";
        const eventParam pairs = g.action(0, 2).firstParam();
        // The child-object entries lie 4 bytes apart, so C is read at 6 and the qualifier at 10,
        // the latter again as table position 0 with the high bit.
        EXPECT_EQ(pairs.dataShort(6), g.index(C));
        EXPECT_EQ(pairs.dataShort(10), static_cast<int16_t>(0x8000));
        // The parameter was written with nonzero data, so a zero here shows that assembly cleared
        // it.
        EXPECT_EQ(g.action(0, 3).firstParam().dataInt(0), 0);
    }
}

TEST(EventAssembly, ObjectsTakeTheirObjectInfosLimitFlags) {
    AssembledGame g({group({collision(M, A)})});
    ASSERT_TRUE(g.started);
    CObject* shown = g.object(N);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->roc && shown->roc->rcSprite);
    // N is given the opposite of the expected result first, both here and in the sleep flag below,
    // so that the checks can see assembly clear them.
    shown->roc->rcSprite->sprFlags |= CSprite::SPR_COLLIDES;
    shown->hoOEFlags |= CObject::OEFLAG_NEVERSLEEP;
    CObject* mover = g.object(M);
    ASSERT_NE(mover, nullptr);
    g.assemble();
    EXPECT_EQ(mover->hoLimitFlags, g.oil(M).oilLimitFlags);
    EXPECT_EQ(mover->hoOiList, &g.oil(M));
    EXPECT_TRUE(mover->hoOEFlags & CObject::OEFLAG_NEVERSLEEP) << "its collisions are tested";
    EXPECT_FALSE(shown->roc->rcSprite->sprFlags & CSprite::SPR_COLLIDES) << "nothing tests N";
    EXPECT_FALSE(shown->hoOEFlags & CObject::OEFLAG_NEVERSLEEP);
    // A manually sleeping object keeps its own flag.
    shown->hoOEFlags |= CObject::OEFLAG_MANUALSLEEP | CObject::OEFLAG_NEVERSLEEP;
    // The same object lost this flag in the assembly before. Only the manual-sleep flag differs
    // now, so it alone makes assembly leave the flag in place.
    g.assemble();
    EXPECT_TRUE(shown->hoOEFlags & CObject::OEFLAG_NEVERSLEEP);
}
