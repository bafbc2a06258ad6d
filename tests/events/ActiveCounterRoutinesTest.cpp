// Small games whose events use the active and counter routines, run headless for a tick: angles
// and scales set and compared, colours replaced in shared images, pixel colours read, and
// counters set, added to, compared and read back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../run/RunFixture.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "run/CCounter.h"

namespace {

using E = ExpressionWriter;

constexpr int16_t ACTIVE = 2, COUNTER = 7, SYSTEM = -1;
// The code tells how a parameter's bytes are read: 22 for an expression, 24 for a plain four-byte
// colour.
constexpr int16_t CODE_EXPRESSION = 22, CODE_COLOUR = 24;
// Counter routines.
constexpr int16_t CPT_COMPARE = -81, CPT_SET = 80, CPT_ADD = 81, CPT_SUB = 82, CPT_SET_MIN = 83,
                  CPT_SET_MAX = 84, CPT_COLOUR1 = 85, CPT_COLOUR2 = 86;
// Expression numbers are separate from action numbers: 80 is CPT_SET in an action and
// EXP_CPT_VALUE in an expression.
constexpr int16_t EXP_CPT_VALUE = 80, EXP_CPT_MIN = 81, EXP_CPT_MAX = 82, EXP_CPT_COLOUR1 = 83,
                  EXP_CPT_COLOUR2 = 84;
// Active routines.
constexpr int16_t ACTV_COMPARE_ANGLE = -82, ACTV_COMPARE_SCALE_X = -83;
// Numbers also repeat between object types: 84 is CPT_SET_MAX for a counter and
// ACTV_REPLACE_COLOUR for an active, so the type passed along with the number matters.
constexpr int16_t ACTV_REPLACE_COLOUR = 84, ACTV_SET_SCALE_X = 86, ACTV_SET_SCALE_Y = 87,
                  ACTV_SET_ANGLE = 88;
constexpr int16_t EXP_ACTV_PIXEL = 80, EXP_ACTV_SCALE_Y = 82, EXP_ACTV_ANGLE = 83;

// The comparison code matters to conditions; the actions here leave it at 0. Code 0 tests for
// equality.
ParamRecord number(int32_t n, int16_t comparison = 0) {
    return expressionParam(E().integer(n), CODE_EXPRESSION, comparison);
}
// Kept apart from number because the type of the constant counts: adding a real turns an integer
// counter into a double one.
ParamRecord real(double x, int16_t comparison = 0) {
    return expressionParam(E().real(x), CODE_EXPRESSION, comparison);
}
ParamRecord expr(const E& e, int16_t comparison = 0) {
    return expressionParam(e, CODE_EXPRESSION, comparison);
}
// Red is in the low byte, so 0x0000FF is red and 0xFF0000 is blue. The value is written directly,
// without an expression; the routines tested here also take a colour as an expression, made with
// number.
ParamRecord colour(int32_t bgr) {
    ByteWriter w;
    w.i32(bgr);
    return {CODE_COLOUR, w.bytes};
}
// What makes this hold on each tick is the system condition, not the alwaysCondition wrapper: when
// wraps its comparisons in the same way, and those can still be false.
EventRecord always() {
    return alwaysCondition(condition(SYSTEM, -1));
}
GroupRecord every(std::vector<EventRecord> actions) {
    return eventGroup({always()}, std::move(actions));
}
GroupRecord when(EventRecord cnd, std::vector<EventRecord> actions) {
    return eventGroup({alwaysCondition(std::move(cnd))}, std::move(actions));
}
// Takes the object info first, where action wants it last. Inside this function the parameter
// number hides the helper of that name.
EventRecord onCounter(int16_t oi, int16_t number, std::vector<ParamRecord> params) {
    return action(COUNTER, number, std::move(params), oi);
}

// A game of one frame holding counters and actives, whose program is given, started.
struct RoutineGame {
    // Creates the object info and places one instance in the frame. Call it before start, which
    // builds the game from what has been added so far. The returned handle is what conditions,
    // actions and expressions refer to.
    int16_t counter(int32_t init, int32_t mini, int32_t maxi) {
        const int16_t oi = game.addShownCounter("Counter" + std::to_string(next++), COUNTER,
                                                objw::CountersRecord{}, init, mini, maxi);
        frame.place(oi, 10, 10);
        return oi;
    }
    // With placed false the object info exists but the frame gets no instance of it, so looking it
    // up with object would throw.
    int16_t active(const std::vector<int16_t>& images, bool placed = true) {
        const int16_t oi = game.addActive("Active" + std::to_string(next++), images, 0, true);
        if (placed) frame.place(oi, 100, 100);
        return oi;
    }
    // The program goes into the frame before the frame goes into the game, and the game is built
    // last. Returns false when loading fails, without trying to start. Tests assert the result, as
    // the accessors below need a running game.
    bool start(const std::vector<GroupRecord>& groups) {
        setFrameProgram(frame, groups);
        game.addFrame(frame);
        h = std::make_unique<runfix::RunHarness>(game.build());
        return h->loaded && h->start();
    }
    CObject& object(int16_t oi) {
        // Entries of the object list can be null and are skipped. The first instance of the object
        // info is taken, which is enough while each one is placed once.
        for (auto& ho : h->run().rhObjectList)
            if (ho && ho->hoOi == oi) return *ho;
        // Throwing lets the function return a reference; the exception makes the test fail.
        throw std::runtime_error("no object of that object info");
    }
    // The cast to a reference throws if the object is not a counter, rather than giving null.
    const CValue& value(int16_t oi) { return dynamic_cast<CCounter&>(object(oi)).cpt_GetValue(); }
    CImage* image(int16_t handle) { return h->app.imageBank->getImageFromHandle(handle); }

    GameWriter game;
    GameFrame frame;
    int next = 0;
    // Null until start has built the game; object, value and image all go through it.
    std::unique_ptr<runfix::RunHarness> h;
};

TEST(CounterRoutines, SetAddSubtractAndLimits) {
    RoutineGame g;
    const int16_t a = g.counter(50, 0, 100), b = g.counter(0, 0, 1000), c = g.counter(1, 0, 10),
                  d = g.counter(0, -10, 10), e = g.counter(5, 0, 100);
    // Groups run in the order listed, and later ones see the changes made earlier in the same
    // tick. a goes from 50 to 120 and is held at 100, so the comparison in the next group already
    // holds and b becomes 105. d likewise reads the minimum that c was given just before.
    ASSERT_TRUE(g.start({
        every({onCounter(a, CPT_ADD, {number(70)})}),
        // b = a + 5, once a is at its maximum.
        when(condition(COUNTER, CPT_COMPARE, {number(100)}, a),
             {onCounter(b, CPT_SET,
                        {expr(E().object(COUNTER, EXP_CPT_VALUE, a).add().integer(5))})}),
        every({onCounter(c, CPT_ADD, {real(0.5)}), onCounter(c, CPT_SET_MIN, {real(0.25)})}),
        every({onCounter(d, CPT_SET, {expr(E().object(COUNTER, EXP_CPT_MIN, c))})}),
        every({onCounter(e, CPT_SUB, {number(500)}), onCounter(e, CPT_SET_MAX, {number(-3)})}),
    }));
    g.h->tick();
    EXPECT_EQ(g.value(a).getInt(), 100);
    EXPECT_EQ(g.value(b).getInt(), 105);
    EXPECT_EQ(g.value(c).getType(), CValue::TYPE_DOUBLE);
    EXPECT_EQ(g.value(c).getDouble(), 1.5);
    EXPECT_EQ(g.value(d).getType(), CValue::TYPE_DOUBLE)
        << "the double minimum of a double counter";
    EXPECT_EQ(g.value(d).getDouble(), 0.25);
    // 5 - 500 is first held at the minimum, 0; then the maximum of -3 pulls the value down, even
    // though it lies below that minimum.
    EXPECT_EQ(g.value(e).getInt(), -3) << "a maximum below the value clamps it";
    g.h->tick();
    EXPECT_EQ(g.value(c).getDouble(), 2.0) << "it stays a double counter";
}

// A counter against a string: only "different" holds; each true comparison adds 1 to the tally.
TEST(CounterRoutines, CompareByTheValueTypesRules) {
    RoutineGame g;
    const int16_t a = g.counter(5, 0, 100), tally = g.counter(0, 0, 1000);
    const int16_t wide = g.counter(0, 0, 1000);
    std::vector<GroupRecord> groups;
    // Seven codes are tried, one more than the six comparisons weighted below. A tally of 1 means
    // that just one of them held, and that the text "5" does not equal the number 5.
    for (int16_t code = 0; code <= 6; ++code)
        groups.push_back(when(condition(COUNTER, CPT_COMPARE, {expr(E().text("5"), code)}, a),
                              {onCounter(tally, CPT_ADD, {number(1)})}));
    // Against 5 only equal, lower or equal and greater or equal hold: 1 + 10 + 100.
    const int32_t weights[] = {1, 2, 10, 20, 100, 200};
    // Each pair of codes has its own decimal digit, so the sum tells which ones held: codes 0, 2
    // and 4 give 111, the other three would give 222. Even 333 stays below the counter's maximum,
    // so clamping cannot hide a wrong result.
    for (int16_t code = 0; code <= 5; ++code)
        groups.push_back(when(condition(COUNTER, CPT_COMPARE, {number(5, code)}, a),
                              {onCounter(wide, CPT_ADD, {number(weights[code])})}));
    ASSERT_TRUE(g.start(groups));
    g.h->tick();
    EXPECT_EQ(g.value(tally).getInt(), 1);
    EXPECT_EQ(g.value(wide).getInt(), 111);
}

TEST(CounterRoutines, ColoursAreStoredAsGiven) {
    RoutineGame g;
    // b and b2 need the large maximum because they receive the colours as values, which would
    // otherwise be clamped. The maximum of 10 on a does not limit its colours.
    const int16_t a = g.counter(0, 0, 10), b = g.counter(0, 0, 0x7FFFFFFF);
    const int16_t b2 = g.counter(0, 0, 0x7FFFFFFF);
    ASSERT_TRUE(g.start({
        every({onCounter(a, CPT_COLOUR1, {colour(0x123456)}),
               onCounter(a, CPT_COLOUR2, {number(0x00ABCDEF)})}),
        every({onCounter(b, CPT_SET, {expr(E().object(COUNTER, EXP_CPT_COLOUR1, a))}),
               onCounter(b2, CPT_SET, {expr(E().object(COUNTER, EXP_CPT_COLOUR2, a))})}),
    }));
    g.h->tick();
    EXPECT_EQ(g.value(b).getInt(), 0x123456);
    EXPECT_EQ(g.value(b2).getInt(), 0xABCDEF);
}

TEST(ActiveRoutines, AngleIsBroughtIntoOneTurn) {
    // Whole turns are added or removed: -90 + 360 is 270, 725 - 720 is 5, and 360 itself becomes
    // 0. The stored values are exact as floats, so they can be compared for equality.
    struct Case {
        double angle;
        float stored;
    } cases[] = {{-90, 270}, {725, 5}, {360, 0}, {45.5, 45.5f}};
    for (const Case& c : cases) {
        RoutineGame g;
        const int16_t hero = g.active({g.game.addImage(8, 8)});
        // Receives the angle, then 1000 more if the comparison holds: for -90 it ends at 1270, and
        // at 270 if only the comparison failed. The wide range keeps clamping out of it.
        const int16_t shown = g.counter(0, -10000, 10000);
        ASSERT_TRUE(g.start({
            every({action(ACTIVE, ACTV_SET_ANGLE, {real(c.angle), number(1)}, hero)}),
            every({onCounter(shown, CPT_SET, {expr(E().object(ACTIVE, EXP_ACTV_ANGLE, hero))})}),
            // Angles of one turn compare as stored.
            when(condition(ACTIVE, ACTV_COMPARE_ANGLE, {real(c.stored, 0)}, hero),
                 {onCounter(shown, CPT_ADD, {number(1000)})}),
        }));
        g.h->tick();
        CObject& ho = g.object(hero);
        EXPECT_EQ(ho.roc->rcAngle, c.stored) << c.angle;
        EXPECT_TRUE(ho.ros->rsFlags & CRSpr::RSFLAG_ROTATE_ANTIA);
        EXPECT_EQ(g.value(shown).getDouble(), c.stored + 1000.0) << c.angle;
    }
}

TEST(ActiveRoutines, EachScaleIsSetAloneAndReadBack) {
    RoutineGame g;
    const int16_t hero = g.active({g.game.addImage(8, 8)});
    const int16_t other = g.active({g.game.addImage(8, 8)});
    const int16_t shown = g.counter(0, -1000, 1000);
    // The second parameter is the resample flag. hero is given 1 and then 0, so the order of its
    // two actions decides how the flag ends. other gets just a vertical scale, to show that the
    // horizontal one stays at 1.
    ASSERT_TRUE(g.start({
        every({action(ACTIVE, ACTV_SET_SCALE_Y, {real(3), number(1)}, hero),
               action(ACTIVE, ACTV_SET_SCALE_X, {real(2), number(0)}, hero),
               action(ACTIVE, ACTV_SET_SCALE_Y, {real(2), number(0)}, other)}),
        when(condition(ACTIVE, ACTV_COMPARE_SCALE_X, {real(2, 0)}, hero),
             {onCounter(shown, CPT_SET, {expr(E().object(ACTIVE, EXP_ACTV_SCALE_Y, hero))})}),
    }));
    g.h->tick();
    CObject& ho = g.object(hero);
    EXPECT_EQ(ho.roc->rcScaleX, 2.0f);
    EXPECT_EQ(ho.roc->rcScaleY, 3.0f);
    EXPECT_FALSE(ho.ros->rsFlags & CRSpr::RSFLAG_SCALE_RESAMPLE) << "the last flag given";
    // The object's size follows its scales: the 8 by 8 image becomes 8 * 2 wide and 8 * 3 high.
    EXPECT_EQ(ho.hoImgWidth, 16);
    EXPECT_EQ(ho.hoImgHeight, 24);
    EXPECT_EQ(g.object(other).roc->rcScaleX, 1.0f);
    EXPECT_EQ(g.object(other).roc->rcScaleY, 2.0f);
    // shown starts at 0, so 3 proves both that the horizontal scale compared equal to 2 and that
    // the vertical one was read.
    EXPECT_EQ(g.value(shown).getDouble(), 3.0);
}

// Two frames of the animation share one image: it takes each replacement once, and a later
// replacement of the new colour applies on top.
TEST(ActiveRoutines, ReplacedColourChangesASharedImageOnce) {
    RoutineGame g;
    const int16_t red = g.game.addImage(4, 4, 255, 0, 0);
    const int16_t hero = g.active({red, red});
    const int16_t shown = g.counter(0, 0, 0x7FFFFFFF);
    const E pixel =
        E().object(ACTIVE, EXP_ACTV_PIXEL, hero).integer(1).separator().integer(2).close();
    // pixel is const and already closed; E(pixel) makes a copy to which the addition is appended.
    // The second replacement gives its new colour as an expression, so both forms of the parameter
    // are used.
    ASSERT_TRUE(g.start({
        every({action(ACTIVE, ACTV_REPLACE_COLOUR, {colour(0x0000FF), colour(0xFF0000)}, hero)}),
        every({action(ACTIVE, ACTV_REPLACE_COLOUR, {colour(0xFF0000), number(0x00FF00)}, hero)}),
        every({onCounter(shown, CPT_SET, {expr(E(pixel).add().integer(1))})}),
    }));
    g.h->tick();
    CImage* image = g.image(red);
    ASSERT_NE(image, nullptr);
    // One entry for each of the two actions; handling the image once per animation frame would
    // have left four.
    EXPECT_EQ(image->replacedColors.size(), 2u);
    EXPECT_FALSE(image->isReplacedColorFlag());
    // The mask drops the top byte, leaving just the colour.
    EXPECT_EQ(image->getPixel(1, 2) & 0xFFFFFF, 0x00FF00) << "red, then blue, then green";
    // The sum is exact only if the expression yields the colour without anything in the top byte:
    // 65280 + 1.
    EXPECT_EQ(g.value(shown).getInt(), 0x00FF00 + 1);
}

// The pixel of an object info without an instance is 0, and the addition after the call still
// happens.
TEST(ActiveRoutines, PixelOfAMissingObjectIsZero) {
    RoutineGame g;
    // Not placed, so the expression below refers to an object info that has no instance.
    const int16_t ghost = g.active({g.game.addImage(4, 4)}, false);
    const int16_t shown = g.counter(0, 0, 100);
    const E pixel =
        E().object(ACTIVE, EXP_ACTV_PIXEL, ghost).integer(0).separator().integer(0).close();
    ASSERT_TRUE(g.start({every({onCounter(shown, CPT_SET, {expr(E(pixel).add().integer(7))})})}));
    g.h->tick();
    // shown starts at 0, so 7 shows that the action ran and that evaluation went on correctly
    // after the two coordinates of the call.
    EXPECT_EQ(g.value(shown).getInt(), 7);
}

}  // namespace
