/*
 * Checks the frame object's conditions and actions on a started game. Conditions are evaluated
 * through both poll and raise, which must agree. Actions are judged by the rhQuit and rhQuitParam
 * they leave, since a frame change is only a request recorded there.
 */
#include "ObjectRoutineFixture.h"

using namespace objfix;

namespace {

constexpr int16_t FRAME = -3;

TEST(FrameConditions, StartOfFrameHoldsForTheFirstThreeLoops) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    for (int loop = 0; loop < 5; ++loop) {
        g.run().rhLoopCount = loop;
        EXPECT_EQ(g.poll(condition(FRAME, -1)), loop < 3) << loop;
        EXPECT_EQ(g.raise(condition(FRAME, -1)), loop < 3) << loop;
    }
    EXPECT_TRUE(g.poll(condition(FRAME, -2)));
    EXPECT_TRUE(g.raise(condition(FRAME, -2)));
    EXPECT_FALSE(g.poll(condition(FRAME, -3)));
    EXPECT_FALSE(g.raise(condition(FRAME, -3)));
}

// A frame number n from 1 to 4096 is stored as 0x8000 plus n - 1, so 4096 gives 0x8FFF, while
// frame handle 0 is stored without that bit. A number out of range or an unknown handle leaves
// both values at 0.
TEST(FrameActions, FrameChangesAreRequestedThroughTheQuitCode) {
    struct Case {
        const char* name;
        EventRecord action;
        int16_t quit;
        int32_t param;
    } cases[] = {
        {"next", action(FRAME, 0), 1, 0},
        {"previous", action(FRAME, 1), 2, 0},
        {"end", action(FRAME, 4), -2, 0},
        {"restart application", action(FRAME, 5), 4, 0},
        {"restart frame", action(FRAME, 6), 101, 0},
        {"go to number 1", action(FRAME, 2, {compare(E().integer(1), 0)}), 3, 0x8000},
        {"go to number 4096", action(FRAME, 2, {compare(E().integer(4096), 0)}), 3, 0x8FFF},
        {"go to number 0", action(FRAME, 2, {compare(E().integer(0), 0)}), 0, 0},
        {"go to number 4097", action(FRAME, 2, {compare(E().integer(4097), 0)}), 0, 0},
        {"go to frame handle 0", action(FRAME, 2, {shortParam(26, 0)}), 3, 0},
        {"go to a handle no frame has", action(FRAME, 2, {shortParam(26, 7)}), 0, 0},
    };
    for (const Case& c : cases) {
        ObjectGame g;
        ASSERT_TRUE(g.started);
        // Cleared first, so that a 0 afterwards means the action made no request.
        g.run().rhQuit = 0;
        g.run().rhQuitParam = 0;
        g.act(c.action);
        EXPECT_EQ(g.run().rhQuit, c.quit) << c.name;
        EXPECT_EQ(g.run().rhQuitParam, c.param) << c.name;
    }
}

TEST(FrameActions, TheLastRequestOfALoopStands) {
    ObjectGame g;
    ASSERT_TRUE(g.started);
    g.act(action(FRAME, 0));
    g.act(action(FRAME, 6));
    // The restart's 101 has replaced the 1 left by action 0.
    EXPECT_EQ(g.run().rhQuit, 101);
}

}  // namespace
