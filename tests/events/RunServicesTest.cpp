/*
 * Checks services of CRun on small running frames built by QualifiedGame. Each test makes its own
 * game and asserts that it started before touching the run, so seeds, counters and pools changed
 * by one test can't reach another. Several tests first set such state by hand to get a known
 * start, then read the results back from the run, its event program or its evaluator.
 */
#include "SelectionFixture.h"
#include "events/CExpressionEvaluator.h"
#include "events/CLoop.h"

using selfix::QualifiedGame;

TEST(RunServices, RandomFollowsItsSeed) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    // Both results depend on this seed: the first call leaves 1 behind and the second goes on from
    // there.
    rh.rh3Graine = 0;
    EXPECT_EQ(rh.random(100), 0);
    EXPECT_EQ(rh.rh3Graine, 1);
    EXPECT_EQ(rh.random(100), 47);
    EXPECT_EQ(rh.random(0), 0);
}

// The answer is the number of a set bit: 0x100 holds just bit 8, and 0x80000000 just bit 31, the
// sign bit. With several bits set the pick may vary, hence the 50 rounds accepting either bit of
// 0x00010004.
TEST(RunServices, DirectionFromAMask) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    EXPECT_EQ(rh.get_Direction(0x00000100), 8);
    EXPECT_EQ(rh.get_Direction(static_cast<int32_t>(0x80000000)), 31);
    for (int i = 0; i < 50; ++i) {
        const int32_t two = rh.get_Direction(0x00010004);
        EXPECT_TRUE(two == 2 || two == 16) << two;
        for (int32_t mask : {0, -1}) {
            const int32_t any = rh.get_Direction(mask);
            EXPECT_TRUE(any >= 0 && any < 32) << any;
        }
    }
}

TEST(RunServices, DirectionOfAVector) {
    struct Case {
        int32_t dx, dy, direction;
    };
    // Directions go counterclockwise in 32 steps of 11.25 degrees, with y pointing down: 0 right,
    // 8 up, 16 left, 24 down. So (100, 1), under one degree off, stays 0. INT32_MIN has no
    // positive counterpart in 32 bits.
    const Case cases[] = {{10, 0, 0},     {0, -5, 8},   {-10, 0, 16}, {0, 5, 24},
                          {0, 0, 24},     {10, 10, 28}, {10, -10, 4}, {-10, 10, 20},
                          {-10, -10, 12}, {100, 1, 0},  {1, 100, 24}, {INT32_MIN, 1, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(CRun::get_DirFromPente(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
}

TEST(RunServices, FrameRateAtFrameStartIsFifty) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    EXPECT_EQ(g.run().getFrameRate(), 50);
    g.run().rh4FrameRateArray.fill(0);
    EXPECT_EQ(g.run().getFrameRate(), 0);
}

TEST(RunServices, FastLoopsAreFoundIgnoringCase) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    int32_t first = -1, second = -1, again = -1;
    CLoop* loop = g.run().addFastLoop("Spawn", &first);
    CLoop* other = g.run().addFastLoop("move", &second);
    // The index starts at -1, so the 0 expected below proves that a repeated name still reports
    // its loop's position.
    EXPECT_EQ(g.run().addFastLoop("sPAWN", &again), loop);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(again, 0);
    EXPECT_NE(loop, other);
    EXPECT_EQ(loop->name, "Spawn");
    EXPECT_EQ(g.run().addFastLoop("move", nullptr), other);
}

TEST(RunServices, SixthSubApplicationIsNotRecorded) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    std::vector<std::unique_ptr<CObject>> subs;
    for (int i = 0; i < 6; ++i) subs.push_back(std::make_unique<CObject>());
    for (auto& s : subs) rh.addSubApp(s.get());
    EXPECT_EQ(rh.nSubApps, 5);
    EXPECT_EQ(std::count(rh.subApps.begin(), rh.subApps.end(), subs[5].get()), 0);
    rh.removeSubApp(subs[5].get());
    EXPECT_EQ(rh.nSubApps, 5);
    rh.removeSubApp(subs[2].get());
    EXPECT_EQ(rh.nSubApps, 4);
    rh.addSubApp(subs[5].get());
    EXPECT_EQ(rh.subApps[2], subs[5].get()) << "the first empty slot";
}

TEST(RunServices, TemporaryValuesOfOneEventListAreReusedByTheNext) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    CExpressionEvaluator& ev = rh.evaluator();
    EXPECT_EQ(ev.events, &g.events()) << "one evaluator, linked to the frame's program";
    ev.rhCurTempValue = rh.rhBaseTempValues;
    CValue& a = rh.getTempValue(4);
    CValue& s = rh.getTempString("text");
    EXPECT_EQ(a.getInt(), 4);
    EXPECT_EQ(s.getString(), "text");
    // Going back to the base lets the next requests overwrite the slots in order, so a and s then
    // refer to the new values.
    ev.rhCurTempValue = rh.rhBaseTempValues;  // the next event list
    CValue& d = rh.getTempDouble(2.5);
    EXPECT_EQ(&d, &a);
    EXPECT_EQ(d.getDouble(), 2.5);
    EXPECT_EQ(&rh.getTempCValue(d), &s);
    EXPECT_EQ(s.getDouble(), 2.5) << "the copy keeps the type";
}

TEST(RunServices, TemporaryPoolGrowsByTwoHundredAndCleansAboveThePosition) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    CExpressionEvaluator& ev = rh.evaluator();
    ev.rhCurTempValue = 0;
    // Indexes 0 to 199 fill one step of 200; the last request, for index 200, needs the second
    // step.
    for (int i = 0; i < 201; ++i) rh.getTempValue(i);
    EXPECT_EQ(ev.rhMaxTempValues, 400);
    ev.rhCurTempValue = 100;
    rh.cleanTempValues();
    EXPECT_NE(ev.rhTempValues[99], nullptr);
    EXPECT_EQ(ev.rhTempValues[100], nullptr);
    // The position is still 100, whose slot was just emptied, so this request has to create a
    // value there again.
    EXPECT_EQ(rh.getTempValue(7).getInt(), 7);
}

TEST(RunServices, ExtensionConditionIsRaisedAtOnceWithItsParameter) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    CObject* ho = rh.getObject(g.instances(g.d)[0]);
    g.events().rhCurParam[0] = 11;
    rh.callEventExtension(ho, 2, 99);
    EXPECT_EQ(static_cast<uint32_t>(g.events().rhCurCode), 0xFFAD0002u) << "raised to the program";
    EXPECT_EQ(g.events().rhCurParam[0], 11) << "the parameter is restored";
    // Cleared so that a code left by the first call can't be taken for one raised while paused.
    g.events().rhCurCode = 0;
    rh.pause();
    rh.callEventExtension(ho, 2, 99);
    EXPECT_EQ(g.events().rhCurCode, 0);
}

TEST(RunServices, EventProgramIsLinkedToTheRun) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    EXPECT_EQ(g.events().rhPtr, &g.run());
    EXPECT_EQ(g.run().rhEvtProg, &g.events());
    EXPECT_EQ(g.run().rhNPlayers, 2) << "from the program's header";
}

TEST(RunServices, NoPhysicsRecordsExist) {
    QualifiedGame g;
    ASSERT_TRUE(g.started);
    CRun& rh = g.run();
    rh.CreateBodies();
    EXPECT_EQ(rh.GetBase(), nullptr);
    EXPECT_EQ(rh.GetMBase(rh.getObject(g.instances(g.c)[0])), nullptr);
    EXPECT_EQ(rh.GetPhysicMovement(nullptr), nullptr);
}
