// The platform movement in an open frame: falling, walking speeds, ladders, jumps and riding.

#include <gtest/gtest.h>

#include "MoveKindFixture.h"
#include "graphics/CSprite.h"
#include "movements/CMovePlatform.h"

namespace {

using mvfix::MoveGame;

constexpr int UP = 1, DOWN = 2, LEFT = 4, RIGHT = 8, FIRE1 = 16, FIRE2 = 32;

// Maximum speed 20, acceleration 10 (48), deceleration 10 (48), gravity 10 (320 per tick),
// jump strength 8.
objw::MovementRecord platform(int16_t jumpControl) {
    return mvfix::movement(9, objw::shortFields({20, 10, 10, jumpControl, 10, 8}));
}

MoveGame platformGame(int16_t jumpControl = 2) {
    return MoveGame({{1, platform(jumpControl)}}, {{1, 100, 100}});
}

TEST(PlatformMove, FallsUnderGravityUpToTheCap) {
    MoveGame g = platformGame();
    ASSERT_TRUE(g.started);
    auto& mv = g.movement<CMovePlatform>();
    g.tick();
    EXPECT_EQ(mv.MP_Type, CMovePlatform::MPTYPE_FALL);  // nothing within 10 pixels below
    EXPECT_EQ(mv.MP_YSpeed, 0);
    for (int t = 1; t <= 5; ++t) {
        g.tick();
        EXPECT_EQ(mv.MP_YSpeed, 320 * t);
    }
    EXPECT_EQ(g.object().roc->rcDir, 24);
    EXPECT_EQ(g.object().roc->rcAnim, 8);
    for (int t = 0; t < 250; ++t) g.tick();
    EXPECT_EQ(mv.MP_YSpeed, 64000);
    EXPECT_EQ(g.object().roc->rcSpeed, 250);
}

TEST(PlatformMove, HorizontalSpeedAcceleratesTurnsRoundAndSlowsDown) {
    MoveGame g = platformGame();
    ASSERT_TRUE(g.started);
    // A ladder zone under the feet keeps the object walking without ground.
    g.harness.run().y_Ladder_Add(0, 0, 0, 640, 480);
    auto& mv = g.movement<CMovePlatform>();
    struct Step {
        int joystick;
        int32_t xSpeed;
        int32_t dir;
    };
    const Step steps[] = {
        {RIGHT, 48, 0},  {RIGHT, 96, 0}, {LEFT, -48, 16},  // turned round less the deceleration
        {LEFT, -96, 16}, {0, -48, 16},   {0, 0, 16},      {0, 0, 16},
    };
    int i = 0;
    for (const Step& s : steps) {
        g.tick(s.joystick);
        EXPECT_EQ(mv.MP_XSpeed, s.xSpeed) << "step " << i;
        EXPECT_EQ(g.object().roc->rcDir, s.dir) << "step " << i;
        ++i;
    }
    // Held, the speed stays at the maximum: the internal speed is cut back to it once it
    // exceeds it by a whole unit.
    for (int t = 0; t < 200; ++t) {
        g.tick(RIGHT);
        if (t < 120) continue;
        EXPECT_EQ(g.object().roc->rcSpeed, 20);
        EXPECT_GE(mv.MP_XSpeed, 20 * 256);
        EXPECT_LT(mv.MP_XSpeed, 21 * 256);
    }
}

TEST(PlatformMove, AxisSpeedRule) {
    struct Case {
        int32_t v;
        bool negative, positive;
        int32_t expected;
    };
    // acc 48, dec 20, max 2 (512).
    const Case cases[] = {
        {0, false, false, 0},
        {0, false, true, 48},
        {0, true, false, -48},
        {760, false, true, 512},
        {-760, true, false, -512},
        {500, false, true, 548},
        {100, false, false, 80},
        {10, false, false, 0},
        {-100, false, false, -80},
        {-10, false, false, 0},
        // The opposite direction turns the speed round, then applies its own rule.
        {-100, false, true, 128},
        {100, true, false, -80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMovePlatform::axisSpeed(c.v, c.negative, c.positive, 48, 20, 2), c.expected)
            << c.v << " " << c.negative << c.positive;
}

TEST(PlatformMove, MovingDirectionOfTheTwoSpeeds) {
    const struct {
        int32_t vx, vy, dir;
    } cases[] = {{0, 0, 0},      {-5, 0, 16},      {0, 300, 24}, {0, -300, 8},
                 {256, 256, 28}, {-256, -256, 12}, {2600, 1, 0}, {-256, 256, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(CMovePlatform::movingDir(c.vx, c.vy), c.dir) << c.vx << ", " << c.vy;
}

TEST(PlatformMove, FallingOntoALadderCatchesItAndClimbingStopsAtTheTop) {
    MoveGame g = platformGame();
    ASSERT_TRUE(g.started);
    CRun& run = g.harness.run();
    run.y_Ladder_Add(0, 90, 140, 110, 400);
    auto& mv = g.movement<CMovePlatform>();
    for (int t = 0; t < 60 && mv.MP_Type != CMovePlatform::MPTYPE_CLIMB; ++t) g.tick();
    ASSERT_EQ(mv.MP_Type, CMovePlatform::MPTYPE_CLIMB);
    EXPECT_GE(g.object().hoY, 140);
    EXPECT_EQ(mv.MP_YSpeed, 0);
    EXPECT_EQ(g.object().roc->rcDir, 8);

    // Held still on the ladder it stays; up climbs to the ladder's top and stops there.
    const int32_t y = g.object().hoY;
    g.tick();
    EXPECT_EQ(g.object().hoY, y);
    for (int t = 0; t < 200; ++t) g.tick(UP);
    EXPECT_EQ(g.object().hoY, 140);
    EXPECT_EQ(mv.MP_Type, CMovePlatform::MPTYPE_CLIMB);
    EXPECT_EQ(g.object().roc->rcAnim, 9);
    // Left or right leaves the ladder.
    g.tick(RIGHT);
    EXPECT_EQ(mv.MP_Type, CMovePlatform::MPTYPE_WALK);
}

TEST(PlatformMove, JumpControlsFromALadder) {
    struct Case {
        int16_t control;
        int joystick;
        bool jumps;
    };
    const Case cases[] = {
        {1, UP, false},
        {1, UP | RIGHT, true},
        {1, UP | LEFT, true},
        {2, FIRE1, true},
        {2, FIRE2, false},
        {3, FIRE2, true},
        {0, FIRE1 | UP | RIGHT, false},
        {4, UP | RIGHT, true},  // above 3: control 1
        {-1, FIRE1 | FIRE2 | UP | LEFT, false},
    };
    for (const Case& c : cases) {
        MoveGame g = platformGame(c.control);
        ASSERT_TRUE(g.started);
        g.harness.run().y_Ladder_Add(0, 0, 0, 640, 480);
        auto& mv = g.movement<CMovePlatform>();
        mv.MP_Type = CMovePlatform::MPTYPE_CLIMB;
        g.tick(c.joystick);
        EXPECT_EQ(mv.MP_Type == CMovePlatform::MPTYPE_JUMP, c.jumps)
            << "control " << c.control << " bits " << c.joystick;
        if (c.jumps) {
            EXPECT_EQ(mv.MP_YSpeed, -8 * 256);
        }
    }
}

TEST(PlatformMove, JumpRisesThenFalls) {
    MoveGame g = platformGame(2);
    ASSERT_TRUE(g.started);
    g.harness.run().y_Ladder_Add(0, 90, 95, 110, 105);
    auto& mv = g.movement<CMovePlatform>();
    mv.MP_Type = CMovePlatform::MPTYPE_CLIMB;
    g.tick(FIRE1);
    ASSERT_EQ(mv.MP_Type, CMovePlatform::MPTYPE_JUMP);
    int risingTicks = 0;
    while (mv.MP_Type == CMovePlatform::MPTYPE_JUMP && risingTicks < 20) {
        g.tick();
        ++risingTicks;
    }
    // -2048 + 320 per tick: no longer negative after 7 ticks.
    EXPECT_EQ(risingTicks, 7);
    EXPECT_EQ(mv.MP_Type, CMovePlatform::MPTYPE_FALL);
    EXPECT_LT(g.object().hoY, 100);
}

// A platform object standing (on a ladder zone, so that it does not fall) on a ball that runs
// right at 8 pixels per tick.
class Riding : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(g.started);
        g.harness.run().y_Ladder_Add(0, 0, 90, 640, 110);
        setBox(rider, 16, 16, 8, 16);   // feet on y = 100
        setBox(carrier, 32, 8, 16, 0);  // top on y = 100
        // The carrier's object info in the rider's collision list, as a collision event
        // between the two would put it.
        rider.hoOiList->oilColList = {2, static_cast<int16_t>(carrier.hoOiList->oilIndex), -1, -1};
        // Both test each other by their boxes, as a collision event between the two would
        // have them do: the objects have no images for masks.
        for (CObject* ho : {&rider, &carrier}) {
            ASSERT_NE(ho->roc->rcSprite, nullptr);
            ho->roc->rcSprite->sprFlags |= CSprite::SPR_COLLIDES | CSprite::SPR_BOXCOL;
        }
        ASSERT_EQ(g.harness.run()
                      .objectAllCol_IXY(&rider, -1, 0, 1, 1, rider.hoX, rider.hoY + 1,
                                        &rider.hoOiList->oilColList)
                      .size(),
                  1u);
    }
    static void setBox(CObject& ho, int32_t w, int32_t h, int32_t xSpot, int32_t ySpot) {
        ho.hoImgWidth = w;
        ho.hoImgHeight = h;
        ho.hoImgXSpot = xSpot;
        ho.hoImgYSpot = ySpot;
    }

    MoveGame g{{{1, platform(2)}, {2, mvfix::movement(4, objw::shortFields({64, 0, 0, 0, 0}))}},
               {{1, 100, 100}, {2, 100, 100}}};
    CObject& rider = g.object(0);
    CObject& carrier = g.object(1);
    CMovePlatform& mv = g.movement<CMovePlatform>(0);
};

TEST_F(Riding, CarriesTheObjectWithTheOneUnderItsFeet) {
    g.tick();
    EXPECT_EQ(mv.MP_ObjectUnder, carrier.fixedValue());
    EXPECT_EQ(rider.hoX, 100);  // recorded, not moved
    for (int t = 0; t < 3; ++t) {
        const int32_t before = carrier.hoX;
        g.tick();
        EXPECT_EQ(rider.hoX, before) << "tick " << t;  // follows the carrier's last move
        EXPECT_EQ(rider.hoY, 100);
    }
}

TEST_F(Riding, RiddenObjectIsLookedUpByCreationNotBySlot) {
    // The ridden object as another object once held the carrier's slot, seen far away: a
    // lookup by slot alone would move the rider by the distance from there.
    mv.MP_ObjectUnder =
        static_cast<int32_t>(static_cast<uint32_t>(carrier.hoCreationId + 1) << 16) |
        carrier.hoNumber;
    mv.MP_XObjectUnder = -500;
    mv.MP_YObjectUnder = -500;
    g.tick();
    EXPECT_EQ(rider.hoX, 100);
    EXPECT_EQ(rider.hoY, 100);
    EXPECT_EQ(mv.MP_ObjectUnder, carrier.fixedValue());
}

TEST(PlatformMove, SetDirKeepsDirectionsOnTheCircle) {
    MoveGame g = platformGame();
    ASSERT_TRUE(g.started);
    auto& mv = g.movement<CMovePlatform>();
    g.object().roc->rcSpeed = 10;
    for (const auto& [given, dir] : {std::pair{40, 8}, {-8, 24}, {16, 16}}) {
        mv.setDir(given);
        EXPECT_EQ(g.object().roc->rcDir, dir) << given;
        EXPECT_EQ(mv.MP_XSpeed, 10 * CMove::cosinus32[static_cast<size_t>(dir)]) << given;
    }
}

}  // namespace
