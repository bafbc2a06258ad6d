// Small games run headless for a few ticks: frame changes, clicks on objects, timers and timer
// events, creation and destruction, alterable values compared and written.
#include <gtest/gtest.h>

#include "../run/RunFixture.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"

using namespace runfix;

namespace {

using E = ExpressionWriter;

constexpr int16_t KEYBOARD = -6, CREATE = -5, TIMER = -4, FRAME = -3, ACTIVE = 2;
constexpr int16_t CODE_EXPRESSION = 22, CODE_VALUE_NUMBER = 50, CODE_STRING_EXPRESSION = 45;
constexpr int16_t CODE_CREATE = 21, CODE_CLICK_KIND = 32;

GroupRecord on(EventRecord cnd, std::vector<EventRecord> actions) {
    return eventGroup({std::move(cnd)}, std::move(actions));
}
EventRecord startOfFrame() {
    return condition(FRAME, -1);
}
ParamRecord number(int32_t n) {
    return expressionParam(E().integer(n), CODE_EXPRESSION);
}
ParamRecord name(const std::string& text) {
    return expressionParam(E().text(text), CODE_STRING_EXPRESSION);
}

// Alterable value n of an object info: set, add, subtract.
EventRecord changeValue(int16_t oi, int16_t action, int16_t n, const E& value) {
    return ::action(ACTIVE, action, {shortParam(CODE_VALUE_NUMBER, n), expressionParam(value)}, oi);
}
EventRecord setValue(int16_t oi, int16_t n, const E& value) {
    return changeValue(oi, 31, n, value);
}
EventRecord addValue(int16_t oi, int16_t n, const E& value) {
    return changeValue(oi, 32, n, value);
}
EventRecord subValue(int16_t oi, int16_t n, const E& value) {
    return changeValue(oi, 33, n, value);
}
int32_t valueOf(const CObject* ho, int n) {
    return ho ? ho->rov->getValue(n).getInt() : -999;
}

// The creation parameter: absolute at (x, y) on layer 0, or relative to a parent object info.
ParamRecord creation(int16_t oi, int16_t x, int16_t y, int16_t parent = -1) {
    ByteWriter w;
    w.i16(parent);
    w.u16(0);  // position flags
    w.i16(x);
    w.i16(y);
    w.zeros(4);     // polar distance and angle
    w.u32(1);       // direction 0
    w.i16(ACTIVE);  // parent type
    w.i16(-1);      // parent object list, filled by assembly
    w.i16(0);       // layer
    w.i16(-1);      // level object, filled by assembly
    w.i16(oi);
    return {CODE_CREATE, w.bytes};
}
EventRecord create(int16_t oi, int16_t x, int16_t y, int16_t parent = -1) {
    return action(CREATE, 0, {creation(oi, x, y, parent)}, oi);
}

// The objects of an object info, by x.
std::vector<CObject*> objectsOf(RunHarness& h, int16_t oi) {
    return h.objectsOf(oi);
}

// Frames 1 to 4, each left after 30 ms (a frame left in its first tick would let the
// application start the next one in the same call): the first goes to the next, the second to
// frame number 4, the fourth back to the previous one (the third), which ends the application.
TEST(ObjectScenario, FrameChangesFollowTheActions) {
    FrameLayout f1, f2, f3, f4;
    const EventRecord later = condition(TIMER, -1, {timerParam(30)});
    f1.events = {on(later, {action(FRAME, 0)})};
    f2.events = {on(later, {action(FRAME, 2, {number(4)})})};
    f3.events = {on(later, {action(FRAME, 4)})};
    f4.events = {on(later, {action(FRAME, 1)})};
    RunHarness h(applicationBytes({f1, f2, f3, f4}));
    ASSERT_TRUE(h.loaded);
    ASSERT_TRUE(h.app.startApplication());
    std::vector<int> visited;
    for (int i = 0; i < 20 && h.app.playApplication(false); ++i) {
        h.now += 20;
        if (visited.empty() || visited.back() != h.app.currentFrame)
            visited.push_back(h.app.currentFrame);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(h.app.appRunningState, CRunApp::STATE_END);
}

// Two objects without sprites, with values: a click adds 5 to the clicked one's value 0.
TEST(ObjectScenario, ClickOnAnObjectActsOnThatObject) {
    FrameLayout f;
    f.objects = {{10, OI_PLAIN, 100, 100, 0, 0, 0}, {11, OI_PLAIN, 200, 100, 0, 0, 0}};
    const ParamRecord single = shortParam(CODE_CLICK_KIND, 0);
    f.events = {on(condition(KEYBOARD, -7, {single, objectParam(OI_PLAIN, ACTIVE)}),
                   {addValue(OI_PLAIN, 0, E().integer(5))})};
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded && h.start());
    h.tick();
    for (CObject* ho : objectsOf(h, OI_PLAIN)) {
        ho->hoImgWidth = ho->hoImgHeight = 20;
        ho->hoImgXSpot = ho->hoImgYSpot = 0;
    }
    CRun& rh = h.run();
    rh.rh2MouseX = 205;
    rh.rh2MouseY = 119;
    h.events().onMouseButton(1);
    std::vector<CObject*> plains = objectsOf(h, OI_PLAIN);
    EXPECT_EQ(valueOf(plains[0], 0), 0);
    EXPECT_EQ(valueOf(plains[1], 0), 5);
    h.events().onMouseButton(2);
    EXPECT_EQ(valueOf(plains[1], 0), 5) << "a double click is another kind";
    rh.rh2MouseX = 100;
    h.events().onMouseButton(1);
    EXPECT_EQ(valueOf(plains[0], 0), 5);
    EXPECT_EQ(valueOf(plains[1], 0), 5);
}

// Ticks of 20 ms. Hero values 10 to 13 count: every 100 ms; each tick past 250 ms; a named
// event every 40 ms from 50 ms three times; a named event without interval, once a tick.
TEST(ObjectScenario, TimersAndTimerEventsCountTicks) {
    FrameLayout f;
    f.objects = {{10, OI_HERO, 100, 50, 0, 0, 0}};
    f.events = {
        on(alwaysCondition(condition(TIMER, -4, {everyParam(100, 0)})),
           {addValue(OI_HERO, 10, E().integer(1))}),
        on(condition(TIMER, -1, {timerParam(250)}), {addValue(OI_HERO, 11, E().integer(1))}),
        on(startOfFrame(), {action(TIMER, 2, {number(50), number(3), timerParam(40), name("beat")}),
                            action(TIMER, 2, {number(0), number(0), timerParam(0), name("spin")})}),
        on(condition(TIMER, -6, {name("BEAT")}), {addValue(OI_HERO, 12, E().integer(1))}),
        on(condition(TIMER, -6, {name("spin")}), {addValue(OI_HERO, 13, E().integer(1))}),
    };
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded && h.start());
    for (int i = 0; i < 15; ++i) h.tick(20);
    const CObject* hero = objectsOf(h, OI_HERO)[0];
    EXPECT_EQ(h.run().rhTimer, 300);
    EXPECT_EQ(valueOf(hero, 10), 3) << "at 100, 200 and 300 ms";
    EXPECT_EQ(valueOf(hero, 11), 3) << "at 260, 280 and 300 ms";
    EXPECT_EQ(valueOf(hero, 12), 3) << "due at 70 ms: at 80, 120 and 160 ms, then removed";
    EXPECT_EQ(valueOf(hero, 13), 15) << "once in every tick";
    EXPECT_EQ(h.run().rh4TimerEvents.size(), 1u);
}

// The frame starts by creating a third hero, which the value actions of the same group then
// act on alone, and one "Late" object at each hero's position plus (5, 7); from 30 ms on, a hero
// whose value 5 is 99 is destroyed.
TEST(ObjectScenario, CreatedObjectsAreActedOnAndDestroyed) {
    FrameLayout f;
    f.objects = {{10, OI_HERO, 100, 50, 0, 0, 0},
                 {11, OI_HERO, 200, 50, 0, 0, 0},
                 {12, OI_LATE, 0, 0, 0, 0, 0}};
    f.events = {
        on(startOfFrame(), {create(OI_LATE, 5, 7, OI_HERO)}),
        on(startOfFrame(), {create(OI_HERO, 300, 40), setValue(OI_HERO, 5, E().integer(99)),
                            subValue(OI_HERO, 0, E().real(2.5)),
                            addValue(OI_HERO, 0, E().integer(1).add().integer(1)),
                            setValue(OI_HERO, 30, E().integer(8))}),
        eventGroup({alwaysCondition(condition(
                        ACTIVE, -27, {shortParam(CODE_VALUE_NUMBER, 5), number(99)}, OI_HERO)),
                    condition(TIMER, -1, {timerParam(30)})},
                   {action(ACTIVE, 24, {}, OI_HERO)}),
    };
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded && h.start());
    h.tick();
    std::vector<CObject*> heroes = objectsOf(h, OI_HERO);
    ASSERT_EQ(heroes.size(), 3u);
    const CObject* created = heroes[2];
    EXPECT_EQ(created->hoY, 40);
    EXPECT_EQ(valueOf(created, 5), 99);
    EXPECT_EQ(created->rov->getValue(0).getDouble(), 6.5) << "7 - 2.5 + (1 + 1)";
    EXPECT_EQ(created->rov->rvNumberOfValues, 40) << "value 30 grew the values to 40";
    EXPECT_EQ(valueOf(created, 30), 8);
    for (int i : {0, 1}) {
        EXPECT_EQ(valueOf(heroes[i], 5), 0) << "the frame's own heroes are left alone";
        EXPECT_EQ(valueOf(heroes[i], 0), 7);
    }
    std::vector<CObject*> late = objectsOf(h, OI_LATE);
    ASSERT_EQ(late.size(), 2u) << "one for each hero";
    EXPECT_EQ(late[0]->hoX, 105);
    EXPECT_EQ(late[0]->hoY, 57);
    EXPECT_EQ(late[1]->hoX, 205);

    h.tick();
    heroes = objectsOf(h, OI_HERO);
    ASSERT_EQ(heroes.size(), 2u) << "the created hero is gone";
    EXPECT_EQ(heroes[1]->hoX, 200);
    EXPECT_EQ(h.run().rhNObjects, 4);
}

// Actions that cannot be carried out change nothing and do not stop the group: a creation
// relative to an object info without instances, writes to a negative index, to an index no
// object could hold, to an object without values, and a second destruction of an object.
TEST(ObjectScenario, ActionsOutOfReachChangeNothing) {
    FrameLayout f;
    f.objects = {{10, OI_HERO, 100, 50, 0, 0, 0},
                 {11, OI_GHOST, 200, 50, 0, 0, 0},
                 {12, OI_LATE, 0, 0, 0, 0, 0}};
    const ParamRecord huge = expressionParam(E().integer(1 << 30), 53);
    f.events = {on(startOfFrame(),
                   {create(OI_HERO, 5, 5, OI_LATE), setValue(OI_HERO, -1, E().integer(5)),
                    action(ACTIVE, 31, {huge, expressionParam(E().integer(5))}, OI_HERO),
                    setValue(OI_GHOST, 0, E().integer(5)), addValue(OI_HERO, 1, E().integer(4)),
                    action(ACTIVE, 24, {}, OI_GHOST), action(ACTIVE, 24, {}, OI_GHOST)})};
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded && h.start());
    h.tick();
    ASSERT_EQ(objectsOf(h, OI_HERO).size(), 1u);
    const CObject* hero = objectsOf(h, OI_HERO)[0];
    EXPECT_EQ(hero->rov->rvNumberOfValues, 26);
    EXPECT_EQ(valueOf(hero, 0), 7);
    EXPECT_EQ(valueOf(hero, 1), 1) << "-3 + 4: the actions after them still ran";
    EXPECT_TRUE(objectsOf(h, OI_GHOST).empty());
    EXPECT_EQ(h.run().rhNObjects, 1);
    EXPECT_EQ(h.run().rhDestroyPos, 0);
}

}  // namespace

// An OR group acts on the objects its true blocks selected: with the filter kind, the heroes left
// of 75 and right of 150 (not the one between); with the first kind and no true block, on none.
TEST(ObjectScenario, OrGroupActsOnTheObjectsOfItsTrueBlocks) {
    constexpr int16_t SYSTEM = -1, OR_FIRST_KIND = -24, OR_FILTER = -25, COMPARE_X = -17;
    constexpr int16_t LOWER = 3, GREATER = 5;
    auto xIs = [](int16_t comparison, int32_t x) {
        return alwaysCondition(
            condition(ACTIVE, COMPARE_X,
                      {expressionParam(E().integer(x), CODE_EXPRESSION, comparison)}, OI_HERO));
    };
    FrameLayout f;
    f.objects = {{10, OI_HERO, 50, 50, 0, 0, 0},
                 {11, OI_HERO, 100, 50, 0, 0, 0},
                 {12, OI_HERO, 200, 50, 0, 0, 0}};
    f.events = {
        eventGroup({xIs(LOWER, 75), condition(SYSTEM, OR_FILTER), xIs(GREATER, 150)},
                   {setValue(OI_HERO, 5, E().integer(42))}),
        eventGroup({xIs(LOWER, 0), condition(SYSTEM, OR_FIRST_KIND), xIs(GREATER, 999)},
                   {setValue(OI_HERO, 6, E().integer(1))}),
    };
    RunHarness h(applicationBytes({f}));
    ASSERT_TRUE(h.loaded && h.start());
    h.tick();
    const std::vector<CObject*> heroes = objectsOf(h, OI_HERO);
    ASSERT_EQ(heroes.size(), 3u);
    EXPECT_EQ(valueOf(heroes[0], 5), 42);
    EXPECT_EQ(valueOf(heroes[1], 5), 0);
    EXPECT_EQ(valueOf(heroes[2], 5), 42);
    for (const CObject* ho : heroes) EXPECT_EQ(valueOf(ho, 6), 0);
}

// What an action reaches when an earlier action of its group ran a fast loop. The loop keeps
// the group's pass of the action loop (rh2ActionLoop, rh2ActionLoopCount) across its events but
// neither the action counter (rh2ActionCount) nor the event counter (rh2EventCount). Games made
// for the format depend on what follows from that, so a faster runner must keep it:
// - an object info that the loop's actions asked for is, for the group's later actions, still
//   in the loop's walk and reaches one object only: the loop's current object when the loop
//   narrowed to it; when the loop walked every object, the walk's next one, which is its first
//   again (the newest object), and no other, since a walk that ran out reports no objects left
//   until another group's actions start it anew;
// - the selection the loop's last group made is the current one: the later action reaches the
//   objects it selected, and the group's own selection, from before the loop, is stale.
// Three plains at x 50, 100 and 200 and one hero. The group ends with "add 1 to value 1 of
// the plains"; the table gives its other conditions, whether it first runs loop "loop" once,
// the loop group's conditions after its on-loop condition and its action, and value 1 of each
// plain after the first tick. Each case runs with the loop's groups evaluated directly (a
// constant on-loop name) and through the on-loop event (a computed one).
TEST(ObjectScenario, ActionAfterAFastLoopReachesWhatTheLoopLeftCurrent) {
    constexpr int16_t SYSTEM = -1, ONCE = -6, ON_LOOP = -16, START_LOOP = 14, COMPARE_X = -17;
    constexpr int16_t LOWER = 3, GREATER = 5;
    auto xIs = [](int16_t comparison, int32_t x) {
        return condition(ACTIVE, COMPARE_X,
                         {expressionParam(E().integer(x), CODE_EXPRESSION, comparison)}, OI_PLAIN);
    };
    struct Case {
        const char* name;
        std::vector<EventRecord> groupConditions;  // after the first-tick condition
        bool startsLoop;
        std::vector<EventRecord> loopConditions;  // after the on-loop condition
        EventRecord loopAction;
        const char* expected;  // value 1 of the plains, from left to right
        int loopMarks;         // objects the loop's action reached
    };
    const std::vector<EventRecord> none, leftOf75{xIs(LOWER, 75)}, leftOf150{xIs(LOWER, 150)},
        rightOf150{xIs(GREATER, 150)};
    // Value 0 of the plains is 0: all of them, kept by a filter down the value column.
    const std::vector<EventRecord> valueZero{
        condition(ACTIVE, -27, {shortParam(CODE_VALUE_NUMBER, 0), expressionParam(E().integer(0))},
                  OI_PLAIN)};
    const EventRecord marksPlains = setValue(OI_PLAIN, 2, E().integer(9));
    const EventRecord marksHero = setValue(OI_HERO, 2, E().integer(9));
    const std::vector<Case> cases = {
        {"no loop: every plain", none, false, none, marksPlains, "1 1 1", 0},
        {"no loop: the group's selection", leftOf150, false, none, marksPlains, "1 1 0", 0},
        {"the loop acted on one plain: that plain only", none, true, leftOf75, marksPlains, "1 0 0",
         1},
        {"the loop walked every plain: the walk's first plain only", none, true, none, marksPlains,
         "0 0 1", 3},
        {"the loop kept every plain by a value and set one: the first of them only", none, true,
         valueZero, marksPlains, "0 0 1", 3},
        {"the loop selected one plain and acted on none: that plain only", none, true, rightOf150,
         marksHero, "0 0 1", 1},
        {"the loop selected no plain: the group's own selection is stale, every plain", leftOf150,
         true, none, marksHero, "1 1 1", 1},
    };
    const ParamRecord constantName = name("loop");
    const ParamRecord computedName =
        expressionParam(E().text("lo").add().text("op"), CODE_STRING_EXPRESSION);
    for (const Case& c : cases) {
        for (const ParamRecord* onLoopName : {&constantName, &computedName}) {
            SCOPED_TRACE(std::string(c.name) +
                         (onLoopName == &constantName ? " (direct)" : " (by event)"));
            std::vector<EventRecord> conditions{alwaysCondition(condition(SYSTEM, ONCE))};
            conditions.insert(conditions.end(), c.groupConditions.begin(), c.groupConditions.end());
            std::vector<EventRecord> actions;
            if (c.startsLoop)
                actions.push_back(action(SYSTEM, START_LOOP, {name("loop"), number(1)}));
            actions.push_back(addValue(OI_PLAIN, 1, E().integer(1)));
            std::vector<EventRecord> loopConditions{condition(SYSTEM, ON_LOOP, {*onLoopName})};
            loopConditions.insert(loopConditions.end(), c.loopConditions.begin(),
                                  c.loopConditions.end());
            FrameLayout f;
            f.objects = {{10, OI_PLAIN, 50, 50, 0, 0, 0},
                         {11, OI_PLAIN, 100, 50, 0, 0, 0},
                         {12, OI_PLAIN, 200, 50, 0, 0, 0},
                         {13, OI_HERO, 400, 50, 0, 0, 0}};
            f.events = {eventGroup(conditions, actions),
                        eventGroup(loopConditions, {c.loopAction})};
            RunHarness h(applicationBytes({f}));
            ASSERT_TRUE(h.loaded && h.start());
            h.tick();
            EXPECT_EQ(h.run().rh4ComplexOnLoop, onLoopName == &computedName);
            std::string values;
            int marks = 0;
            for (const CObject* ho : objectsOf(h, OI_PLAIN)) {
                values += (values.empty() ? "" : " ") + std::to_string(valueOf(ho, 1));
                marks += valueOf(ho, 2) == 9;
            }
            marks += valueOf(objectsOf(h, OI_HERO)[0], 2) == 9;
            EXPECT_EQ(values, c.expected);
            EXPECT_EQ(marks, c.loopMarks);
        }
    }
}
