// The frame's routines on the display window, its size and colour, its pauses, the frame rate
// and the filter, called through the dispatch tables on a running 2000 by 1000 frame; and a
// generated game whose events centre the window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../run/RunFixture.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "ObjectRoutineFixture.h"
#include "app/CLayer.h"
#include "app/CRunFrame.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/RoutineTables.h"
#include "graphics/CColMask.h"
#include "run/CRun.h"

namespace {

using objfix::compare;
using objfix::E;
using objfix::Record;

// The dispatch tables are indexed by object type plus 7, so that negative types get an entry too:
// type -3 is found at entry 4.
constexpr int16_t FRAME = -3;
constexpr size_t FRAME_ENTRY = FRAME + 7;
constexpr int16_t SOLID = 1, LADDER = 3, BY_BOX = 1;

// Wraps a number as an expression parameter, so the routine under test has to evaluate it just as
// it would a formula.
ParamRecord number(int32_t n) {
    return compare(E().integer(n), 0);
}

// A position block: no parent, the point, and the layer index (-1: none).
ParamRecord position(int16_t x, int16_t y, int16_t layer) {
    ByteWriter w;
    w.i16(-1);  // no parent
    w.i16(0);   // flags
    w.i16(x);
    w.i16(y);
    w.zeros(8);  // distance, angle, directions
    w.i16(0);    // parent type
    w.i16(-1);   // parent list
    w.i16(layer);
    return {paramcode::POSITION, w.bytes};
}

// A 2000 by 1000 frame (its virtual size the same) with a 30 by 20 wall at (100, 100) and a
// 10 by 40 ladder at (300, 100) over a wall at (300, 100) on the first layer, and a second layer
// scrolling at twice the speed; the window is 640 by 480.
struct FrameGame {
    // The body ends with one tick, so each test acts on a frame that has already run. With an
    // empty program the frame is given no events, and nothing but the test's own calls moves the
    // window.
    explicit FrameGame(std::vector<GroupRecord> program = {}) {
        GameWriter w;
        const int16_t wallImage = w.addImage(30, 20);
        const int16_t ladderImage = w.addImage(10, 40);
        const int16_t wall = w.addBackdrop("Wall", {SOLID, BY_BOX, 30, 20, wallImage});
        const int16_t ladder = w.addBackdrop("Ladder", {LADDER, BY_BOX, 10, 40, ladderImage});
        GameFrame frame;
        frame.width = 2000;
        frame.height = 1000;
        // Equal to the frame's own size on purpose: the size tests depend on the two starting out
        // the same, since that decides whether a new width carries over to the virtual one.
        frame.virtualRect = std::array<int32_t, 4>{0, 0, 2000, 1000};
        LayerRecord fast;
        // The coefficients are fixed point with 16 fraction bits: 0x10000 is the speed of the
        // window itself and 0x20000 is twice that.
        fast.xCoef = fast.yCoef = 0x20000;
        frame.layers = {LayerRecord{}, fast};
        // The ladder covers y 100 to 139 and the wall at the same corner only y 100 to 119, so
        // (305, 110) meets both and (305, 130) the ladder alone.
        frame.place(wall, 100, 100).place(ladder, 300, 100).place(wall, 300, 100);
        if (!program.empty()) setFrameProgram(frame, program);
        w.addFrame(frame);
        harness = std::make_unique<runfix::RunHarness>(w.build());
        started = harness->loaded && harness->start();
        if (started) harness->tick();
    }
    CRun& run() { return harness->run(); }
    CRunFrame& frame() { return *run().rhFrame; }
    // Calls the action's routine straight through the table, outside any event group. What it
    // leaves pending, such as a window move or a quit code, therefore stays visible until the test
    // ticks or clears it.
    void act(int16_t number, std::vector<ParamRecord> params = {}) {
        Record record(action(FRAME, number, std::move(params)), false);
        actionDispatch[FRAME_ENTRY](record.evt(), &run());
    }
    // The null object marks the condition as polled and not raised by an object. flags2 goes in
    // after the record is made, which is how a caller passes the negation.
    bool poll(int16_t number, std::vector<ParamRecord> params = {}, uint8_t flags2 = 0) {
        EventRecord r = condition(FRAME, number, std::move(params));
        r.flags2 = flags2;
        Record record(r, true);
        return conditionDispatch[FRAME_ENTRY](record.evt(), &run(), nullptr);
    }
    // The action record is only a carrier for the expression parameter; it is never dispatched, so
    // its number 0 has no effect.
    CValue evaluate(const E& e) {
        Record record(action(FRAME, 0, {compare(e, 0)}), false);
        CValue v;
        v.forceValue(run().evaluator().get_EventExpressionAny(record.evt().firstParam()));
        return v;
    }
    // For expressions without arguments: one token is the whole formula.
    int32_t expression(int16_t number) {
        return evaluate(E().token(eventCode(FRAME, number))).getInt();
    }

    std::unique_ptr<runfix::RunHarness> harness;
    // False when loading or starting fails, and then no tick has run; tests assert it before they
    // touch the run.
    bool started = false;
};

// Centring subtracts half the window, 320 by 240, and clamps to 0 up to the level size less the
// window size, which is 1360 by 520. So x 1990 gives 1670, cut to 1360, and y 900 gives 660, cut
// to 520.
TEST(FrameWindow, CentringAsksForAWindowKeptInsideTheLevel) {
    struct Case {
        const char* name;
        int16_t action;
        std::vector<ParamRecord> params;
        int32_t x, y;  // the window asked for; -1: no move
    } cases[] = {
        {"x 10", 8, {number(10)}, 0, -1},
        {"x 1990", 8, {number(1990)}, 1360, -1},
        {"x 1000", 8, {number(1000)}, 680, -1},
        {"x beyond the level", 8, {number(INT32_MAX)}, 1360, -1},
        {"x before the level", 8, {number(INT32_MIN)}, 0, -1},
        {"y 900", 9, {number(900)}, -1, 520},
        {"position", 7, {position(1000, 500, -1)}, 680, 260},
        {"position on a layer at twice the speed", 7, {position(1000, 500, 1)}, 340, 130},
        {"position on a layer past the last (the last)", 7, {position(1000, 500, 7)}, 340, 130},
        {"position on a negative layer", 7, {position(1000, 500, -5)}, 680, 260},
        {"no position", 7, {}, -1, -1},
        {"a position too short", 7, {objfix::intParam(paramcode::POSITION, -1)}, -1, -1},
    };
    for (const Case& c : cases) {
        // A new game for each case, since a move still pending from the case before would change
        // both the flag and the answers of the expressions.
        FrameGame g;
        ASSERT_TRUE(g.started);
        const int32_t updates = g.run().rhApp->nWindowUpdate;
        g.act(c.action, c.params);
        // An expected 0 also counts as no move: the window already stands at 0, so a request
        // clamped to 0 must neither set the scrolling bit nor raise the update count.
        const bool moves = c.x > 0 || c.y > 0;
        EXPECT_EQ((g.run().rh3Scrolling & 1) != 0, moves) << c.name;
        EXPECT_EQ(g.run().rhApp->nWindowUpdate, updates + (moves ? 1 : 0)) << c.name;
        if (c.x > 0) {
            EXPECT_EQ(g.run().rh3DisplayX, c.x) << c.name;
        }
        if (c.y > 0) {
            EXPECT_EQ(g.run().rh3DisplayY, c.y) << c.name;
        }
        // While the move is pending the window expressions answer it.
        EXPECT_EQ(g.expression(2), std::max(c.x, 0)) << c.name;
        EXPECT_EQ(g.expression(3), std::max(c.x, 0) + 640) << c.name;
        EXPECT_EQ(g.expression(4), std::max(c.y, 0)) << c.name;
        EXPECT_EQ(g.expression(5), std::max(c.y, 0) + 480) << c.name;
    }
}

// The margin is 480 on each side in x. Centring on 0 gives -320, which is inside it; -1000 gives
// -1320, held at -480; 4000 gives 3680, held at 2000 + 480 - 640 = 1840.
TEST(FrameWindow, AFrameThatLetsTheWindowPassTheLevelKeepsItWithinTheMargin) {
    struct Case {
        int32_t x, expected;
    } cases[] = {{0, -320}, {-1000, -480}, {4000, 2000 + 480 - 640}};
    for (const Case& c : cases) {
        FrameGame g;
        ASSERT_TRUE(g.started);
        // With this flag cleared the clamp to the level's own edges no longer applies and only the
        // margin holds the window.
        g.run().rhGameFlags &= ~CRun::GAMEFLAGS_LIMITEDSCROLL;
        g.act(8, {number(c.x)});
        EXPECT_EQ(g.run().rh3DisplayX, c.expected) << c.x;
        // The expressions answer 0 for a window left of the level.
        EXPECT_EQ(g.expression(2), std::max(c.expected, 0)) << c.x;
    }
}

// A generated game whose always-event centres the window: after a tick the window is there.
TEST(FrameWindow, EventsCentreTheWindowOnA2000PixelFrame) {
    struct Case {
        int32_t x, window;
    } cases[] = {{10, 0}, {1990, 1360}, {700, 380}};
    for (const Case& c : cases) {
        FrameGame g({eventGroup({alwaysCondition(condition(FRAME, -2))},
                                {action(FRAME, 8, {number(c.x)})})});
        ASSERT_TRUE(g.started);
        // Here the check is on rhWindowX, where the window really is, not on the requested
        // rh3DisplayX, so the frame has to run for the request to be carried out. The event
        // repeats the same request on each loop, which must leave the window in place.
        for (int i = 0; i < 3; ++i) g.harness->tick();
        EXPECT_EQ(g.run().rhWindowX, c.window) << c.x;
        EXPECT_EQ(g.expression(2), c.window) << c.x;
        EXPECT_EQ(g.expression(3), c.window + 640) << c.x;
    }
}

TEST(FrameSize, VirtualSizeFollowsTheFrameSizeOnlyWhenTheyWereEqual) {
    FrameGame g;
    ASSERT_TRUE(g.started);
    // The mask is read through this pointer further down, so a frame without one has to stop the
    // test here.
    ASSERT_TRUE(g.frame().colMask);
    g.act(26, {number(3000)});
    EXPECT_EQ(g.frame().leWidth, 3000);
    EXPECT_EQ(g.frame().leVirtualRect.right, 3000);
    EXPECT_EQ(g.run().rhLevelSx, 3000);
    // The kill limit lies 480 beyond the level's width, and further down 300 beyond its height:
    // 3000 + 480 = 3480 and 700 + 300 = 1000.
    EXPECT_EQ(g.run().rh3XMaximumKill, 3480);
    EXPECT_EQ(g.frame().colMask->width, 3000 + 128);
    // Setting the virtual width alone parts it from the frame width. The next change of frame
    // width then leaves it at 5000, and rhLevelSx, which follows the virtual size, stays there
    // too.
    g.act(21, {number(5000)});
    g.act(26, {number(2500)});
    EXPECT_EQ(g.frame().leWidth, 2500);
    EXPECT_EQ(g.frame().leVirtualRect.right, 5000);
    EXPECT_EQ(g.run().rhLevelSx, 5000);
    // The heights were never parted, both still being 1000, so this one action changes frame and
    // virtual height together.
    g.act(27, {number(700)});
    EXPECT_EQ(g.frame().leHeight, 700);
    EXPECT_EQ(g.frame().leVirtualRect.bottom, 700);
    EXPECT_EQ(g.run().rh3YMaximumKill, 1000);
    EXPECT_EQ(g.frame().colMask->height, 700 + 32);
    EXPECT_EQ(g.expression(6), 2500);
    EXPECT_EQ(g.expression(7), 700);
    EXPECT_EQ(g.expression(11), 5000);
    EXPECT_EQ(g.expression(12), 700);
    // The rebuilt mask still holds the walls once the level is redrawn.
    g.harness->tick();
    EXPECT_TRUE(g.frame().bkdCol_TestPoint(110, 110, -1, 0));
}

TEST(FrameSize, SizesThatMakeNoSoundFrameAreRefused) {
    // Each refused size must leave everything as it was, including the other dimension and the
    // mask. Besides zero, negative and extreme values, 1 << 19 is refused as well, so being
    // positive and well inside 32 bits is not enough.
    for (int16_t action : {26, 27})
        for (int32_t size : {0, -1, -100000, INT32_MIN, INT32_MAX, (1 << 20) + 1, 1 << 19}) {
            FrameGame g;
            ASSERT_TRUE(g.started);
            g.act(action, {number(size)});
            EXPECT_EQ(g.frame().leWidth, 2000) << action << " " << size;
            EXPECT_EQ(g.frame().leHeight, 1000) << action << " " << size;
            EXPECT_EQ(g.frame().leVirtualRect.right, 2000) << action << " " << size;
            EXPECT_EQ(g.frame().colMask->width, 2000 + 128) << action << " " << size;
        }
}

TEST(FrameSize, VirtualSizeNegativeOrBeyondIsUnlimited) {
    struct Case {
        int16_t action;
        int32_t value, expected, kill;
    } cases[] = {
        {21, -1, 0x7FFFF000, 0x7FFFF000 + 480},
        {21, INT32_MAX, 0x7FFFF000, 0x7FFFF000 + 480},
        {21, 2400, 2400, 2880},
        {22, -5, 0x7FFFF000, 0x7FFFF000 + 300},
        {22, 1200, 1200, 1500},
    };
    for (const Case& c : cases) {
        FrameGame g;
        ASSERT_TRUE(g.started);
        g.act(c.action, {number(c.value)});
        const bool wide = c.action == 21;
        EXPECT_EQ(wide ? g.frame().leVirtualRect.right : g.frame().leVirtualRect.bottom,
                  c.expected);
        EXPECT_EQ(wide ? g.run().rhLevelSx : g.run().rhLevelSy, c.expected);
        EXPECT_EQ(wide ? g.run().rh3XMaximumKill : g.run().rh3YMaximumKill, c.kill);
        // The virtual size changes by itself; the frame size must not follow it.
        EXPECT_EQ(wide ? g.frame().leWidth : g.frame().leHeight, wide ? 2000 : 1000);
    }
    // An unlimited width lets the window go right without a limit.
    FrameGame g;
    ASSERT_TRUE(g.started);
    g.act(21, {number(-1)});
    g.act(8, {number(100000)});
    EXPECT_EQ(g.run().rh3DisplayX, 100000 - 320);
}

TEST(FrameConditions, BackdropAndLadderAtAPoint) {
    FrameGame g;
    ASSERT_TRUE(g.started);
    struct Case {
        int32_t x, y;
        bool backdrop, ladder;
        int32_t collision;
    } cases[] = {
        {110, 110, true, false, 1}, {305, 110, true, true, 2},  // a ladder over a wall answers 2
        {305, 130, false, true, 2}, {50, 50, false, false, 0}, {-5000, 99999, false, false, 0},
    };
    for (const Case& c : cases) {
        const std::vector<ParamRecord> at{number(c.x), number(c.y)};
        EXPECT_EQ(g.poll(-5, at), c.backdrop) << c.x << "," << c.y;
        EXPECT_EQ(g.poll(-5, at, objfix::NOT), !c.backdrop) << c.x << "," << c.y;
        EXPECT_EQ(g.poll(-6, at), c.ladder) << c.x << "," << c.y;
        EXPECT_EQ(g.poll(-6, at, objfix::NOT), !c.ladder) << c.x << "," << c.y;
        const E e = E().token(eventCode(FRAME, 9)).integer(c.x).separator().integer(c.y).close();
        EXPECT_EQ(g.evaluate(e).getInt(), c.collision) << c.x << "," << c.y;
    }
    // Arguments missing or beyond the two: the missing are 0, the others are dropped, and the
    // expression goes on after the function.
    const E one = E().token(eventCode(FRAME, 9)).integer(305).close().add().integer(10);
    EXPECT_EQ(g.evaluate(one).getInt(), 10);
    const E three = E().token(eventCode(FRAME, 9))
                        .integer(305)
                        .separator()
                        .integer(110)
                        .separator()
                        .integer(7)
                        .close()
                        .add()
                        .integer(10);
    // The point (305, 110) answers 2 and the third argument, 7, is dropped: 2 + 10 = 12. Had the
    // reader stopped at the surplus argument, the addition would be lost.
    EXPECT_EQ(g.evaluate(three).getInt(), 12);
    EXPECT_EQ(g.evaluate(E().token(eventCode(FRAME, 9)).add().integer(5)).getInt(), 5);
}

TEST(FrameConditions, LoopsAfterAPauseALoadOrASave) {
    FrameGame g;
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    // These conditions hold only in the loop right after the recorded one: 40 + 1 is the current
    // loop 41, so -8 and -9 are true, while the save at 39 belonged to loop 40 and -10 is false.
    rh.rhLoopCount = 41;
    rh.rh4EndOfPause = 40;
    rh.rh4LoadCount = 40;
    rh.rh4SaveFrameCount = 39;
    EXPECT_TRUE(g.poll(-8));
    EXPECT_TRUE(g.poll(-9));
    EXPECT_FALSE(g.poll(-9, {}, objfix::NOT));
    EXPECT_FALSE(g.poll(-10));
    EXPECT_TRUE(g.poll(-10, {}, objfix::NOT));
    rh.rh4EndOfPause = rh.rh4LoadCount = INT32_MAX;  // never: no overflow
    EXPECT_FALSE(g.poll(-8));
    EXPECT_FALSE(g.poll(-9));
}

TEST(FrameActions, PausesColourAndFrameRate) {
    FrameGame g;
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    for (int16_t n : {3, 17}) {
        // Cleared before each action, so that a quit code left by the one before cannot pass for
        // its result.
        rh.rhQuit = 0;
        g.act(n);
        EXPECT_EQ(rh.rhQuit, CRun::LOOPEXIT_PAUSEGAME) << n;
    }
    rh.rhQuit = 0;
    g.act(18);
    EXPECT_EQ(rh.rhQuit, CRun::LOOPEXIT_PAUSEGAME);
    EXPECT_EQ(rh.rh4PauseKey, -1);
    rh.rhQuit = 0;

    // The colour may come as a plain stored value or, as in the next call, as an expression; the
    // action has to accept both forms.
    g.act(23, {objfix::intParam(24, 0x00336699)});
    EXPECT_EQ(g.frame().leBackground, 0x00336699);
    EXPECT_EQ(g.expression(13), 0x00336699);
    g.act(23, {number(0x00FF0000)});
    EXPECT_EQ(g.frame().leBackground, 0x00FF0000);
    g.act(12, {number(0x123456)});  // evaluated, nothing more
    EXPECT_EQ(g.frame().leBackground, 0x00FF0000);

    const int rate = rh.rhApp->gaFrameRate;
    // A rate outside the accepted range is ignored, not clamped: 1001 leaves the old rate in
    // place.
    for (int32_t n : {0, 1001, -60}) {
        g.act(16, {number(n)});
        EXPECT_EQ(rh.rhApp->gaFrameRate, rate) << n;
    }
    g.act(16, {number(75)});
    EXPECT_EQ(rh.rhApp->gaFrameRate, 75);

    // Any nonzero number has to switch the filter on, hence 3 and not 1.
    g.act(37, {number(3)});
    EXPECT_NE(rh.rhApp->hdr2Options & CRunApp::OPT_LINEAR_FILTER, 0);
    g.act(37, {number(0)});
    EXPECT_EQ(rh.rhApp->hdr2Options & CRunApp::OPT_LINEAR_FILTER, 0);
}

TEST(FrameExpressions, FrameNumbersPlayersAndConstants) {
    FrameGame g;
    ASSERT_TRUE(g.started);
    // Both fields are written directly, without a jump to another frame, so no tick may come
    // between this and the expressions that read them.
    g.run().rhApp->currentFrame = 2;
    g.run().rhNPlayers = 3;
    EXPECT_EQ(g.expression(0), 2);
    EXPECT_EQ(g.expression(8), 3);
    EXPECT_EQ(g.expression(1), 3);
    EXPECT_EQ(g.expression(10), g.run().getFrameRate());
    EXPECT_EQ(g.expression(14), 4);
    EXPECT_EQ(g.expression(15), 2);
}

// Every frame routine given a record without parameters stays inside it and leaves the frame
// sound; the expressions with arguments given none answer 0.
TEST(FrameRoutines, RoutinesWithoutParametersChangeNothingUnsound) {
    FrameGame g;
    ASSERT_TRUE(g.started);
    for (int16_t n = 0; n <= 37; ++n) {
        if (n == 24 || n == 25 || (n >= 32 && n <= 36)) continue;  // built elsewhere
        struct LastRecord {
            Bytes bytes;
        } last{eventRecordBytes(action(FRAME, n), false)};
        // The record is laid out as the last one of a program, followed by zeros only, so a
        // routine that looks for a parameter finds zeros there.
        last.bytes.resize(last.bytes.size() + 4 + CEventProgram::TRAILING_ZEROS, 0);
        // Asks the vector to give up spare capacity, so that a read past the padding leaves the
        // allocation, where a memory checker can notice it, and does not land in unused room.
        last.bytes.shrink_to_fit();
        actionDispatch[FRAME_ENTRY](tagEVT(last.bytes.data()), &g.run());
        // The pause actions in this range set a quit code, which must not carry over into the next
        // routine.
        g.run().rhQuit = 0;
    }
    EXPECT_EQ(g.frame().leWidth, 2000);
    EXPECT_EQ(g.frame().leHeight, 1000);
    // Each condition goes through both tables, once polled without an object and once raised with
    // the global trigger. The results are ignored; what counts is that the calls return.
    for (int16_t n = -10; n <= -1; ++n) {
        g.poll(n);
        EventRecord r = condition(FRAME, n);
        Record record(r, true);
        eventConditionDispatch[FRAME_ENTRY](record.evt(), &g.run(), CEventProgram::globalTrigger());
    }
    EXPECT_EQ(g.evaluate(E().token(eventCode(FRAME, 9))).getInt(), 0);
}

}  // namespace
