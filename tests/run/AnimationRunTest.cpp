// Animated actives in a running frame: the image box follows the frame shown, and the end of a
// sequence with a repeat count raises the animation-over event once.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "RunFixture.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CSprite.h"
#include "movements/CAnimHeader.h"
#include "movements/CRAni.h"

namespace {

using namespace runfix;

constexpr uint32_t kOESpriteAnimations = 0x0220;
constexpr uint16_t kVisibleAtStart = 0x0008;
constexpr int16_t kCodeAnimation = 10;
constexpr uint32_t kAnimationOverCode = 0xFFFE0002u;  // (-2 << 16) | active

// A ball movement at speed 20, starting to the right.
objw::MovementRecord rightwardBall() {
    objw::MovementRecord ball;
    ball.type = 4;
    ball.dirAtStart = 1u;  // to the right
    ball.typeData = objw::shortFields({20, 0, 2, 0, 0});
    return ball;
}

// One active showing two images of different sizes and hot spots in turn (or, made empty,
// the images and animations a test adds).
struct AnimatedGame {
    AnimatedGame() = default;
    explicit AnimatedGame(objw::AnimDirRecord dir, GameFrame f = {}) {
        small = spotImage(10, 6, 5, 3);
        big = spotImage(30, 20, 15, 18);
        dir.frames = {small, big};
        addSpinner(objw::animationBlock(1, {{0, objw::AnimRecord{{0, dir}}}}), std::move(f));
    }
    // overActions: the numbers of the active's actions without parameters that the
    // animation-over event runs on the spinner (none: a no-op).
    void addSpinner(objw::Bytes animations, GameFrame f = {}, int copies = 1,
                    const std::vector<int16_t>& overActions = {}) {
        objw::ObjectCommonRecord oc;
        oc.oeFlags = kOESpriteAnimations;
        oc.flags2 = kVisibleAtStart;
        oc.animations = std::move(animations);
        objw::ObjectInfoRecord oi;
        oi.name = "Spinner";
        oi.definition = objw::objectCommon(oc);
        spinner = game.addObject(std::move(oi));
        for (int n = 0; n < copies; ++n) f.place(spinner, 100 + 50 * n, 100);
        std::vector<EventRecord> actions;
        for (const int16_t number : overActions) actions.push_back(action(2, number, {}, spinner));
        if (actions.empty()) actions.push_back(action(-1, 0));
        setFrameProgram(f, {eventGroup({condition(2, -2, {shortParam(kCodeAnimation, 0)}, spinner)},
                                       std::move(actions))});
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

// A steady step (the animation, direction and speed of the step before) trusts what the step
// before decided, the frame's timed movements among them. Two spinners of one definition, one
// made to take the full step every tick, show the same frames, counters, images and boxes over
// ticks of changing length, sequence ends and the actions of their events, stops and forced
// frames.
TEST(AnimationRun, TimedSteadyStepsMatchTheFullStep) {
    constexpr uint32_t kTimedMovements = 0x8000;
    constexpr int16_t kActRestoreAnimation = 20, kActRestoreFrame = 41;
    GameFrame f;
    f.flags = kTimedMovements;
    f.moveTimerBase = 60;
    AnimatedGame g;
    const int16_t a = g.spotImage(10, 6, 5, 3), b = g.spotImage(30, 20, 15, 18);
    const int16_t c = g.spotImage(12, 40, 0, 39);
    g.addSpinner(objw::animationBlock(1, {{0, objw::AnimRecord{{0,
                                                                {.minSpeed = 35,
                                                                 .maxSpeed = 35,
                                                                 .repeat = 12,
                                                                 .repeatFrame = 1,
                                                                 .frames = {a, b, c}}}}}}),
                 std::move(f), 2, {kActRestoreAnimation, kActRestoreFrame});
    RunHarness h(g.game.build());
    ASSERT_TRUE(h.loaded);
    ASSERT_TRUE(h.start());
    CObject* full = h.object(0);
    CObject* steady = h.object(1);
    ASSERT_TRUE(full && steady && full->roa && steady->roa);
    auto state = [](const CObject& ho) {
        const CRAni& r = *ho.roa;
        return std::vector<int64_t>{
            r.raAnimFrame, r.raAnimCounter, r.raAnimRepeat,          r.raAnimNumberOfFrame,
            r.raAnimOn,    ho.roc->rcImage, ho.hoImgWidth,           ho.hoImgHeight,
            ho.hoImgXSpot, ho.hoImgYSpot,   ho.roc->rcOldX1 - ho.hoX};
    };
    // Each change from outside wakes the object, as the actions' marks do.
    auto change = [&](const std::function<void(CRAni&)>& what) {
        for (CObject* ho : {full, steady}) {
            what(*ho->roa);
            ho->wake();
        }
    };
    int steadyTicks = 0;
    for (int t = 0; t < 200; ++t) {
        if (t % 50 == 20) change([](CRAni& r) { r.raAnimStopped = !r.raAnimStopped; });
        if (t % 50 == 40) change([t](CRAni& r) { r.animFrame_Force(t % 3); });
        if (t % 50 == 45) change([](CRAni& r) { r.animFrame_Restore(); });
        if (t == 100) change([](CRAni& r) { r.init_Animation(CRAni::ANIM_WALKING); });
        // Only while a sequence plays: an object at rest is not handled, and the checked build
        // would see the cleared cache as a change.
        if (full->roa->raAnimNumberOfFrame != 0) full->roa->raSteady = CRAni::Steady::None;
        if (steady->roa->raSteady == CRAni::Steady::Timed) ++steadyTicks;
        h.tick(5.0 + (t * 7) % 40);
        ASSERT_EQ(state(*steady), state(*full)) << "tick " << t;
    }
    EXPECT_GT(steadyTicks, 50);
}

// A steady step that moves on by one frame takes a short path, which leaves the object as it
// is when the next image has the size and hot spot it keeps. Two spinners of one definition,
// one made to take the full step every tick, show the same frames, images, boxes and sprites
// over frames of the same box and of other boxes, loops with and without a count, jumps of
// several frames, and changes from outside: a scale, an angle, a width, another image, a stop,
// a restart and another direction.
TEST(AnimationRun, SteadyNewFramesMatchTheFullStep) {
    constexpr int16_t kActRestoreAnimation = 20, kActRestoreFrame = 41;
    AnimatedGame g;
    const int16_t a = g.spotImage(10, 6, 5, 3), a2 = g.spotImage(10, 6, 5, 3);
    const int16_t a3 = g.spotImage(10, 6, 5, 3), b = g.spotImage(30, 20, 15, 18);
    const int16_t c = g.spotImage(10, 6, 4, 3), d = g.spotImage(12, 40, 0, 39);
    const objw::AnimDirRecord looping{.minSpeed = 50,
                                      .maxSpeed = 50,
                                      .repeat = 9,
                                      .repeatFrame = 1,
                                      .frames = {a, a2, a3, b, a2, c, a}};
    const objw::AnimDirRecord jumping{.minSpeed = 250, .maxSpeed = 250, .frames = {a, d, a2, b}};
    const objw::AnimDirRecord endless{.minSpeed = 100, .maxSpeed = 100, .frames = {a2, a3, a}};
    g.addSpinner(
        objw::animationBlock(1, {{0, objw::AnimRecord{{0, looping}, {8, jumping}, {16, endless}}}}),
        {}, 2, {kActRestoreAnimation, kActRestoreFrame});
    RunHarness h(g.game.build());
    ASSERT_TRUE(h.loaded);
    ASSERT_TRUE(h.start());
    h.tick();  // the sprites are made
    CObject* full = h.object(0);
    CObject* steady = h.object(1);
    ASSERT_TRUE(full && steady && full->roa && steady->roa);
    ASSERT_TRUE(full->roc->rcSprite && steady->roc->rcSprite);
    auto state = [](const CObject& ho) {
        const CRAni& r = *ho.roa;
        const CRect box = ho.imageRect();
        const CSprite& s = *ho.roc->rcSprite;
        return std::vector<int64_t>{
            r.raAnimFrame,    r.raAnimCounter,   r.raAnimRepeat,      r.raAnimNumberOfFrame,
            ho.roc->rcImage,  ho.hoImgWidth,     ho.hoImgHeight,      ho.hoImgXSpot,
            ho.hoImgYSpot,    box.left - ho.hoX, box.bottom - ho.hoY, s.sprImg,
            s.sprX1 - s.sprX, s.sprY1 - s.sprY,  s.sprX2 - s.sprX,    s.sprY2 - s.sprY};
    };
    auto change = [&](const std::function<void(CObject&)>& what) {
        for (CObject* ho : {full, steady}) {
            what(*ho);
            ho->wake();
        }
    };
    std::set<int16_t> steadyImages;
    int steadyTicks = 0;
    for (int t = 0; t < 600; ++t) {
        switch (t % 100) {
            case 15:
                change([](CObject& o) { o.setScale(2.0f, 1.0f, false); });
                break;
            case 25:
                change([](CObject& o) { o.setScale(1.0f, 1.0f, false); });
                break;
            case 35:
                change([](CObject& o) { o.setAngle(90.0f, false); });
                break;
            case 40:
                change([](CObject& o) { o.setAngle(0.0f, false); });
                break;
            case 50:
                change([](CObject& o) { o.setWidth(99); });
                break;
            case 55:
                change([d](CObject& o) { o.roc->rcImage = d; });
                break;
            case 60:
                change([](CObject& o) { o.roa->raAnimStopped = true; });
                break;
            case 64:
                change([](CObject& o) { o.roa->raAnimStopped = false; });
                break;
            case 70:
                change([t](CObject& o) { o.roc->rcDir = 8 * (t / 100 % 3); });
                break;
            case 85:
                change([](CObject& o) { o.roa->init_Animation(CRAni::ANIM_WALKING); });
                break;
            default:
                break;
        }
        // Only while a sequence plays: an object at rest is not handled, and the checked build
        // would see the cleared cache as a change.
        if (full->roa->raAnimNumberOfFrame != 0) full->roa->raSteady = CRAni::Steady::None;
        if (steady->roa->raSteady == CRAni::Steady::Plain) {
            ++steadyTicks;
            steadyImages.insert(steady->roc->rcImage);
        }
        h.tick();
        ASSERT_EQ(state(*steady), state(*full)) << "tick " << t;
    }
    EXPECT_GT(steadyTicks, 300);
    EXPECT_EQ(steadyImages, (std::set<int16_t>{a, a2, a3, b, c, d}));
}

// The object keeps the size and hot spot of the image it shows, and the bank answers from its
// table by handle: after whatever changes the image or the way it is shown, both hold what the
// image filed under the handle says at the object's angle and scale now.
TEST(AnimationRun, ImageInfoFollowsEveryChange) {
    AnimatedGame g;
    const int16_t a = g.spotImage(10, 6, 5, 3), b = g.spotImage(30, 20, 15, 18);
    const int16_t c = g.spotImage(12, 40, 0, 39), d = g.spotImage(7, 9, 6, 1);
    const objw::AnimDirRecord right{.minSpeed = 50, .maxSpeed = 50, .frames = {a, b}};
    const objw::AnimDirRecord up{.minSpeed = 100, .maxSpeed = 100, .frames = {d, c, a}};
    const objw::AnimDirRecord walk{.minSpeed = 100, .maxSpeed = 100, .frames = {c, d}};
    g.addSpinner(objw::animationBlock(
        2, {{0, objw::AnimRecord{{0, right}, {8, up}}}, {1, objw::AnimRecord{{0, walk}}}}));
    RunHarness h(g.game.build());
    ASSERT_TRUE(h.loaded);
    ASSERT_TRUE(h.start());
    CObject* ho = h.object(0);
    ASSERT_TRUE(ho && ho->roa && ho->roc);
    CImageBank& bank = *h.app.imageBank;
    std::set<int16_t> shown;
    // What the image says, found the old way (the handle's slot, then the image there).
    auto expectInfo = [&](const std::string& when, bool ofTheRecord = true) {
        const CRCom& rc = *ho->roc;
        const CImage* image = bank.getImageFromIndex(bank.indexOfHandle(rc.rcImage));
        ASSERT_NE(image, nullptr) << when;
        shown.insert(rc.rcImage);
        const bool plain = rc.rcAngle == 0.0f && rc.rcScaleX == 1.0f && rc.rcScaleY == 1.0f;
        const ImageInfo e =
            plain ? ImageInfo{true, static_cast<int16_t>(image->width),
                              static_cast<int16_t>(image->height), image->xSpot, image->ySpot}
                  : bank.getImageInfoEx(rc.rcImage, rc.rcAngle, rc.rcScaleX, rc.rcScaleY);
        EXPECT_TRUE(ho->hoImgWidth == e.width && ho->hoImgHeight == e.height &&
                    ho->hoImgXSpot == e.xSpot && ho->hoImgYSpot == e.ySpot)
            << when << ": image " << rc.rcImage << " kept as " << ho->hoImgWidth << " x "
            << ho->hoImgHeight << " at " << ho->hoImgXSpot << "," << ho->hoImgYSpot << ", is "
            << e.width << " x " << e.height << " at " << e.xSpot << "," << e.ySpot;
        const CRect box = ho->imageRect();
        EXPECT_TRUE(box.left == ho->hoX - e.xSpot && box.top == ho->hoY - e.ySpot &&
                    box.right == box.left + e.width && box.bottom == box.top + e.height)
            << when;
        const CRAni& ra = *ho->roa;
        if (ofTheRecord && ra.raAnimDirOffset) {
            EXPECT_EQ(rc.rcImage, ra.raAnimDirOffset->adFrames.at(ra.raAnimFrame)) << when;
        }
    };
    struct Step {
        const char* what;
        std::function<void(CObject&)> change;
    };
    const Step steps[] = {
        {"the start", [](CObject&) {}},
        {"another direction", [](CObject& o) { o.roc->rcDir = 8; }},
        {"a forced direction", [](CObject& o) { o.roa->animDir_Force(0); }},
        {"a forced animation", [](CObject& o) { o.roa->animation_Force(1); }},
        {"a forced frame", [](CObject& o) { o.roa->animFrame_Force(1); }},
        {"a scale", [](CObject& o) { o.setScale(2.0f, 0.5f, false); }},
        {"an angle", [](CObject& o) { o.setAngle(30.0f, false); }},
        {"the frame restored", [](CObject& o) { o.roa->animFrame_Restore(); }},
        {"the animation restored", [](CObject& o) { o.roa->animation_Restore(); }},
        {"speed 0", [](CObject& o) { o.roa->animSpeed_Force(0); }},
        {"the direction restored", [](CObject& o) { o.roa->animDir_Restore(); }},
        {"natural scale and angle",
         [](CObject& o) {
             o.setScale(1.0f, 1.0f, false);
             o.setAngle(0.0f, false);
         }},
        {"the speed restored", [](CObject& o) { o.roa->animSpeed_Restore(); }},
    };
    for (const Step& step : steps) {
        step.change(*ho);
        expectInfo(std::string(step.what) + ", at once");
        for (int t = 1; t <= 3; ++t) {
            h.tick();
            expectInfo(std::string(step.what) + ", tick " + std::to_string(t));
        }
    }
    EXPECT_EQ(shown, (std::set<int16_t>{a, b, c, d}));
    // The image under the handle the object shows is replaced by one of other spots.
    CImage first(5, 7), second(9, 3);
    const int16_t added = bank.addImage(first, 1, 2, 3, 4, 1);
    ASSERT_GE(added, 0);
    ho->roc->rcImage = added;
    ho->updateImageInfo();
    expectInfo("a run-time image", false);
    bank.delImage(added);
    ASSERT_EQ(bank.addImage(second, 8, 1, 0, 2, 1), added);
    ho->updateImageInfo();
    expectInfo("the run-time image replaced", false);
    EXPECT_EQ(ho->hoImgWidth, 9);
    EXPECT_EQ(ho->hoImgXSpot, 8);
}

// A ball's step takes its animation's counting step inline while the counter stays within the
// frame shown. Two balls of one definition, one made to take the full step every tick, keep the
// same frames, images, boxes, step-start boxes and sprites over frames of other boxes, and
// changes from outside: another speed, a stop, another direction, an angle, a scale, another
// image and a restart.
TEST(AnimationRun, BallStepsMatchTheFullStep) {
    AnimatedGame g;
    const int16_t a = g.spotImage(10, 6, 5, 3), b = g.spotImage(30, 20, 15, 18);
    const int16_t c = g.spotImage(10, 6, 4, 3), d = g.spotImage(12, 40, 0, 39);
    const objw::MovementRecord ball = rightwardBall();
    const int16_t oi = g.game.addMover("Ball", {a, a, b, c, a, d}, {ball});
    GameFrame f;
    f.place(oi, 200, 100).place(oi, 200, 300);
    g.game.addFrame(f);
    RunHarness h(g.game.build());
    ASSERT_TRUE(h.loaded);
    ASSERT_TRUE(h.start());
    h.tick();
    CObject* full = h.object(0);
    CObject* steady = h.object(1);
    ASSERT_TRUE(full && steady && full->roa && steady->roa && full->rom && steady->rom);
    ASSERT_TRUE(full->roc->rcSprite && steady->roc->rcSprite);
    auto state = [](const CObject& ho) {
        const CRAni& r = *ho.roa;
        const CRCom& rc = *ho.roc;
        const CSprite& s = *ho.roc->rcSprite;
        return std::vector<int64_t>{r.raAnimFrame,
                                    r.raAnimCounter,
                                    rc.rcImage,
                                    rc.rcOldImage,
                                    ho.hoX,
                                    ho.hoImgWidth,
                                    ho.hoImgHeight,
                                    ho.hoImgXSpot,
                                    ho.hoImgYSpot,
                                    rc.rcOldX - ho.hoX,
                                    rc.rcOldY - ho.hoY,
                                    rc.rcOldX1 - ho.hoX,
                                    rc.rcOldY1 - ho.hoY,
                                    rc.rcOldX2 - ho.hoX,
                                    rc.rcOldY2 - ho.hoY,
                                    s.sprImg,
                                    s.sprX1 - s.sprX,
                                    s.sprY1 - s.sprY,
                                    s.sprX2 - s.sprX,
                                    s.sprY2 - s.sprY};
    };
    struct Change {
        int tick;
        std::function<void(CObject&)> what;
    };
    const std::vector<Change> changes = {
        {10, [](CObject& o) { o.rom->rmMovement->setSpeed(45); }},
        {20, [](CObject& o) { o.rom->rmMovement->setSpeed(20); }},
        {30, [](CObject& o) { o.roa->raAnimStopped = true; }},
        {34, [](CObject& o) { o.roa->raAnimStopped = false; }},
        {45, [](CObject& o) { o.roc->rcDir = 16; }},
        {55, [](CObject& o) { o.setAngle(90.0f, false); }},
        {60, [](CObject& o) { o.setAngle(0.0f, false); }},
        {65, [](CObject& o) { o.setScale(2.0f, 1.0f, false); }},
        {70, [](CObject& o) { o.setScale(1.0f, 1.0f, false); }},
        {75, [d](CObject& o) { o.roc->rcImage = d; }},
        {85, [](CObject& o) { o.roa->init_Animation(CRAni::ANIM_WALKING); }},
        {95, [](CObject& o) { o.roc->rcDir = 0; }},
    };
    int steadyTicks = 0;
    for (int t = 0; t < 400; ++t) {
        for (const Change& change : changes) {
            if (t % 100 != change.tick) continue;
            for (CObject* ho : {full, steady}) {
                change.what(*ho);
                ho->wake();
            }
        }
        full->roa->raSteady = CRAni::Steady::None;
        if (steady->roa->raSteady == CRAni::Steady::Plain) ++steadyTicks;
        h.tick();
        ASSERT_EQ(state(*steady), state(*full)) << "tick " << t;
    }
    EXPECT_GT(steadyTicks, 200);
}

// A ball's animation that ends its sequence raises the animation-over event within the ball's
// step, before the ball moves: the event's stop takes effect in that very step, which moves the
// ball no more, where every step before moved it on.
TEST(AnimationRun, BallStoppedByItsAnimationsEndStaysInThatStep) {
    constexpr int16_t kActStop = 4;
    AnimatedGame g;
    const int16_t a = g.spotImage(10, 6, 5, 3), b = g.spotImage(30, 20, 15, 18);
    const objw::MovementRecord ball = rightwardBall();
    objw::ObjectCommonRecord oc;
    oc.oeFlags = kOESpriteAnimations | 0x0110;  // and movements, values
    oc.flags2 = kVisibleAtStart;
    oc.values = objw::valuesRecord({0, 0, 0}, std::nullopt);
    oc.movements = objw::movementBlock({ball});
    const objw::AnimDirRecord once{
        .minSpeed = 50, .maxSpeed = 50, .repeat = 1, .frames = {a, b, a}};
    oc.animations = objw::animationBlock(
        2, {{0, objw::AnimRecord{{0, once}}}, {CRAni::ANIM_WALKING, objw::AnimRecord{{0, once}}}});
    objw::ObjectInfoRecord oi;
    oi.type = 2;
    oi.name = "Ball";
    oi.definition = objw::objectCommon(oc);
    const int16_t handle = g.game.addObject(std::move(oi));
    GameFrame f;
    f.place(handle, 100, 100);
    setFrameProgram(
        f,
        {eventGroup({condition(2, -2, {shortParam(kCodeAnimation, CRAni::ANIM_WALKING)}, handle)},
                    {action(2, kActStop, {}, handle)})});
    g.game.addFrame(f);
    RunHarness h(g.game.build());
    ASSERT_TRUE(h.loaded);
    ASSERT_TRUE(h.start());
    CEventProgram& ev = h.events();
    CObject* ho = h.object(0);
    ASSERT_TRUE(ho && ho->roa && ho->rom);
    int raisedAt = -1;
    for (int t = 0; t < 40 && raisedAt < 0; ++t) {
        const int32_t x = ho->hoX;
        ev.rhCurCode = 0;
        h.tick();
        if (static_cast<uint32_t>(ev.rhCurCode) == kAnimationOverCode) {
            raisedAt = t;
            EXPECT_EQ(ho->hoX, x) << "tick " << t;
            EXPECT_EQ(ho->roc->rcSpeed, 0) << "tick " << t;
        } else {
            EXPECT_GT(ho->hoX, x) << "tick " << t;
        }
    }
    EXPECT_GT(raisedAt, 1);
}

// A ball's step marks its object changed (its animation's step first, then the movement's), and
// its sprite part turns the change into the sprite's updates within the same handling. A mark
// already on when the step begins, filed for the changed pass by a change from outside, and a
// ball whose animation does not mark it, end the same way: the sprite at the new place, the
// mark off, the slot out of the changed pass and awake.
TEST(AnimationRun, BallStepsTurnTheirMarkIntoTheSpriteWhateverMarkedItBefore) {
    AnimatedGame g;
    const int16_t a = g.spotImage(10, 6, 5, 3), b = g.spotImage(30, 20, 15, 18);
    const objw::MovementRecord ball = rightwardBall();
    const int16_t oi = g.game.addMover("Ball", {a, b, a, b}, {ball});
    GameFrame f;
    f.place(oi, 100, 100).place(oi, 100, 200);
    g.game.addFrame(f);
    RunHarness h(g.game.build());
    ASSERT_TRUE(h.start());
    h.tick();
    CObject* plain = h.object(1);
    ASSERT_TRUE(plain && plain->roa && h.object(0)->roc->rcSprite);
    plain->roa.reset();  // no animation step marks this one
    const CObjectMarks& marks = h.run().rhObjectMarks;
    for (int t = 0; t < 24; ++t) {
        const bool markedBefore = t % 3 == 0;
        for (int n = 0; n < 2; ++n) {
            if (markedBefore) h.object(n)->roc->rcChanged = true;
        }
        const int32_t x0 = h.object(0)->hoX, x1 = h.object(1)->hoX;
        h.tick();
        for (int n = 0; n < 2; ++n) {
            const CObject& ho = *h.object(n);
            const CSprite& s = *ho.roc->rcSprite;
            EXPECT_GT(ho.hoX, n == 0 ? x0 : x1) << "tick " << t << ", object " << n;
            EXPECT_EQ(s.sprX, ho.hoX) << "tick " << t << ", object " << n;
            EXPECT_EQ(s.sprX1, ho.hoX - ho.hoImgXSpot) << "tick " << t << ", object " << n;
            EXPECT_EQ(s.sprImg, ho.roc->rcImage) << "tick " << t << ", object " << n;
            EXPECT_FALSE(ho.roc->rcChanged) << "tick " << t << ", object " << n;
            EXPECT_FALSE(marks.changed.contains(n)) << "tick " << t << ", object " << n;
            EXPECT_TRUE(marks.awake.contains(n)) << "tick " << t << ", object " << n;
        }
    }
}

}  // namespace
