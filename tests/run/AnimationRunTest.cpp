// Animated actives in a running frame: the image box follows the frame shown, and the end of a
// sequence with a repeat count raises the animation-over event once.
#include <gtest/gtest.h>

#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "RunFixture.h"

namespace {

using namespace runfix;

constexpr uint32_t kOESpriteAnimations = 0x0220;
constexpr uint16_t kVisibleAtStart = 0x0008;
constexpr int16_t kCodeAnimation = 10;
constexpr uint32_t kAnimationOverCode = 0xFFFE0002u;  // (-2 << 16) | active

// One active showing two images of different sizes and hot spots in turn.
struct AnimatedGame {
    explicit AnimatedGame(objw::AnimDirRecord dir, GameFrame f = {}) {
        small = spotImage(10, 6, 5, 3);
        big = spotImage(30, 20, 15, 18);
        dir.frames = {small, big};
        objw::ObjectCommonRecord oc;
        oc.oeFlags = kOESpriteAnimations;
        oc.flags2 = kVisibleAtStart;
        oc.animations = objw::animationBlock(1, {{0, objw::AnimRecord{{0, dir}}}});
        objw::ObjectInfoRecord oi;
        oi.name = "Spinner";
        oi.definition = objw::objectCommon(oc);
        spinner = game.addObject(std::move(oi));
        f.place(spinner, 100, 100);
        setFrameProgram(f, {eventGroup({condition(2, -2, {shortParam(kCodeAnimation, 0)}, spinner)},
                                       {action(-1, 0)})});
        game.addFrame(f);
    }
    int16_t spotImage(int16_t w, int16_t h, int16_t xSpot, int16_t ySpot) {
        std::vector<uint8_t> rows(static_cast<size_t>(bankwriters::rowStride(0, w)) * h, 0xFF);
        bankwriters::ImageRecord r = bankwriters::zlibImage(0, 0, w, h, rows);
        r.xSpot = xSpot;
        r.ySpot = ySpot;
        return game.addImage(r);
    }
    GameWriter game;
    int16_t small = 0, big = 0, spinner = 0;
};

TEST(AnimationRun, ImageBoxFollowsTheFrameShown) {
    AnimatedGame g({.minSpeed = 50, .maxSpeed = 50});
    RunHarness h(g.game.build());
    ASSERT_TRUE(h.loaded);
    ASSERT_TRUE(h.start());
    CObject* ho = h.object(0);
    ASSERT_NE(ho, nullptr);
    ASSERT_NE(ho->roa, nullptr);
    struct Box {
        int32_t w, h, xSpot, ySpot;
    };
    auto box = [&] { return Box{ho->hoImgWidth, ho->hoImgHeight, ho->hoImgXSpot, ho->hoImgYSpot}; };
    auto expectBox = [&](Box b, const char* when) {
        const Box got = box();
        EXPECT_TRUE(got.w == b.w && got.h == b.h && got.xSpot == b.xSpot && got.ySpot == b.ySpot)
            << when << ": " << got.w << " x " << got.h << " at " << got.xSpot << ", " << got.ySpot;
    };
    expectBox({10, 6, 5, 3}, "at the start");
    EXPECT_EQ(ho->roc->rcImage, g.small);
    // 50 a tick from the first step's 50: the second frame from the second tick on.
    h.tick();
    h.tick();
    expectBox({30, 20, 15, 18}, "after two ticks");
    EXPECT_EQ(ho->roc->rcImage, g.big);
    h.tick();
    h.tick();
    expectBox({10, 6, 5, 3}, "after four ticks");
}

TEST(AnimationRun, SequenceEndRaisesTheEventOnce) {
    AnimatedGame g({.minSpeed = 100, .maxSpeed = 100, .repeat = 2});
    RunHarness h(g.game.build());
    ASSERT_TRUE(h.loaded);
    ASSERT_TRUE(h.start());
    CEventProgram& ev = h.events();
    int raised = 0;
    for (int t = 0; t < 20; ++t) {
        ev.rhCurCode = 0;
        h.tick();
        if (static_cast<uint32_t>(ev.rhCurCode) == kAnimationOverCode) {
            ++raised;
            EXPECT_EQ(ev.rhCurParam[0], 0);
        }
    }
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(h.object(0)->roa->raAnimNumberOfFrame, 0);
    EXPECT_EQ(h.object(0)->roc->rcImage, g.big);
}

// Timer-based movements scale the counter's gain by the time since the last step; a huge
// coefficient (a long stall, a wild timer base) moves the frames a bounded number of times
// instead of overflowing.
TEST(AnimationRun, TimedGainIsBounded) {
    constexpr uint32_t kTimedMovements = 0x8000;
    GameFrame f;
    f.flags = kTimedMovements;
    f.moveTimerBase = 0x7FFFFFFF;
    AnimatedGame g({.minSpeed = 100, .maxSpeed = 100}, f);
    RunHarness h(g.game.build());
    ASSERT_TRUE(h.loaded);
    ASSERT_TRUE(h.start());
    for (int t = 0; t < 3; ++t) h.tick(1e9);
    ASSERT_GT(h.run().rh4MvtTimerCoef, 1e12);
    CRAni& ra = *h.object(0)->roa;
    EXPECT_GE(ra.raAnimFrame, 0);
    EXPECT_LT(ra.raAnimFrame, 2);
    EXPECT_LE(ra.raAnimCounter, 100);
}

}  // namespace
