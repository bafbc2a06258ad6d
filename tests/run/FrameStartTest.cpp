/*
 * Builds small applications in memory, runs them without playing a real game, and checks the state
 * left behind when a frame starts, ends, restarts or gives way to another. The tests on a single
 * frame call the harness's start directly, while the frame change tests go through the
 * application's own startApplication and playApplication. Control then passes through rhQuit: a
 * test writes a quit code there, and the next tick or playApplication call acts on it. Objects are
 * looked up by slot, and the slots follow the order in which the frame start created them.
 */
#include "RunFixture.h"

using namespace runfix;

namespace {

// Six placements of which three become objects at the start. Those land in slots 0 (handle 10), 1
// (handle 11) and 2 (handle 14), and the tests below rely on these slot numbers.
FrameLayout heroFrame() {
    FrameLayout f;
    f.objects = {
        {10, OI_HERO, 100, 50, 0, 0, 0},
        {11, OI_GHOST, 30, 40, 0, 0, 0},
        {12, OI_LATE, 0, 0, 0, 0, 0},
        {13, OI_QUESTION, 0, 0, 0, 0, 0},
        {14, OI_HERO, 200, 60, 0, 0, 0},
        {15, OI_HERO, 300, 70, 7, 0, 0},  // made by a parent object, not at frame start
    };
    return f;
}

TEST(FrameStart, CreatesLevelObjectsWithTheirValuesAndStrings) {
    RunHarness h(applicationBytes({heroFrame()}));
    ASSERT_TRUE(h.loaded);
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    // Hero, Ghost and the second Hero; not the late object, the hidden question nor the child.
    EXPECT_EQ(rh.rhNObjects, 3);
    CObject* hero = h.object(0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->hoOi, OI_HERO);
    EXPECT_EQ(hero->hoHFII, 10);
    EXPECT_EQ(hero->hoX, 100);
    EXPECT_EQ(hero->hoY, 50);
    EXPECT_EQ(hero->hoCreationId, 1);
    ASSERT_NE(hero->rov, nullptr);
    const CRVal& values = *hero->rov;
    EXPECT_EQ(values.rvNumberOfValues, 26);
    EXPECT_EQ(values.getValue(0).getInt(), 7);
    EXPECT_EQ(values.getValue(1).getInt(), -3);
    EXPECT_EQ(values.getValue(2).getInt(), 40);
    EXPECT_EQ(values.getValue(25).getInt(), 0);
    // Index 30 lies past the 26 values: it reads as 0, and the size checked next shows that the
    // read did not grow the array. String 12 of 10 likewise reads as empty.
    EXPECT_EQ(values.getValue(30).getInt(), 0);
    EXPECT_EQ(values.rvValues.size(), 26u);
    EXPECT_EQ(values.rvValueFlags(), 5);
    EXPECT_EQ(values.rvNumberOfStrings, 10);
    EXPECT_EQ(values.getString(1), "south");
    EXPECT_EQ(values.getString(12), "");
    // Creation id in the high word, slot in the low word: the second Hero was the third object
    // made and sits in slot 2, giving 0x00030002.
    EXPECT_EQ(rh.rhLastCreatedObjectFixedValue, (3 << 16) | 2);
    EXPECT_TRUE(rh.runtimeIsReady);
}

TEST(FrameStart, ObjectNotVisibleAtStartIsCreatedHidden) {
    RunHarness h(applicationBytes({heroFrame()}));
    ASSERT_TRUE(h.start());
    CObject* ghost = h.object(1);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->hoOi, OI_GHOST);
    ASSERT_NE(ghost->ros, nullptr);
    EXPECT_EQ(ghost->ros->rsFlags, CRSpr::RSFLAG_HIDDEN);
    EXPECT_TRUE(ghost->ros->rsCreaFlags & CRSpr::SF_HIDDEN);
    EXPECT_EQ(h.object(0)->ros->rsFlags & CRSpr::RSFLAG_HIDDEN, 0);
    // Every sprite-part object got its sprite at its z-order.
    EXPECT_EQ(h.spriteZOrders(), (std::vector<int32_t>{2, 3, 4}));
}

TEST(FrameStart, InstanceListsPerObjectInfo) {
    RunHarness h(applicationBytes({heroFrame()}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    // One list per object info of type 2 and more.
    EXPECT_EQ(rh.rhMaxOI, 5);
    CObjInfo* heroes = rh.getOIListFromHandle(OI_HERO);
    ASSERT_NE(heroes, nullptr);
    EXPECT_EQ(heroes->oilNObjects, 2);
    // The newer instance is the head.
    EXPECT_EQ(heroes->oilObject, 2);
    // The list is threaded through the objects by slot number. The head, slot 2, points on to slot
    // 0, and its previous link holds the list's own index with the high bit set, which tells it
    // apart from a slot.
    EXPECT_EQ(h.object(2)->hoNumNext, 0);
    EXPECT_EQ(h.object(2)->hoNumPrev, static_cast<int16_t>(0x8000 | heroes->oilIndex));
    EXPECT_EQ(h.object(0)->hoNumPrev, 2);
    EXPECT_EQ(h.object(0)->hoNumNext, CObjInfo::NONE);
    // The handle comes from the first Hero placed (10), although the head of the list is the
    // second one (14).
    EXPECT_EQ(heroes->oilHFII, 10);
    // Deleting the head makes the older instance the head.
    rh.f_KillObject(2, false);
    EXPECT_EQ(heroes->oilObject, 0);
    EXPECT_EQ(heroes->oilNObjects, 1);
    EXPECT_EQ(h.object(0)->hoNumPrev, static_cast<int16_t>(0x8000 | heroes->oilIndex));
    rh.f_KillObject(0, false);
    EXPECT_EQ(heroes->oilObject, CObjInfo::NONE);
    EXPECT_EQ(rh.getOIListFromHandle(OI_LATE)->oilNObjects, 0);
}

TEST(FrameStart, LevelSizeAndRandomSeed) {
    FrameLayout unlimited;
    // A virtual size of -1 stands for no limit and becomes the very large level size checked
    // below.
    unlimited.virtualRight = -1;
    unlimited.virtualBottom = -1;
    unlimited.randomSeed = 1234;
    RunHarness h(applicationBytes({unlimited}));
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.run().rhLevelSx, 0x7FFFF000);
    EXPECT_EQ(h.run().rhLevelSy, 0x7FFFF000);
    EXPECT_EQ(h.run().rh3Graine, 1234);
    EXPECT_EQ(h.run().rhGameFlags, CRun::GAMEFLAGS_LIMITEDSCROLL);
}

TEST(FrameEnd, ResultWordHoldsQuitCodeAndParameter) {
    struct Case {
        int quit;
        int32_t param;
        // The low word carries the quit code and the high word the low 16 bits of the parameter,
        // so 0x12345 with code 1 gives 0x23450001. Codes 101 and 200 both come out as 0xFFFE, with
        // the parameter still kept above.
        uint32_t word;
    } cases[] = {
        {3, 2, 0x00020003}, {101, 0, 0x0000FFFE}, {200, 7, 0x0007FFFE}, {1, 0x12345, 0x23450001}};
    for (const Case& c : cases) {
        RunHarness h(applicationBytes({heroFrame()}));
        ASSERT_TRUE(h.start());
        h.run().rhQuitParam = c.param;
        EXPECT_EQ(static_cast<uint32_t>(h.runner->killRunLoop(c.quit, false)), c.word) << c.quit;
        EXPECT_EQ(h.run().rhNObjects, 0);
        EXPECT_TRUE(h.liveSprites().empty());
    }
}

TEST(FrameEnd, RestartInPlaceCreatesTheObjectsAgain) {
    RunHarness h(applicationBytes({heroFrame()}));
    ASSERT_TRUE(h.start());
    h.run().f_KillObject(0, false);
    h.run().rhQuit = CRun::LOOPEXIT_NEWGAME;
    EXPECT_EQ(h.tick(), 0);
    EXPECT_EQ(h.run().rhNObjects, 3);
    // The creation ids begin again at 1, so an id from before the restart does not identify the
    // same object afterwards.
    EXPECT_EQ(h.object(0)->hoCreationId, 1);
    EXPECT_EQ(h.run().rhQuit, 0);
    EXPECT_EQ(h.tick(), 0);
}

// Frames change through the application's state machine by their quit codes; the definitions
// the next frame does not use are freed, the others kept.
TEST(FrameChange, NextFrameByQuitCodeFreesUnusedDefinitions) {
    // One condition and one action per group, so that each event raised shows up in the harness's
    // evaluated count.
    auto onEvent = [](int16_t number) {
        GroupRecord g;
        g.conditions = {condition(-3, number)};
        g.actions = {action(-1, 0)};
        return g;
    };
    FrameLayout first = heroFrame();
    first.events = {onEvent(-2)};  // end of frame
    FrameLayout second;
    second.objects = {{20, OI_PLAIN, 5, 6, 0, 0, 0}, {21, OI_HERO, 1, 2, 0, 0, 0}};
    second.events = {onEvent(-2), onEvent(-4)};  // end of frame, end of application
    RunHarness h(applicationBytes({first, second}));
    ASSERT_TRUE(h.app.startApplication());
    ASSERT_TRUE(h.app.playApplication(false));
    EXPECT_EQ(h.app.currentFrame, 0);
    EXPECT_EQ(h.run().rhNObjects, 3);
    COI* ghost = h.app.OIList->getOIFromHandle(OI_GHOST);
    COI* hero = h.app.OIList->getOIFromHandle(OI_HERO);
    ASSERT_NE(ghost->oiOC, nullptr);
    // Kept as a bare address: finding the same one after the change proves that the definition was
    // retained, not freed and loaded again.
    const COC* heroDefinition = hero->oiOC.get();

    h.run().rhQuit = 1;
    int32_t start = h.evaluated();
    ASSERT_TRUE(h.app.playApplication(false));
    EXPECT_EQ(h.app.currentFrame, 1);
    EXPECT_EQ(h.evaluated(), start + 1) << "the first frame's end, then the second's first tick";
    EXPECT_EQ(h.run().rhNObjects, 2);
    EXPECT_EQ(h.object(0)->hoOi, OI_PLAIN);
    EXPECT_EQ(h.object(0)->rov->getValue(0).getInt(), 0);
    EXPECT_EQ(ghost->oiOC, nullptr);
    EXPECT_EQ(hero->oiOC.get(), heroDefinition);
    // Two objects but one sprite: not every object owns one, and the first frame's sprites are
    // gone.
    EXPECT_EQ(h.liveSprites().size(), 1u);

    // Quit 100 ends the application, raising the end of frame and then of application.
    h.run().rhQuit = 100;
    start = h.evaluated();
    EXPECT_FALSE(h.app.playApplication(false));
    // Two groups run, end of frame (index 0) and then end of application (index 1), which is why
    // the last group is 1.
    EXPECT_EQ(h.evaluated(), start + 2);
    EXPECT_EQ(h.lastGroup(), 1) << "the end of application last";
}

TEST(FrameChange, JumpToTheRunningFrameKeepsItsData) {
    RunHarness h(applicationBytes({heroFrame()}));
    ASSERT_TRUE(h.app.startApplication());
    ASSERT_TRUE(h.app.playApplication(false));
    // Comparing this address after the jump shows that the frame's data was reused, while its
    // objects are present in full again.
    const CRunFrame* frame = h.runner->frame();
    h.run().rhQuit = 3;
    h.run().rhQuitParam = 0x8000;  // frame index 0
    ASSERT_TRUE(h.app.playApplication(false));
    EXPECT_EQ(h.runner->frame(), frame);
    EXPECT_EQ(h.run().rhNObjects, 3);
}

}  // namespace
