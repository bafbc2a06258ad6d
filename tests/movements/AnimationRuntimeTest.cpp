// The animation runtime on an object of its own (no frame around it): the animation chosen
// from the speed, the frame counter, loops and ends, direction fallbacks and damaged records.
#include <gtest/gtest.h>

#include <bit>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "ObjectWriters.h"
#include "app/CObjectCommon.h"
#include "base/CFile.h"
#include "movements/CAnimHeader.h"
#include "movements/CRAni.h"
#include "run/CObject.h"

namespace {

using objw::AnimDirRecord;
using objw::AnimRecord;
using objw::Bytes;

constexpr uint16_t kAutomaticRotation = 0x40;

// An active object whose definition holds the given animation block.
struct Animated {
    explicit Animated(const Bytes& block, uint16_t flags2 = 0) {
        CFile file = CFile::initWithNSData(block);
        oc.ocAnimations = std::make_unique<CAnimHeader>();
        loaded = oc.ocAnimations->load(file);
        oc.ocFlags2 = flags2;
        ho.hoCommon = &oc;
        ho.hoOEFlags = CObject::OEFLAG_ANIMATIONS;
        ho.roc = std::make_unique<CRCom>();
        ho.roc->init();
        ho.roc->rcMaxSpeed = 100;
        ho.roa = std::make_unique<CRAni>();
        ho.roa->initWithHO(&ho);
    }
    void start(int32_t speed = 0, int32_t dir = 0) {
        ho.roc->rcSpeed = speed;
        ho.roc->rcDir = dir;
        ho.roa->initRAni();
    }
    // The frames shown over the next ticks.
    std::vector<int32_t> frames(int ticks) {
        std::vector<int32_t> shown;
        for (int t = 0; t < ticks; ++t) {
            ho.roa->animate();
            shown.push_back(ho.roa->raAnimFrame);
        }
        return shown;
    }
    CRAni& ra() { return *ho.roa; }
    int16_t image() const { return ho.roc->rcImage; }

    CObjectCommon oc;
    CActive ho;
    bool loaded = false;
};

AnimRecord oneDirection(AnimDirRecord dir, int d = 0) {
    return AnimRecord{{d, dir}};
}

TEST(AnimationRuntime, SpeedChoosesStoppedWalkingOrRunning) {
    const Bytes block = objw::animationBlock(
        3, {{0, oneDirection({.minSpeed = 10, .maxSpeed = 10, .frames = {100}})},
            {1, oneDirection({.minSpeed = 10, .maxSpeed = 10, .frames = {101}})},
            {2, oneDirection({.minSpeed = 10, .maxSpeed = 10, .frames = {102}})}});
    struct Case {
        int32_t speed, animation;
    };
    for (const Case c : {Case{0, 0}, {1, 1}, {74, 1}, {75, 2}, {250, 2}, {-5, 1}}) {
        Animated a(block);
        ASSERT_TRUE(a.loaded);
        a.start(c.speed);
        EXPECT_EQ(a.ra().raAnimOn, c.animation) << "speed " << c.speed;
        EXPECT_EQ(a.image(), 100 + c.animation) << "speed " << c.speed;
    }
}

// Min 10, max 60, speed 50 of 0..100: 35 a tick, so 35 (initRAni's step), 70, 105 (frame 1),
// 40, 75, 110 (frame 2), 45, 80, 115 (frame 3), 50.
TEST(AnimationRuntime, FrameCounterFollowsTheSpeed) {
    Animated a(objw::animationBlock(
        2, {{1, oneDirection({.minSpeed = 10, .maxSpeed = 60, .frames = {1, 2, 3, 4, 5}})}}));
    a.start(50);
    EXPECT_EQ(a.ra().raAnimDelta, 35);
    EXPECT_EQ(a.frames(9), (std::vector<int32_t>{0, 1, 1, 1, 2, 2, 2, 3, 3}));
    EXPECT_EQ(a.image(), 4);
    EXPECT_EQ(a.ra().raAnimCounter, 50);
}

// The tick of an active without a movement steps its animation inline: tick by tick it keeps
// the counter and shows the frame and image of the general step, whether the counter gains
// slowly, fast (several frames a tick) or falls (a negative speed).
TEST(AnimationRuntime, TheTickStepsAsTheGeneralStep) {
    const Bytes block = objw::animationBlock(
        3, {{1, oneDirection({.minSpeed = 0, .maxSpeed = 250, .frames = {1, 2, 3, 4}})},
            {2, oneDirection({.minSpeed = 0, .maxSpeed = 250, .frames = {5, 6}})}});
    for (const int32_t speed : {-50, -1, 1, 30, 74, 100}) {
        Animated ticked(block), general(block);
        ticked.start(speed);
        general.start(speed);
        for (int t = 0; t < 24; ++t) {
            ticked.ho.handle();
            general.ra().animate();
            ASSERT_EQ(ticked.ra().raAnimCounter, general.ra().raAnimCounter)
                << "speed " << speed << ", tick " << t;
            ASSERT_EQ(ticked.ra().raAnimFrame, general.ra().raAnimFrame)
                << "speed " << speed << ", tick " << t;
            ASSERT_EQ(ticked.image(), general.image()) << "speed " << speed << ", tick " << t;
        }
    }
}

TEST(AnimationRuntime, CounterOfExactlyOneHundredKeepsTheFrame) {
    Animated a(objw::animationBlock(
        1, {{0, oneDirection({.minSpeed = 50, .maxSpeed = 50, .frames = {1, 2}})}}));
    a.start();
    // initRAni's first step already counted 50.
    EXPECT_EQ(a.frames(2), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(a.ra().raAnimCounter, 50);
}

TEST(AnimationRuntime, RepeatPlaysLoopsFromTheLoopFrameThenEnds) {
    Animated a(objw::animationBlock(1, {{0, oneDirection({.minSpeed = 100,
                                                          .maxSpeed = 100,
                                                          .repeat = 2,
                                                          .repeatFrame = 1,
                                                          .frames = {10, 11, 12}})}}));
    a.start();
    // The counter gains 100 a tick and stays at 100 after each step: a frame a tick.
    const std::vector<int32_t> shown = a.frames(12);
    std::vector<int32_t> changes{0};
    for (int32_t f : shown)
        if (f != changes.back()) changes.push_back(f);
    EXPECT_EQ(changes, (std::vector<int32_t>{0, 1, 2, 1, 2}));
    EXPECT_EQ(a.ra().raAnimNumberOfFrame, 0);
    EXPECT_EQ(a.image(), 12);
}

TEST(AnimationRuntime, EndlessRecordLoopsForever) {
    Animated a(objw::animationBlock(
        1,
        {{0, oneDirection(
                 {.minSpeed = 100, .maxSpeed = 100, .repeatFrame = 1, .frames = {10, 11, 12}})}}));
    a.start();
    for (int t = 0; t < 60; ++t) a.ra().animate();
    EXPECT_NE(a.ra().raAnimNumberOfFrame, 0);
    EXPECT_GE(a.ra().raAnimFrame, 1);
}

TEST(AnimationRuntime, ForcedFrameIsClampedAndHeld) {
    Animated a(objw::animationBlock(
        1, {{0, oneDirection({.minSpeed = 100, .maxSpeed = 100, .frames = {1, 2, 3, 4}})}}));
    a.start();
    a.ra().animFrame_Force(10);
    EXPECT_EQ(a.ra().raAnimFrame, 3);
    EXPECT_EQ(a.image(), 4);
    EXPECT_EQ(a.frames(5), (std::vector<int32_t>(5, 3)));
    a.ra().animFrame_Restore();
    EXPECT_EQ(a.frames(1), (std::vector<int32_t>{0}));  // moving again: 3 + 1 wraps to 0
}

TEST(AnimationRuntime, ForcedAnimationWithOneLoopReturnsToTheSpeedChoice) {
    Animated a(objw::animationBlock(
        7, {{0, oneDirection({.minSpeed = 100, .maxSpeed = 100, .frames = {1}})},
            {6, oneDirection({.minSpeed = 100, .maxSpeed = 100, .frames = {60, 61}})}}));
    a.start();
    a.ra().animation_Force(6);
    a.ra().animation_OneLoop();
    EXPECT_EQ(a.image(), 60);
    for (int t = 0; t < 4; ++t) a.ra().animate();
    EXPECT_EQ(a.ra().raAnimForced, 0);
    a.ra().animate();
    EXPECT_EQ(a.ra().raAnimOn, 0);
    EXPECT_EQ(a.image(), 1);
}

// Directions 0 and 16 only: direction 8 lies at the same distance of both, and the object keeps
// the one it came from. Directions are taken modulo 32.
TEST(AnimationRuntime, MissingDirectionTakesTheNeighbourTheObjectCameFrom) {
    const Bytes block = objw::animationBlock(
        1, {{0, AnimRecord{{0, {.minSpeed = 10, .maxSpeed = 10, .frames = {100}}},
                           {16, {.minSpeed = 10, .maxSpeed = 10, .frames = {116}}}}}});
    struct Case {
        int32_t from, to;
        int16_t image;
    };
    for (const Case c : {Case{0, 8, 100},
                         {16, 8, 116},
                         {16, 40, 116},
                         {0, -24, 100},
                         {0, 20, 116},
                         {16, 3, 100}}) {
        Animated a(block);
        a.start(0, c.from);
        a.ho.roc->rcDir = c.to;
        a.ra().animate();
        EXPECT_EQ(a.image(), c.image) << c.from << " -> " << c.to;
        EXPECT_EQ(a.ra().raAnimDir, c.to & 31);
    }
}

TEST(AnimationRuntime, AutomaticRotationTurnsDirectionZero) {
    Animated a(objw::animationBlock(
                   1, {{0, oneDirection({.minSpeed = 10, .maxSpeed = 10, .frames = {7}})}}),
               kAutomaticRotation);
    a.start(0, 12);
    EXPECT_EQ(a.ho.roc->rcAngle, 135.0f);
    EXPECT_EQ(a.image(), 7);
    a.ho.roc->rcDir = 1;
    a.ra().animate();
    EXPECT_EQ(a.ho.roc->rcAngle, 11.0f);
}

TEST(AnimationRuntime, AppearingPlaysOnceThenTheSpeedChoice) {
    Animated a(objw::animationBlock(
        4, {{0, oneDirection({.minSpeed = 100, .maxSpeed = 100, .frames = {1}})},
            {3, oneDirection({.minSpeed = 100, .maxSpeed = 100, .frames = {30, 31}})}}));
    a.start();
    EXPECT_EQ(a.ra().raRoutineAnimation, 1);
    EXPECT_EQ(a.image(), 30);
    for (int t = 0; t < 6 && a.ra().raRoutineAnimation == 1; ++t) a.ra().animate();
    EXPECT_EQ(a.ra().raRoutineAnimation, 0);
    EXPECT_EQ(a.ra().raAnimOn, 0);
    EXPECT_EQ(a.image(), 1);
}

TEST(AnimationRuntime, LoneDisappearingAnimationPlaysAtStart) {
    Animated a(objw::animationBlock(
        5, {{4, oneDirection({.minSpeed = 100, .maxSpeed = 100, .frames = {40, 41}})}}));
    a.start();
    EXPECT_EQ(a.ra().raRoutineAnimation, 2);
    EXPECT_EQ(a.ra().raAnimOn, 4);
    // Animation 4 also stood in for the walking one: its counter went on from the first step.
    EXPECT_EQ(a.image(), 41);
}

// Damaged definitions: nothing is read outside the records, and the object keeps the image it
// had (here none) where a record has nothing to show.
TEST(AnimationRuntime, DamagedRecordsAreSkipped) {
    struct Case {
        const char* what;
        Bytes block;
        int16_t image;  // what the object shows after the steps
        int32_t loop;   // the loop frame taken
    };
    Bytes noSlots = objw::animationBlock(0, {});
    Bytes allEmpty = objw::animationBlock(4, {});
    Bytes noDirection = objw::animationBlock(1, {{0, AnimRecord{}}});
    Bytes noFrames = objw::animationBlock(
        2, {{0, oneDirection({.minSpeed = 50, .maxSpeed = 50, .frames = {}})},
            {1, oneDirection({.minSpeed = 50, .maxSpeed = 50, .frames = {}}, 5)}});
    Bytes loopOutside = objw::animationBlock(
        1, {{0, oneDirection(
                    {.minSpeed = 100, .maxSpeed = 100, .repeatFrame = 9, .frames = {3, 4}})}});
    Bytes loopNegative = objw::animationBlock(
        1, {{0, oneDirection(
                    {.minSpeed = 100, .maxSpeed = 100, .repeatFrame = -4, .frames = {3, 4}})}});
    const std::vector<Case> cases = {
        {"no slot", noSlots, -1, 0},
        {"no stored animation", allEmpty, -1, 0},
        {"animation without direction", noDirection, -1, 0},
        {"direction without frames", noFrames, -1, 0},
        {"loop frame past the end", loopOutside, 4, 1},
        {"negative loop frame", loopNegative, 4, 0},
    };
    for (const Case& c : cases) {
        Animated a(c.block);
        ASSERT_TRUE(a.loaded) << c.what;
        a.start();
        for (int t = 0; t < 9; ++t) {
            a.ho.roc->rcSpeed = t * 20;
            a.ho.roc->rcDir = t * 5;
            a.ra().animate();
        }
        a.ra().animation_Force(12);
        a.ra().animDir_Force(37);
        a.ra().animFrame_Force(5);
        a.ra().animSpeed_Force(500);
        EXPECT_EQ(a.ra().raAnimSpeedForced, 101) << c.what;
        EXPECT_EQ(a.ra().raAnimDirForced, 6) << c.what;
        a.ra().animFrame_Restore();
        a.ra().animation_Restore();
        a.ra().animDir_Restore();
        a.ho.roc->rcDir = 0;
        a.ho.roc->rcSpeed = 0;
        a.frames(4);
        EXPECT_EQ(a.ra().raAnimRepeatLoop, c.loop) << c.what;
        EXPECT_EQ(a.image(), c.image) << c.what;
    }
}

// What a step leaves in the object, but for the steady step's own cache.
std::vector<int64_t> stepState(const Animated& a) {
    const CRAni& r = *a.ho.roa;
    const CRCom& c = *a.ho.roc;
    const auto bits = [](float f) { return int64_t{std::bit_cast<uint32_t>(f)}; };
    return {r.raAnimForced,
            r.raAnimSpeedForced,
            r.raAnimOn,
            r.raRoutineAnimation,
            r.raAnimDirForced,
            r.raAnimDir,
            r.raAnimPreviousDir,
            r.raAnimOffset != nullptr,
            r.raAnimDirOffset != nullptr,
            r.raAnimStopped,
            r.raAnimMinSpeed,
            r.raAnimMaxSpeed,
            r.raAnimDeltaSpeed,
            r.raAnimSpeed,
            r.raAnimCounter,
            r.raAnimDelta,
            r.raAnimRepeat,
            r.raAnimRepeatLoop,
            r.raAnimFrame,
            r.raAnimNumberOfFrame,
            r.raAnimFrameForced,
            bits(r.raOldAngle),
            c.rcImage,
            c.rcOldImage,
            bits(c.rcAngle),
            bits(c.rcOldAngle),
            c.rcOldX1,
            c.rcOldY2,
            c.rcChanged,
            c.rcCheckCollides};
}

void restoreAll(CRAni& r, CRCom&, int32_t) {
    r.animation_Restore();
    r.animDir_Restore();
    r.animSpeed_Restore();
    r.animFrame_Restore();
}

// A steady step (the animation, direction and speed of the step before, nothing forced) takes
// a short path that trusts what the step before decided. Two objects play one script of
// changes between their steps, and one of them is made to take the full step every time:
// after every step both hold the same state. The script forces and restores, stops, changes
// the speed, the direction, the animation asked for, the image and the angle, mostly leaving
// a few steady steps in between.
TEST(AnimationRuntime, SteadyStepsMatchTheFullStep) {
    const Bytes block = objw::animationBlock(
        7,
        {{0, AnimRecord{{0, {.minSpeed = 20, .maxSpeed = 60, .frames = {1, 2, 3}}},
                        {8, {.minSpeed = 0, .maxSpeed = 0, .frames = {4}}}}},
         {1, AnimRecord{{0, {.minSpeed = 10, .maxSpeed = 90, .frames = {10, 11, 12, 13}}},
                        {16,
                         {.minSpeed = 30,
                          .maxSpeed = 30,
                          .repeat = 3,
                          .repeatFrame = 1,
                          .frames = {20, 21, 22}}},
                        {24, {.minSpeed = 5, .maxSpeed = 80, .frames = {}}}}},
         {2, oneDirection({.minSpeed = 50, .maxSpeed = 100, .repeat = 2, .frames = {30, 31}})},
         {6, oneDirection({.minSpeed = 100, .maxSpeed = 100, .repeat = 1, .frames = {60, 61}})}});
    using Change = void (*)(CRAni&, CRCom&, int32_t);
    static constexpr Change kChanges[] = {
        [](CRAni&, CRCom& c, int32_t v) { c.rcSpeed = v - 10; },
        [](CRAni&, CRCom& c, int32_t v) { c.rcDir = v % 40; },
        [](CRAni&, CRCom& c, int32_t v) { c.rcAnim = v % 8; },
        [](CRAni& r, CRCom&, int32_t v) { r.animation_Force(v % 8); },
        [](CRAni& r, CRCom&, int32_t) { r.animation_Restore(); },
        [](CRAni& r, CRCom&, int32_t v) { r.animDir_Force(v); },
        [](CRAni& r, CRCom&, int32_t) { r.animDir_Restore(); },
        [](CRAni& r, CRCom&, int32_t v) { r.animSpeed_Force(v); },
        [](CRAni& r, CRCom&, int32_t) { r.animSpeed_Restore(); },
        [](CRAni& r, CRCom&, int32_t v) { r.animFrame_Force(v % 5); },
        [](CRAni& r, CRCom&, int32_t) { r.animFrame_Restore(); },
        [](CRAni& r, CRCom&, int32_t) { r.raAnimStopped = !r.raAnimStopped; },
        [](CRAni& r, CRCom&, int32_t v) { r.raAnimRepeat = v % 3; },
        [](CRAni& r, CRCom&, int32_t) { r.animation_OneLoop(); },
        [](CRAni&, CRCom& c, int32_t v) { c.rcImage = static_cast<int16_t>(v); },
        [](CRAni&, CRCom& c, int32_t v) { c.rcAngle = static_cast<float>(v); },
        [](CRAni& r, CRCom&, int32_t) { r.anim_Restart(); },
        [](CRAni& r, CRCom&, int32_t) { r.check_Animate(); },
        // Everything restored, three times as often as a single change: runs of steady steps.
        restoreAll,
        restoreAll,
        restoreAll,
    };
    struct Config {
        uint16_t flags2;
        uint32_t oeFlags;
    };
    for (const Config config :
         {Config{0, 0}, {kAutomaticRotation, 0}, {0, CObject::OEFLAG_KEEPCOUNTER}}) {
        Animated full(block, config.flags2), steady(block, config.flags2);
        full.ho.hoOEFlags |= config.oeFlags;
        steady.ho.hoOEFlags |= config.oeFlags;
        full.start(30, 0);
        steady.start(30, 0);
        uint32_t seed = 12345;
        int steadySteps = 0, stillSteps = 0;
        for (int t = 0; t < 3000; ++t) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t pick = (seed >> 16) % 96, value = (seed >> 8) % 128;
            for (Animated* a : {&full, &steady}) {
                if (pick < std::size(kChanges))
                    kChanges[pick](a->ra(), *a->ho.roc, static_cast<int32_t>(value));
                a->ho.roc->rcChanged = false;
                a->ho.roc->rcCheckCollides = false;
            }
            full.ra().raSteady = CRAni::Steady::None;
            if (steady.ra().raSteady >= CRAni::Steady::Plain) ++steadySteps;
            if (steady.ra().raSteady == CRAni::Steady::Still) ++stillSteps;
            full.ra().animate();
            steady.ra().animate();
            ASSERT_EQ(stepState(steady), stepState(full)) << "step " << t << ", pick " << pick;
        }
        EXPECT_GT(steadySteps, 300);
        EXPECT_GT(stillSteps, 300);
    }
}

// The step's start keeps the object's place and its box there, each edge kept at the nearest
// 32-bit limit: boxes well inside the range, and boxes whose hot spot or size takes an edge past
// either limit, which the step saves on a path of their own.
TEST(AnimationRuntime, StepStartKeepsTheBoxAtTheLimits) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* what;
        int32_t x, y, xSpot, ySpot, width, height;
        int32_t left, top, right, bottom;
    };
    const Case cases[] = {
        {"inside the range", 100, 50, 5, 3, 10, 6, 95, 47, 105, 53},
        {"right edge past the top limit", kMax - 4, 0, 0, 0, 10, 6, kMax - 4, 0, kMax, 6},
        {"hot spot past the bottom limit", kMin + 2, kMin, 5, 3, 10, 6, kMin, kMin, kMin + 7,
         kMin + 3},
        {"negative hot spot past the top limit", kMax, kMax - 1, -3, -2, 4, 4, kMax, kMax, kMax,
         kMax},
        {"size from the bottom limit to past the top", kMin, 0, 0, 0, kMax, 1, kMin, 0, -1, 1},
        {"size past the top limit", 10, -20, 0, 0, kMax, kMax, 10, -20, kMax, kMax - 20},
    };
    const Bytes block = objw::animationBlock(
        1, {{0, oneDirection({.minSpeed = 20, .maxSpeed = 60, .frames = {1, 2}})}});
    for (const Case& c : cases) {
        Animated a(block);
        ASSERT_TRUE(a.loaded) << c.what;
        a.start(30, 0);
        // Steady steps and the full step both save the start.
        for (int t = 0; t < 3; ++t) {
            a.ho.hoX = c.x, a.ho.hoY = c.y;
            a.ho.hoImgXSpot = c.xSpot, a.ho.hoImgYSpot = c.ySpot;
            a.ho.hoImgWidth = c.width, a.ho.hoImgHeight = c.height;
            if (t == 2) a.ra().raSteady = CRAni::Steady::None;
            a.ra().animate();
            const CRCom& rc = *a.ho.roc;
            EXPECT_EQ((std::vector<int32_t>{rc.rcOldX, rc.rcOldY, rc.rcOldX1, rc.rcOldY1,
                                            rc.rcOldX2, rc.rcOldY2}),
                      (std::vector<int32_t>{c.x, c.y, c.left, c.top, c.right, c.bottom}))
                << c.what << ", step " << t;
        }
    }
}

// A box set edge by edge (as a caller that moves an object itself sets it) reads back as set,
// with the edges not set yet kept; the next save gives the object's own box again. An object is
// at rest only when a save would leave the step's start as it is: not with a box set from
// outside, nor with another hot spot that makes the same box at the limits.
TEST(AnimationRuntime, StepStartBoxSetByEdgesHoldsUntilTheNextSave) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    Animated a(objw::animationBlock(
        1, {{0, oneDirection({.minSpeed = 50, .maxSpeed = 50, .repeat = 1, .frames = {1}})}}));
    ASSERT_TRUE(a.loaded);
    a.start();
    a.ho.hoX = 100, a.ho.hoY = 50;
    a.ho.hoImgXSpot = 5, a.ho.hoImgYSpot = 3;
    a.ho.hoImgWidth = 10, a.ho.hoImgHeight = 6;
    // A sequence played once ends on its image, which a later step saves: then at rest.
    a.frames(4);
    CRCom& rc = *a.ho.roc;
    const auto box = [&] {
        return std::vector<int32_t>{rc.rcOldX1, rc.rcOldY1, rc.rcOldX2, rc.rcOldY2};
    };
    ASSERT_EQ(box(), (std::vector<int32_t>{95, 47, 105, 53}));
    ASSERT_TRUE(a.ra().isAtRest());

    rc.rcOldX1 = 7;
    EXPECT_EQ(box(), (std::vector<int32_t>{7, 47, 105, 53}));
    rc.rcOldY2 = rc.rcOldY1 + 1;
    EXPECT_EQ(box(), (std::vector<int32_t>{7, 47, 105, 48}));
    EXPECT_FALSE(a.ra().isAtRest());
    a.ra().animate();
    EXPECT_EQ(box(), (std::vector<int32_t>{95, 47, 105, 53}));
    EXPECT_TRUE(a.ra().isAtRest());

    a.ho.hoX = kMax, a.ho.hoImgXSpot = -3;
    a.ra().animate();
    EXPECT_EQ(box(), (std::vector<int32_t>{kMax, 47, kMax, 53}));
    EXPECT_TRUE(a.ra().isAtRest());
    a.ho.hoImgXSpot = -5;
    EXPECT_FALSE(a.ra().isAtRest());
}

// The collision pass's test of whether the step start's box overlaps the play area answers as
// its edges do, for boxes whose edges are kept at the 32-bit limits and for a box set by edges,
// for any area above the lowest 32-bit size.
TEST(AnimationRuntime, StepStartBoxMeetsTheAreaAsItsEdgesDo) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Box {
        int32_t x, y, xSpot, ySpot, width, height;
    };
    const Box boxes[] = {
        {100, 50, 5, 3, 10, 6},        {kMax - 4, 0, 0, 0, 10, 6},
        {kMin + 2, kMin, 5, 3, 10, 6}, {kMax, kMax - 1, -3, -2, 4, 4},
        {kMin, 0, 0, 0, kMax, 1},      {10, -20, 0, 0, kMax, kMax},
        {-5, -5, 0, 0, 5, 6},          {0, 0, kMin, kMax, kMax, kMax},
    };
    const int32_t sizes[] = {kMin + 1, -1, 0, 1, 100, kMax - 1, kMax};
    Animated a(objw::animationBlock(
        1, {{0, oneDirection({.minSpeed = 0, .maxSpeed = 100, .frames = {1}})}}));
    ASSERT_TRUE(a.loaded);
    a.start();
    CRCom& rc = *a.ho.roc;
    const auto check = [&](const char* what) {
        for (int32_t w : sizes)
            for (int32_t h : sizes)
                EXPECT_EQ(rc.stepStartBoxMeets(w, h),
                          rc.rcOldX2 > 0 && rc.rcOldX1 < w && rc.rcOldY2 > 0 && rc.rcOldY1 < h)
                    << what << " in " << w << " by " << h << " at " << rc.rcOldX << ", "
                    << rc.rcOldY;
    };
    for (const Box& b : boxes) {
        a.ho.hoX = b.x, a.ho.hoY = b.y;
        a.ho.hoImgXSpot = b.xSpot, a.ho.hoImgYSpot = b.ySpot;
        a.ho.hoImgWidth = b.width, a.ho.hoImgHeight = b.height;
        a.ra().animate();
        check("saved");
        // The same edges, now set from outside.
        rc.rcOldX1 = static_cast<int32_t>(rc.rcOldX1);
        check("set");
    }
}

TEST(AnimationRuntime, AnimationsOutsideTheHeaderDoNotExist) {
    Animated a(objw::animationBlock(
        2, {{1, oneDirection({.minSpeed = 10, .maxSpeed = 10, .frames = {1}})}}));
    a.start();
    EXPECT_TRUE(a.ra().anim_Exist(1));
    EXPECT_FALSE(a.ra().anim_Exist(0));
    EXPECT_FALSE(a.ra().anim_Exist(2));
    EXPECT_FALSE(a.ra().anim_Exist(-1));
    a.ra().animation_Force(40);  // shows the last slot
    EXPECT_EQ(a.image(), 1);
}

}  // namespace
