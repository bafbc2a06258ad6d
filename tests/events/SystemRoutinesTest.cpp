// The system object's conditions and actions called directly, through the dispatch tables, on
// a program loaded into a running frame's event program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../run/RunFixture.h"
#include "EventProgramFixture.h"
#include "SystemEventsFixture.h"
#include "app/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/CLoop.h"
#include "events/RoutineTables.h"

namespace {

using namespace sysfix;

// A started frame whose event program is replaced by the given groups (prepared, not
// assembled), with the application's global values and strings set up.
class SystemRun {
  public:
    // Tests must assert started before anything else, because a harness that fails to load or
    // start leaves the globals and the event program untouched. In that case problem stays empty,
    // since only loading the groups writes to it.
    explicit SystemRun(const std::vector<GroupRecord>& groups,
                       std::vector<std::string> strings = {}) {
        harness = std::make_unique<runfix::RunHarness>(runfix::applicationBytes({{}}));
        started = harness->loaded && harness->start();
        if (!started) return;
        app().initGlobal();
        started = loadProgram(events(), eventsChunk(groups), &problem);
        events().prepareProgram();
        // The textIndex(n) expressions in the tests count into this list from 0, so {"ab", "cd"}
        // makes textIndex(1) mean "cd". It can be filled after the program is prepared because
        // expressions are read when a routine runs.
        events().allocatedStrings = std::move(strings);
    }

    CRun& run() { return harness->run(); }
    CRunApp& app() { return harness->app; }
    CEventProgram& events() { return harness->runner->events(); }

    // Walks from the first group with no bounds check, so index must name a group of the loaded
    // program. The returned group is a view on the program itself: flags and words set through it
    // are what the routines read next.
    tagEVG groupAt(int index) {
        tagEVG g = events().firstGroup();
        for (int i = 0; i < index; ++i) g = g.next();
        return g;
    }
    // Record k of group g: its conditions, then its actions.
    tagEVT record(int g, int k) {
        // Since actions follow conditions in one run of records, the first action's number is the
        // number of conditions: 1 in a group with one condition, 3 in a group with three.
        tagEVT r = groupAt(g).firstCondition();
        for (int i = 0; i < k; ++i) r = r.next();
        return r;
    }
    // Conditions are asked with group g current, as the runner does.
    bool polled(int g, int k = 0) {
        events().rhEventGroup = groupAt(g);
        // The polled form gets no triggering object. It has its own table, separate from the one
        // raised() uses, so the two can answer differently for one record: the on-loop condition
        // answers only when raised, the clipboard test only when polled.
        return conditionDispatch[SYSTEM_ENTRY](record(g, k), &run(), nullptr);
    }
    // Asks the event form of the same condition with the global trigger. State kept in the group
    // is shared with polled(), so a gate used up by one form is used up for the other too.
    bool raised(int g, int k = 0) {
        events().rhEventGroup = groupAt(g);
        return eventConditionDispatch[SYSTEM_ENTRY](record(g, k), &run(),
                                                    CEventProgram::globalTrigger());
    }
    // The group's first action is record k of the group (after its conditions).
    void perform(int g, int k) {
        events().rhEventGroup = groupAt(g);
        // Runs this one action without asking the group's conditions, which is why many tests give
        // their groups a plain -1 condition that merely fills record 0.
        actionDispatch[SYSTEM_ENTRY](record(g, k), &run());
    }
    bool active(int g) { return !(groupAt(g).evgFlags() & evgflags::INACTIVE); }
    // Points a record's block reference at a group.
    void refer(int g, int k, int target) {
        eventParam p = record(g, k).firstParam();
        // The reference is a distance from the parameter itself, not from its record or group, so
        // it can be worked out only once the program is in memory. It is negative for a target
        // that stands earlier in the program.
        p.setDataInt(0, static_cast<int32_t>(groupAt(target).ptr - p.ptr));
    }
    CValue& global(int index) { return app().getGlobalValueAt(index); }

    // Owns the application and the runner behind every reference the accessors return, so none of
    // those may outlive this object.
    std::unique_ptr<runfix::RunHarness> harness;
    bool started = false;
    std::string problem;
};

}  // namespace

// ---- Comparisons ----

TEST(SystemCompare, GeneralComparisonByCode) {
    // The code in comparison is stored with the right expression. Codes 0 to 5 ask for =, <>, <=,
    // <, >= and >, in that order.
    struct Case {
        const char* name;
        E left, right;
        int16_t comparison;
        bool expected;
    };
    // Integers and doubles are compared by value (3 >= 2.5), while a string and a number are
    // simply different. A code past 5 answers false even for equal values. In the last row the
    // left side gives 2 and the right side 6.
    const Case cases[] = {
        {"3 = 3", E().integer(3), E().integer(3), 0, true},
        {"3 <> 3", E().integer(3), E().integer(3), 1, false},
        {"2 <= 3", E().integer(2), E().integer(3), 2, true},
        {"3 < 3", E().integer(3), E().integer(3), 3, false},
        {"3 >= 2.5", E().integer(3), E().real(2.5), 4, true},
        {"2.5 > 3", E().real(2.5), E().integer(3), 5, false},
        {"code 6", E().integer(3), E().integer(3), 6, false},
        {"ab = ab", E().textIndex(0), E().textIndex(0), 0, true},
        {"ab < cd", E().textIndex(0), E().textIndex(1), 3, true},
        {"ab <> 5", E().textIndex(0), E().integer(5), 1, true},
        {"ab = 5", E().textIndex(0), E().integer(5), 0, false},
        // The left value is copied before the right one is evaluated in the same stack entry.
        {"1+1 < 2*3", E().integer(1).add().integer(1), E().integer(2).mul().integer(3), 3, true},
    };
    for (const Case& c : cases) {
        SystemRun s({group({cnd(-3, {expr(c.left), expr(c.right, c.comparison)})})}, {"ab", "cd"});
        ASSERT_TRUE(s.started) << s.problem;
        EXPECT_EQ(s.polled(0), c.expected) << c.name;
        EXPECT_EQ(s.raised(0), c.expected) << c.name;
        // Evaluating two expressions must leave the evaluator's stack where it was. A position
        // left above 0 would build up with each condition asked.
        EXPECT_EQ(s.run().evaluator().rh4PosPile, 0) << c.name;
    }
}

TEST(SystemCompare, GlobalValueAgainstAnExpression) {
    // Global value 2 (from 0) named by a 16-bit number and by the expression 3 (from 1).
    SystemRun s({group({cnd(-8, {number16(2), expr(E().integer(10), 0)})}),
                 group({cnd(-8, {expr(E().integer(3), 0, GLOBAL_FROM_ONE),
                                 expr(E().integer(4).add().integer(6), 4)})}),
                 group({cnd(-8, {number16(2), expr(E().real(10.0), 5)})})});
    ASSERT_TRUE(s.started) << s.problem;
    // With 10 in the value, group 0 asks 10 = 10. Group 1 turns expression 3 into index 2 and asks
    // 10 >= 4 + 6. Group 2 asks 10 > 10.0, which fails.
    s.global(2).forceInt(10);
    EXPECT_TRUE(s.polled(0));
    EXPECT_TRUE(s.polled(1));
    EXPECT_FALSE(s.polled(2));
    // A double shows that nothing is cut to an integer: 10.5 is no longer equal to 10, and it is
    // now greater than 10.0.
    s.global(2).forceDouble(10.5);
    EXPECT_FALSE(s.polled(0));
    EXPECT_TRUE(s.polled(2));
}

TEST(SystemCompare, GlobalStringAgainstANumberIsOnlyDifferent) {
    std::vector<GroupRecord> groups;
    // One group per comparison code, in order, so that the group's index is also its code in the
    // check below.
    for (int16_t code = 0; code <= 5; ++code)
        groups.push_back(group({cnd(-20, {number16(0), expr(E().integer(5), code)})}));
    // Groups 6 and 7 compare text with text: "abc" = "abc", then "abc" >= "abb", which holds at
    // the third letter.
    groups.push_back(group({cnd(-20, {number16(0), expr(E().textIndex(0), 0)})}));
    groups.push_back(group({cnd(-20, {number16(0), expr(E().textIndex(1), 4)})}));
    SystemRun s(groups, {"abc", "abb"});
    ASSERT_TRUE(s.started) << s.problem;
    s.app().setGlobalStringAt(0, "abc");
    // With a string on one side and a number on the other, neither order nor equality holds, so
    // code 1 alone answers true.
    for (int code = 0; code <= 5; ++code) EXPECT_EQ(s.polled(code), code == 1) << code;
    EXPECT_TRUE(s.polled(6));
    EXPECT_TRUE(s.polled(7));
}

TEST(SystemCompare, GlobalValueAgainstConstants) {
    // Here the condition's number selects the comparison, so the constant carries no code. Numbers
    // -28 to -33 take an integer and -34 to -39 a double, both in the order =, <>, <=, <, >=, >.
    struct Case {
        int16_t number;
        bool withDouble;  // the constant is a double
        bool expected;
    };
    // Global value 0 holds the integer 5; the constants are 5 and 5.5.
    const Case cases[] = {
        {-28, false, true}, {-29, false, false}, {-30, false, true}, {-31, false, false},
        {-32, false, true}, {-33, false, false}, {-34, true, false}, {-35, true, true},
        {-36, true, true},  {-37, true, true},   {-38, true, false}, {-39, true, false},
    };
    std::vector<GroupRecord> groups;
    for (const Case& c : cases) {
        E constant = c.withDouble ? E().real(5.5) : E().integer(5);
        groups.push_back(group({cnd(c.number, {number16(0), expr(constant)})}));
    }
    SystemRun s(groups);
    ASSERT_TRUE(s.started) << s.problem;
    // The value stays an integer while it is compared with 5.5, so -37 is true because 5 < 5.5.
    // Rounding the constant to 5 would make -34 true and -37 false.
    s.global(0).forceInt(5);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(s.polled(static_cast<int>(i)), cases[i].expected) << cases[i].number;
}

// ---- Global values and strings ----

TEST(SystemGlobals, ActionsChangeTheNamedValue) {
    // Each row names the action, the value before it and the value after it. The index is written
    // out because a plain number counts from 0 and an expression from 1: number 0 and expression 1
    // both reach value 0.
    struct Case {
        const char* name;
        EventRecord action;
        CValue start;
        int index;  // the global value changed, from 0
        CValue expected;
    };
    // The expected types matter as much as the amounts. Setting replaces the type, so 1.5 set to 7
    // becomes an integer. Adding keeps an integer when both sides are integers (40 + 2 = 42) and
    // gives a double when either side is one (1.5 + 2 = 3.5).
    const std::vector<Case> cases = {
        {"set to a string", act(3, {number16(1), expr(E().textIndex(0))}), CValue(4), 1,
         CValue("abc")},
        {"set by expression from 1",
         act(3, {expr(E().integer(2), 0, ACTION_GLOBAL_FROM_ONE), expr(E().real(1.5))}), CValue(4),
         1, CValue(1.5)},
        {"subtract", act(4, {number16(0), expr(E().integer(3))}), CValue(10), 0, CValue(7)},
        {"add a double", act(5, {number16(0), expr(E().real(0.5))}), CValue(10), 0, CValue(10.5)},
        {"27: number 2, constant 7", act(27, {number16(2), expr(E().integer(7))}), CValue(1.5), 2,
         CValue(7)},
        {"28: expression 3, constant 7",
         act(28, {expr(E().integer(3), 0, ACTION_GLOBAL_FROM_ONE), expr(E().integer(7))}),
         CValue(1.5), 2, CValue(7)},
        {"29", act(29, {number16(0), expr(E().real(2.25))}), CValue(1), 0, CValue(2.25)},
        {"30", act(30, {expr(E().integer(1)), expr(E().real(2.25))}), CValue(1), 0, CValue(2.25)},
        {"31", act(31, {number16(0), expr(E().integer(2))}), CValue(40), 0, CValue(42)},
        {"32", act(32, {expr(E().integer(1)), expr(E().integer(2))}), CValue(1.5), 0, CValue(3.5)},
        {"33", act(33, {number16(0), expr(E().real(0.25))}), CValue(1), 0, CValue(1.25)},
        {"34", act(34, {expr(E().integer(1)), expr(E().real(0.25))}), CValue(1), 0, CValue(1.25)},
        {"35", act(35, {number16(0), expr(E().integer(2))}), CValue(40), 0, CValue(38)},
        {"36", act(36, {expr(E().integer(1)), expr(E().integer(2))}), CValue(40), 0, CValue(38)},
        {"37", act(37, {number16(0), expr(E().real(0.5))}), CValue(2), 0, CValue(1.5)},
        {"38", act(38, {expr(E().integer(1)), expr(E().real(0.5))}), CValue(2), 0, CValue(1.5)},
    };
    for (const Case& c : cases) {
        SystemRun s({group({cnd(-1)}, {c.action})}, {"abc"});
        ASSERT_TRUE(s.started) << s.problem;
        s.global(c.index).forceValue(c.start);
        s.perform(0, 1);
        const CValue& v = s.global(c.index);
        // The type is checked first and ends the test on a mismatch, because an integer 7 and a
        // double 7.0 would look the same through getDouble().
        ASSERT_EQ(v.getType(), c.expected.getType()) << c.name;
        EXPECT_EQ(v.getDouble(), c.expected.getDouble()) << c.name;
        EXPECT_EQ(v.getString(), c.expected.getString()) << c.name;
    }
}

TEST(SystemGlobals, NumbersOutsideTheListChangeNoGlobal) {
    // Expression 0 counts from 1 (index -1); 1001 is past the last index.
    SystemRun s(
        {group({cnd(-1)}, {act(3, {expr(E().integer(0), 0, GLOBAL_FROM_ONE), expr(E().integer(9))}),
                           act(27, {number16(1001), expr(E().integer(9))}),
                           act(19, {number16(-1), expr(E().textIndex(0))}),
                           act(31, {number16(1001), expr(E().integer(9))})})},
        {"lost"});
    ASSERT_TRUE(s.started) << s.problem;
    for (int k = 1; k <= 4; ++k) s.perform(0, k);
    // Both lists are still empty, so a bad number is neither moved to the nearest valid index nor
    // allowed to make the list grow.
    EXPECT_TRUE(s.app().getGlobalValues()->empty());
    EXPECT_TRUE(s.app().getGlobalStrings()->empty());
}

TEST(SystemGlobals, GlobalStringTakesTheTextOrNothingOfANumber) {
    SystemRun s({group({cnd(-1)}, {act(19, {number16(1), expr(E().textIndex(0))}),
                                   act(19, {expr(E().integer(1), 0, ACTION_GLOBAL_FROM_ONE),
                                            expr(E().integer(12))})})},
                {"hello"});
    ASSERT_TRUE(s.started) << s.problem;
    // Text is put in place first so that the second action's effect can be seen. Expression 1
    // names string 0, and the number 12 is not turned into "12": it replaces "before" with the
    // empty string.
    s.app().setGlobalStringAt(0, "before");
    s.perform(0, 1);
    s.perform(0, 2);
    EXPECT_EQ(s.app().getGlobalStringAt(1), "hello");
    EXPECT_EQ(s.app().getGlobalStringAt(0), "");
}

// ---- Chance, platform, seed ----

TEST(SystemChance, ChancesOutOfACount) {
    // The condition should hold about a times out of c. expectedTrue is exact wherever chance
    // plays no part.
    struct Case {
        int32_t a, c;
        int expectedTrue;  // out of 300 draws; -1: about a / c of them
    };
    // A count of 0 holds on each draw, even for 0 of 0, and so does a chance as large as the count
    // (5 of 5, 7 of 5). A chance of 0 or less out of a positive count never holds.
    const Case cases[] = {{5, 5, 300}, {7, 5, 300}, {0, 10, 0}, {0, 0, 300},
                          {-1, 3, 0},  {1, 3, -1},  {2, 0, 300}};
    for (const Case& c : cases) {
        SystemRun s({group({cnd(-26, {expr(E().integer(c.a)), expr(E().integer(c.c))})})});
        ASSERT_TRUE(s.started) << s.problem;
        // A fixed seed makes the one random row, 1 of 3, give the same count on each run. Its
        // tolerance of 100 plus or minus 30 is written for that row alone, so another random row
        // would need its own.
        s.run().rh3Graine = 1234;
        int count = 0;
        for (int i = 0; i < 300; ++i) count += s.polled(0);
        if (c.expectedTrue >= 0)
            EXPECT_EQ(count, c.expectedTrue) << c.a << " of " << c.c;
        else
            EXPECT_NEAR(count, 100, 30) << c.a << " of " << c.c;
    }
}

TEST(SystemPlatform, OnlyThisPlatformsCode) {
    // Code 4 is the one that holds here. The routine applies NOT itself, so its answer is already
    // reversed, and it also accepts an expression (2 + 2) in place of the plain code.
    SystemRun s({group({cnd(-40, {shortParam(PLATFORM_CODE, 4)})}),
                 group({cnd(-40, {shortParam(PLATFORM_CODE, 4)}, NOT)}),
                 group({cnd(-40, {shortParam(PLATFORM_CODE, 2)})}),
                 group({cnd(-40, {shortParam(PLATFORM_CODE, 2)}, NOT)}),
                 group({cnd(-40, {expr(E().integer(2).add().integer(2))})})});
    ASSERT_TRUE(s.started) << s.problem;
    EXPECT_TRUE(s.polled(0));
    EXPECT_FALSE(s.polled(1));
    EXPECT_FALSE(s.polled(2));
    EXPECT_TRUE(s.polled(3));
    EXPECT_TRUE(s.raised(4));
}

TEST(SystemSeed, SeedTakesTheLow16Bits) {
    SystemRun s({group({cnd(-1)}, {act(17, {expr(E().integer(0x12345))})})});
    ASSERT_TRUE(s.started) << s.problem;
    s.perform(0, 1);
    // The seed is 16 bits wide: 0x12345 loses its top digit and leaves 0x2345.
    EXPECT_EQ(s.run().rh3Graine, 0x2345);
    const uint16_t first = s.run().random(1000);
    // Seeding again restarts the sequence, so the next draw must repeat the first one.
    s.perform(0, 1);
    EXPECT_EQ(s.run().random(1000), first);
}

// ---- Group gates ----

TEST(SystemGates, OnceIsTrueOncePerPreparation) {
    SystemRun s({group({cnd(-6)})});
    ASSERT_TRUE(s.started) << s.problem;
    EXPECT_TRUE(s.polled(0));
    EXPECT_FALSE(s.polled(0));
    // The first true answer used the group up for both forms, so the event form refuses as well.
    EXPECT_FALSE(s.raised(0));
    // Preparing the program again clears the mark, and the event form can then be the one that
    // takes the single true answer.
    s.events().prepareProgram();
    EXPECT_TRUE(s.raised(0));
}

TEST(SystemGates, RepeatSetsItsCountOnce) {
    SystemRun s({group({cnd(-5, {expr(E().integer(3))})})});
    ASSERT_TRUE(s.started) << s.problem;
    tagEVG g = s.groupAt(0);
    EXPECT_TRUE(s.polled(0));
    // The first question stores the count in the group's word B. Later ones must leave it alone,
    // or a count already brought down to 1 would go back to 3 and the repetition would never end.
    EXPECT_EQ(g.evgWordB(), 3u);
    g.setEvgWordB(1);  // the action runner counts it down
    EXPECT_TRUE(s.polled(0));
    EXPECT_EQ(g.evgWordB(), 1u);
    s.events().prepareProgram();
    // The flag is set before the gate is first asked, as if another gate already held the group.
    // The repeat gate then refuses.
    g.setEvgFlags(evgflags::NOMORE);
    EXPECT_FALSE(s.polled(0));
}

TEST(SystemGates, RestrictTakesItsIntervalInHundredths) {
    SystemRun s({group({cnd(-4, {timerParam(1234)})}),
                 group({cnd(-4, {expr(E().integer(-259), 0, TIME_EXPRESSION)})})});
    ASSERT_TRUE(s.started) << s.problem;
    tagEVG fixed = s.groupAt(0);
    // A leftover value in word B shows that the first question clears it.
    fixed.setEvgWordB(77);
    EXPECT_TRUE(s.polled(0));
    // Milliseconds are divided by 10 and the rest is dropped: 1234 gives 123.
    EXPECT_EQ(fixed.evgWordA(), 123u);
    EXPECT_EQ(fixed.evgWordB(), 0u);
    EXPECT_TRUE(fixed.evgFlags() & evgflags::NOMORE);
    // Once active, a fixed time stays; the runner's word B is kept.
    fixed.setEvgWordA(5);
    fixed.setEvgWordB(99);
    EXPECT_TRUE(s.polled(0));
    EXPECT_EQ(fixed.evgWordA(), 5u);
    EXPECT_EQ(fixed.evgWordB(), 99u);

    tagEVG computed = s.groupAt(1);
    EXPECT_TRUE(s.polled(1));
    // The division cuts towards zero, so -259 gives -25 and not -26. The word is unsigned, hence
    // the cast before comparing.
    EXPECT_EQ(static_cast<int32_t>(computed.evgWordA()), -25);
    computed.setEvgWordA(0);
    EXPECT_TRUE(s.polled(1));  // an expression is read again
    EXPECT_EQ(static_cast<int32_t>(computed.evgWordA()), -25);

    // A group already marked by one of the other gates cannot become a restricted one. Preparing
    // the program before each try removes the NOMORE mark left by the questions above, which would
    // otherwise make the gate answer true.
    for (uint16_t other : {evgflags::NOTALWAYS, evgflags::REPEAT}) {
        s.events().prepareProgram();
        fixed.setEvgFlags(other);
        EXPECT_FALSE(s.polled(0)) << other;
    }
}

TEST(SystemGates, OnlyOneWhileLoopingMarksTheGroup) {
    SystemRun s({group({cnd(-7)})});
    ASSERT_TRUE(s.started) << s.problem;
    tagEVG g = s.groupAt(0);
    EXPECT_TRUE(s.polled(0));
    // Word A starts at -2, held in an unsigned word. The gate writes it only while the group is
    // unmarked, so the 40 set below survives the second question.
    EXPECT_EQ(g.evgWordA(), static_cast<uint32_t>(-2));
    EXPECT_TRUE(g.evgFlags() & evgflags::NOTALWAYS);
    g.setEvgWordA(40);  // the action runner's loop count stays
    EXPECT_TRUE(s.polled(0));
    EXPECT_EQ(g.evgWordA(), 40u);
    s.events().prepareProgram();
    g.setEvgFlags(evgflags::NOMORE);
    EXPECT_FALSE(s.polled(0));
}

// ---- Group blocks ----

namespace {

// 0 outer start, 1 a group of the outer block, 2 inner start, 3 an on-activation group of the
// inner block, 4 inner end, 5 an on-activation group of the outer block, 6 outer end, 7 the
// controls: is-active tests (outer, inner, outer with NOT) and the actions activate outer,
// deactivate outer, activate inner, deactivate inner. 8 is a group after the blocks.
constexpr int OUTER = 0, INNER = 2, CONTROLS = 7;
// Record numbers within the controls group. They start at 3 because its three is-active tests come
// first, so adding a condition there would shift all four.
constexpr int ACTIVATE_OUTER = 3, DEACTIVATE_OUTER = 4, ACTIVATE_INNER = 5, DEACTIVATE_INNER = 6;

// The references are left unset here, since their distances depend on where the groups end up in
// memory. innerFlags goes to the inner block's start, which lets a test have that block inactive
// from the beginning.
std::vector<GroupRecord> blocks(uint16_t innerFlags = 0) {
    return {blockStart(0),
            group({cnd(-1)}),
            blockStart(innerFlags),
            group({cnd(-23)}),
            blockEnd(),
            group({cnd(-23)}),
            blockEnd(),
            group({cnd(-12, {blockReference()}), cnd(-12, {blockReference()}),
                   cnd(-12, {blockReference()}, NOT)},
                  {act(6, {blockReference()}), act(7, {blockReference()}),
                   act(6, {blockReference()}), act(7, {blockReference()})}),
            group({cnd(-1)})};
}

// Adds the step that blocks() cannot do: once the program is loaded, each reference is pointed at
// its block. Records 0 and 2 test the outer block and record 1 the inner one.
struct BlockRun : SystemRun {
    explicit BlockRun(uint16_t innerFlags = 0) : SystemRun(blocks(innerFlags)) {
        if (!started) return;
        for (int k : {0, 2, ACTIVATE_OUTER, DEACTIVATE_OUTER}) refer(CONTROLS, k, OUTER);
        for (int k : {1, ACTIVATE_INNER, DEACTIVATE_INNER}) refer(CONTROLS, k, INNER);
    }
    // One character per group, in program order. A block's start and end groups follow its state
    // too, so an inactive inner block shows as "AA---AAAA" and an inactive outer one as
    // "-------AA".
    std::string activity() {
        std::string s;
        for (int g = 0; g <= 8; ++g) s += active(g) ? 'A' : '-';
        return s;
    }
};

}  // namespace

TEST(SystemGroups, NestedBlocksFollowTheirOwnAndTheirParentsState) {
    // One action of the controls group and the activity expected right after it. The steps of a
    // timeline build on each other, so their order matters.
    struct Step {
        int action;
        const char* after;  // groups 0 to 8, A active
    };
    const std::vector<std::vector<Step>> timelines = {
        // An inner block activated inside an inactive outer one stays inactive until the
        // outer block is activated.
        {{DEACTIVATE_OUTER, "-------AA"},
         {ACTIVATE_INNER, "-------AA"},
         {ACTIVATE_OUTER, "AAAAAAAAA"}},
        // A block deactivated itself stays inactive when its parent comes back.
        {{DEACTIVATE_INNER, "AA---AAAA"},
         {DEACTIVATE_OUTER, "-------AA"},
         {ACTIVATE_OUTER, "AA---AAAA"},
         {ACTIVATE_INNER, "AAAAAAAAA"}},
        // Activating inside an inactive parent, then the parent: both come back.
        {{DEACTIVATE_INNER, "AA---AAAA"},
         {DEACTIVATE_OUTER, "-------AA"},
         {ACTIVATE_INNER, "-------AA"},
         {ACTIVATE_OUTER, "AAAAAAAAA"}},
        // Actions that change nothing: already active, already inactive.
        {{ACTIVATE_OUTER, "AAAAAAAAA"},
         {DEACTIVATE_OUTER, "-------AA"},
         {DEACTIVATE_OUTER, "-------AA"}},
    };
    for (size_t t = 0; t < timelines.size(); ++t) {
        // Each timeline gets a new program, because a block's own state would carry over from the
        // one before.
        BlockRun s;
        ASSERT_TRUE(s.started) << s.problem;
        ASSERT_EQ(s.activity(), "AAAAAAAAA");
        for (const Step& step : timelines[t]) {
            s.perform(CONTROLS, step.action);
            EXPECT_EQ(s.activity(), step.after) << "timeline " << t << " action " << step.action;
        }
    }
}

TEST(SystemGroups, BlockInactiveAtStartWaitsForItsActivation) {
    BlockRun s(CEventProgram::GROUP_INACTIVE_AT_START);
    ASSERT_TRUE(s.started) << s.problem;
    EXPECT_EQ(s.activity(), "AA---AAAA");
    EXPECT_FALSE(s.polled(CONTROLS, 1));
    // The outer block is already active, so activating it changes nothing and does not wake the
    // inner block, which has to be activated itself.
    s.perform(CONTROLS, ACTIVATE_OUTER);
    EXPECT_EQ(s.activity(), "AA---AAAA");
    s.perform(CONTROLS, ACTIVATE_INNER);
    EXPECT_EQ(s.activity(), "AAAAAAAAA");
    EXPECT_TRUE(s.polled(CONTROLS, 1));
}

TEST(SystemGroups, GroupActiveConditionAndItsNegation) {
    BlockRun s;
    ASSERT_TRUE(s.started) << s.problem;
    EXPECT_TRUE(s.polled(CONTROLS, 0));
    EXPECT_FALSE(s.polled(CONTROLS, 2));
    s.perform(CONTROLS, DEACTIVATE_OUTER);
    EXPECT_FALSE(s.polled(CONTROLS, 0));
    // The inner block was not deactivated itself, yet the test reports it as inactive because its
    // parent is.
    EXPECT_FALSE(s.raised(CONTROLS, 1));
    EXPECT_TRUE(s.polled(CONTROLS, 2));
}

TEST(SystemGroups, OnActivationFiresAtStartAndAfterEachActivation) {
    BlockRun s;
    ASSERT_TRUE(s.started) << s.problem;
    // The first question uses up the activation, so the second one fails. Groups 3 and 5 each keep
    // their own mark: asking one leaves the other ready.
    for (int g : {3, 5}) {
        EXPECT_TRUE(s.raised(g)) << g;
        EXPECT_FALSE(s.raised(g)) << g;
    }
    s.perform(CONTROLS, DEACTIVATE_OUTER);
    // Activating the outer block readies both groups again, since the inner block comes back with
    // it.
    s.perform(CONTROLS, ACTIVATE_OUTER);
    for (int g : {3, 5}) {
        EXPECT_TRUE(s.polled(g)) << g;
        EXPECT_FALSE(s.polled(g)) << g;
    }
    // Only the inner block comes back: only its group fires.
    s.perform(CONTROLS, DEACTIVATE_INNER);
    s.perform(CONTROLS, ACTIVATE_INNER);
    EXPECT_TRUE(s.polled(3));
    EXPECT_FALSE(s.polled(5));
}

TEST(SystemGroups, OnActivationWithNotAnswersTheOpposite) {
    SystemRun s({group({cnd(-23, {}, NOT)})});
    ASSERT_TRUE(s.started) << s.problem;
    // The question still uses up the activation under NOT. The first answer is false because the
    // activation was there, and the second is true because it is gone.
    EXPECT_FALSE(s.polled(0));
    EXPECT_TRUE(s.polled(0));
}

TEST(SystemGroups, ReferencesThatMissABlockStartDoNothing) {
    BlockRun s;
    ASSERT_TRUE(s.started) << s.problem;
    // Offsets that no refer() call would write: two that fall just past the parameter and two that
    // lie far away in either direction. The action must reject them without changing a group.
    const int32_t outside[] = {1, 2, -100000, 100000};
    for (int target : {1, 3, 4}) {  // a plain group, an on-activation group, an end group
        // The same wrong target is given to the is-active test and to the deactivate action, which
        // must both refuse it.
        for (int k : {0, DEACTIVATE_OUTER}) s.refer(CONTROLS, k, target);
        EXPECT_FALSE(s.polled(CONTROLS, 0)) << target;
        s.perform(CONTROLS, DEACTIVATE_OUTER);
        EXPECT_EQ(s.activity(), "AAAAAAAAA") << target;
    }
    for (int32_t offset : outside) {
        s.record(CONTROLS, DEACTIVATE_OUTER).firstParam().setDataInt(0, offset);
        s.perform(CONTROLS, DEACTIVATE_OUTER);
        EXPECT_EQ(s.activity(), "AAAAAAAAA") << offset;
    }
}

TEST(SystemGroups, DeeplyNestedBlocksNeedNoDeepStack) {
    // Deep enough that a routine calling itself once per level would need 5000 nested calls.
    constexpr int DEPTH = 5000;
    std::vector<GroupRecord> groups;
    for (int i = 0; i < DEPTH; ++i) groups.push_back(blockStart(0));
    groups.push_back(group({cnd(-23)}));
    for (int i = 0; i < DEPTH; ++i) groups.push_back(blockEnd());
    groups.push_back(group({cnd(-1)}, {act(7, {blockReference()}), act(6, {blockReference()})}));
    SystemRun s(groups);
    ASSERT_TRUE(s.started) << s.problem;
    // Groups 0 to 4999 are the starts, 5000 is the innermost group and 5001 to 10000 are the ends,
    // which puts the controls at 10001.
    const int controls = 2 * DEPTH + 1;
    s.refer(controls, 1, 0);
    s.refer(controls, 2, 0);
    s.perform(controls, 1);
    // The innermost group and the outermost block's end are the two places where a walk that
    // stopped early or lost count of the nesting would show.
    EXPECT_FALSE(s.active(DEPTH));
    EXPECT_FALSE(s.active(2 * DEPTH));
    s.perform(controls, 2);
    EXPECT_TRUE(s.active(DEPTH));
    EXPECT_TRUE(s.active(2 * DEPTH));
    EXPECT_TRUE(s.polled(DEPTH));
}

// ---- Fast loops, without the passes' events ----

TEST(SystemLoops, CountedLoopLeavesItsIndexAtTheCount) {
    SystemRun s({group({cnd(-1)}, {act(14, {expr(E().textIndex(0)), expr(E().integer(3))}),
                                   act(14, {expr(E().textIndex(1)), expr(E().integer(0))})})},
                {"a", "never"});
    ASSERT_TRUE(s.started) << s.problem;
    CRun& rh = s.run();
    // A value other than 0, so the check below can tell that the loop put it back and did not
    // merely clear it.
    rh.rhBaseTempValues = 3;
    s.perform(0, 1);
    s.perform(0, 2);
    ASSERT_EQ(rh.rh4FastLoops.size(), 1u);  // a count of 0 makes no loop
    EXPECT_EQ(rh.rh4FastLoops[0]->name, "a");
    // The passes ran with 0, 1 and 2. The loop's record stays in the list afterwards with its
    // index at the count.
    EXPECT_EQ(rh.rh4FastLoops[0]->index, 3);
    EXPECT_EQ(rh.rh4CurrentFastLoop, "");
    EXPECT_EQ(rh.rhBaseTempValues, 3);
    EXPECT_EQ(rh.rh4FastLoopDepth, 0);
    // A loop is started by an action, so the flag must be on again when it returns to the actions
    // that follow.
    EXPECT_TRUE(s.events().rh2ActionOn);
}

TEST(SystemLoops, StopAndSetIndexFindLoopsByNameOrNumber) {
    SystemRun s(
        {group({cnd(-1)}, {act(15, {expr(E().textIndex(0))}), act(15, {expr(E().integer(1))}),
                           act(16, {expr(E().textIndex(0)), expr(E().integer(8))}),
                           act(16, {expr(E().integer(1)), expr(E().integer(-4))}),
                           act(15, {expr(E().textIndex(1))}), act(15, {expr(E().integer(7))}),
                           act(16, {expr(E().integer(-1)), expr(E().integer(5))})})},
        {"A", "nobody"});
    ASSERT_TRUE(s.started) << s.problem;
    CRun& rh = s.run();
    // The loops are added directly so that they exist without running. Text "A" finds "a" whatever
    // its case, and numbers count from 0 in the order of creation, so 1 is "b".
    CLoop* a = rh.addFastLoop("a", nullptr);
    CLoop* b = rh.addFastLoop("b", nullptr);
    s.perform(0, 1);
    EXPECT_EQ(a->flags, CLoop::FLFLAG_STOP);
    EXPECT_EQ(b->flags, 0);
    s.perform(0, 2);
    EXPECT_EQ(b->flags, CLoop::FLFLAG_STOP);
    s.perform(0, 3);
    s.perform(0, 4);
    EXPECT_EQ(a->index, 8);
    // A negative index is stored as given.
    EXPECT_EQ(b->index, -4);
    // Names and numbers that designate no loop change nothing and make none.
    for (int k = 5; k <= 7; ++k) s.perform(0, k);
    EXPECT_EQ(rh.rh4FastLoops.size(), 2u);
    EXPECT_EQ(a->index, 8);
    EXPECT_EQ(b->index, -4);
}

TEST(SystemLoops, OnLoopMatchesTheRunningLoopIgnoringCase) {
    SystemRun s(
        {group({cnd(-16, {expr(E().textIndex(0))})}), group({cnd(-16, {expr(E().textIndex(1))})})},
        {"Spawn", "\xC3\x89t\xC3\xA9"});
    ASSERT_TRUE(s.started) << s.problem;
    CRun& rh = s.run();
    EXPECT_FALSE(s.raised(0));  // outside loops
    rh.rh4CurrentFastLoop = "sPAWN";
    // Set beforehand so that the match can be seen to clear it.
    s.events().rh2ActionOn = true;
    EXPECT_TRUE(s.raised(0));
    EXPECT_FALSE(s.events().rh2ActionOn);
    EXPECT_FALSE(s.raised(1));
    EXPECT_FALSE(s.polled(0));  // the polled form never answers
    // The second name holds letters outside ASCII, each two bytes long in UTF-8. Comparing byte by
    // byte with ASCII folding alone would miss this match.
    rh.rh4CurrentFastLoop = "\xC3\x89T\xC3\x89";
    EXPECT_TRUE(s.raised(1));
}

// ---- Child events, clipboard ----

TEST(SystemChildEvents, RunChildEventsRemembersTheAction) {
    SystemRun s({group({cnd(-43, {childObjectsParam({})})}, {act(43, {childObjectsParam({})})})});
    ASSERT_TRUE(s.started) << s.problem;
    s.perform(0, 1);
    // The pointers are compared because the action keeps the record itself. Here it only notes
    // what is to be run and runs no child event.
    EXPECT_EQ(s.run().rhChildEventToExecute.ptr, s.record(0, 1).ptr);
    // The child group's first condition holds in both forms, with or without saved levels.
    EXPECT_TRUE(s.polled(0));
    // Adds one saved level, so the condition is asked once without any and once with one.
    s.run().rhChildEventSelectionStack.emplace_back();
    EXPECT_TRUE(s.raised(0));
}

TEST(SystemClipboard, TextPutClearedAndTested) {
    SystemRun s({group({cnd(-22)}, {act(20, {expr(E().textIndex(0))}), act(21)}),
                 group({cnd(-1)}, {act(20, {expr(E().integer(3))})})},
                {"copied"});
    ASSERT_TRUE(s.started) << s.problem;
    EXPECT_FALSE(s.polled(0));
    s.perform(0, 1);
    EXPECT_EQ(s.app().getClipboard(), "copied");
    EXPECT_TRUE(s.polled(0));
    EXPECT_FALSE(s.raised(0));  // the event form never answers
    s.perform(0, 2);
    EXPECT_FALSE(s.polled(0));
    s.perform(0, 1);
    // The clipboard held "copied" just before, so the false answer shows that the number replaced
    // the text.
    s.perform(1, 1);  // a number puts the empty string
    EXPECT_FALSE(s.polled(0));
}

TEST(SystemClipboard, SubApplicationSharesItsParentsClipboard) {
    CRunApp parent, child;
    child.parentApp = &parent;
    // The text goes up to the parent and the child stores nothing of its own, so both applications
    // read one clipboard. The parent link must be set before the text is put.
    child.setClipboard("from the child");
    EXPECT_EQ(parent.getClipboard(), "from the child");
    EXPECT_TRUE(parent.cndClipboard());
    EXPECT_EQ(child.clipboard, nullptr);
}

// ---- Records without the parameters their routines read ----

TEST(SystemRecords, MissingParametersMakeNoRead) {
    // Every routine that reads parameters, given none (or of the wrong kind), in the last group
    // of the program, so a read past its records would leave the program's buffer.
    const int16_t conditionsRead[] = {-3, -4, -5, -8, -12, -16, -20, -26, -28, -34, -40};
    const int16_t actionsRead[] = {3, 4, 5, 6, 7, 14, 15, 16, 17, 19, 20, 27, 28, 29, 31, 43};
    for (int16_t number : conditionsRead) {
        for (bool wrongKind : {false, true}) {
            std::vector<ParamRecord> params;
            // Two plain numbers fit the first parameter of some of these conditions, such as -8
            // and -20, but not the second. This way the check on each later parameter is exercised
            // too.
            if (wrongKind) params = {shortParam(NUMBER16, 1), shortParam(NUMBER16, 1)};
            SystemRun s({group({cnd(-1)}), group({cnd(number, params)})});
            ASSERT_TRUE(s.started) << s.problem;
            // A condition that cannot read its parameters answers false in both forms.
            EXPECT_FALSE(s.polled(1)) << number;
            EXPECT_FALSE(s.raised(1)) << number;
        }
    }
    for (int16_t number : actionsRead) {
        SystemRun s({group({cnd(-1)}), group({cnd(-1)}, {act(number)})});
        ASSERT_TRUE(s.started) << s.problem;
        s.perform(1, 1);
        // Two effects that would outlast the action: a loop started without a name and count, and
        // a child event remembered without its parameter.
        EXPECT_TRUE(s.run().rh4FastLoops.empty()) << number;
        EXPECT_EQ(s.run().rhChildEventToExecute.ptr, nullptr) << number;
    }
}
