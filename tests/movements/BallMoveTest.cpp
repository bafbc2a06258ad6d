// The ball movement: the bounce table, the straight-line protection, stop and start, and
// slowing down.

#include <gtest/gtest.h>

#include <string>

#include "MoveKindFixture.h"
#include "movements/CMoveBall.h"
#include "run/CObjInfo.h"
#include "run/CRun.h"

namespace {

using mvfix::MoveGame;

constexpr int32_t TL = CMoveBall::CORNER_TOPLEFT, TR = CMoveBall::CORNER_TOPRIGHT,
                  BR = CMoveBall::CORNER_BOTTOMRIGHT, BL = CMoveBall::CORNER_BOTTOMLEFT;

TEST(BallBounce, TableByBlockedCornersAndOldDirection) {
    struct Case {
        const char* name;
        int32_t corners, dir, angles, expected;
    };
    const Case cases[] = {
        {"wall on the right", TR | BR, 0, 0, 16},
        {"ceiling, going up-right", TL | TR, 4, 0, 28},
        {"ceiling, 16 directions", TL | TR, 2, 1, 30},
        {"top-right corner only, going up-left", TR, 12, 2, 12},
        {"floor, going down-left", BL | BR, 20, 0, 12},
        {"wall on the left, going left", TL | BL, 16, 0, 0},
        {"entry masked to 8 directions", TL, 5, 0, 0},  // entry 3
        {"opposite corners keep the direction", TL | BR, 9, 2, 9},
        {"all corners keep the direction", TL | TR | BR | BL, 23, 2, 23},
        {"row 11 entry 22", TL | TR | BL, 22, 2, 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMoveBall::bounceDirection(c.corners, c.dir) & CMoveBall::bounceMask(c.angles),
                  c.expected)
            << c.name;
}

TEST(BallBounce, RowsWithoutATurnGiveTheOldDirectionBack) {
    for (int32_t row : {0, 5, 10, 15})
        for (int32_t d = 0; d < 32; ++d) EXPECT_EQ(CMoveBall::bounceDirection(row, d), d);
}

// speed, randomness, angles, security, deceleration
MoveGame ballGame(int16_t speed, int16_t security, int16_t decelerate = 0, int32_t dir = 0) {
    return MoveGame(
        {{1, mvfix::movement(4, objw::shortFields({speed, 0, 0, security, decelerate}), dir)}},
        {{1, 320, 240}});
}

TEST(BallBounce, StraightBouncesAreTurnedAfterTheSecurityCount) {
    struct Case {
        int16_t security;
        int turnedAt;  // bounce that turns the ball, 0 for never
    };
    const Case cases[] = {{60, 6}, {100, 1}, {92, 2}, {0, 0}, {4, 0}};
    for (const Case& c : cases) {
        MoveGame g = ballGame(10, c.security);
        ASSERT_TRUE(g.started);
        auto& mv = g.movement<CMoveBall>();
        CRun& run = g.harness.run();
        int turnedAt = 0;
        for (int b = 1; b <= 20 && turnedAt == 0; ++b) {
            ++run.rhLoopCount;
            g.object().roc->rcDir = 0;  // a horizontal bounce in an open frame keeps going right
            mv.bounce();
            if (g.object().roc->rcDir != 0) {
                turnedAt = b;
                EXPECT_TRUE(g.object().roc->rcDir == 4 || g.object().roc->rcDir == 28)
                    << g.object().roc->rcDir;
            }
        }
        EXPECT_EQ(turnedAt, c.turnedAt) << "security " << c.security;
    }
}

// A tick's step is cut into slices of at most 8 pixels, each handed to a collision pass.
TEST(BallMove, SlicesPerTickBySpeed) {
    struct Case {
        int16_t speed;
        uint32_t passes;
        int32_t pixels;  // moved right in the tick
    };
    const Case cases[] = {{0, 1, 0}, {64, 1, 8}, {65, 2, 8}, {250, 4, 31}};
    for (const Case& c : cases) {
        MoveGame g = ballGame(c.speed, 0);
        ASSERT_TRUE(g.started);
        g.tick();
        const CRun& run = g.harness.run();
        const uint32_t passes = run.rhCollisionPasses;
        const int32_t x = g.object().hoX;
        g.tick();
        EXPECT_EQ(run.rhCollisionPasses - passes, c.passes) << "speed " << c.speed;
        EXPECT_EQ(g.object().hoX - x, c.pixels) << "speed " << c.speed;
    }
}

// The moved-flag that an action sets outside the step (a stop, a bounce from an event) says
// nothing of the next step: it makes every slice and ends uninterrupted.
TEST(BallMove, MovedFlagSetBeforeTheStepDoesNotEndIt) {
    struct Case {
        int16_t speed;
        uint32_t passes;
        int32_t pixels;
    };
    const Case cases[] = {{16, 1, 2}, {65, 2, 8}, {250, 4, 31}};
    for (const Case& c : cases) {
        MoveGame g = ballGame(c.speed, 0);
        ASSERT_TRUE(g.started);
        g.tick();
        CRun& run = g.harness.run();
        const uint32_t passes = run.rhCollisionPasses;
        const int32_t x = g.object().hoX;
        g.object().rom->rmMoveFlag = true;
        run.rhVBLObjet = 1;
        g.tick();
        EXPECT_EQ(run.rhCollisionPasses - passes, c.passes) << "speed " << c.speed;
        EXPECT_EQ(g.object().hoX - x, c.pixels) << "speed " << c.speed;
        EXPECT_FALSE(g.object().rom->rmMoveFlag) << "speed " << c.speed;
        EXPECT_EQ(run.rhVBLObjet, 0) << "speed " << c.speed;
    }
}

// The flags a step leaves are the same whether it ran through in line or called out: still, in
// one slice or in several, with its collisions tested or not.
TEST(BallMove, StepLeavesTheSameFlagsWhateverItCalls) {
    struct Case {
        int16_t speed;
        bool tested;
    };
    const Case cases[] = {{0, false}, {0, true},    {16, false},
                          {16, true}, {250, false}, {250, true}};
    for (const Case& c : cases) {
        const std::string name =
            "speed " + std::to_string(c.speed) + (c.tested ? ", play area tested" : "");
        MoveGame g = ballGame(c.speed, 0);
        ASSERT_TRUE(g.started);
        CObject& ho = g.object();
        if (c.tested) ho.hoLimitFlags |= CObjInfo::LIMIT_PLAYAREA;
        g.tick();
        CRun& run = g.harness.run();
        CRMvt& rom = *ho.rom;
        // As a bounce, a play-area event and another object's step may have left them.
        rom.rmBouncing = true;
        rom.rmEventFlags = CRun::MVT_EVENT_LEFT;
        rom.rmStepMoved = c.speed == 0;
        run.gMoveChanged = true;
        run.rhVBLObjet = 5;
        const uint32_t passes = run.rhCollisionPasses;
        g.tick();
        EXPECT_GT(run.rhCollisionPasses, passes) << name;
        EXPECT_FALSE(rom.rmBouncing) << name;
        EXPECT_FALSE(rom.rmMoveFlag) << name;
        // The ball stays inside the play area (its saved start, never saved without an
        // animation, may lie outside it).
        EXPECT_EQ(rom.rmEventFlags & CRun::MVT_EVENT_LEFT, 0) << name;
        EXPECT_EQ(rom.rmStepMoved, c.speed != 0) << name;
        EXPECT_TRUE(rom.rmRetired.empty()) << name;
        EXPECT_FALSE(run.gMoveChanged) << name;
        // A still ball's step ends without the end of a move.
        EXPECT_EQ(run.rhVBLObjet, c.speed == 0 ? 1 : 0) << name;
    }
}

TEST(BallMove, StoppedBallIgnoresBounceAndReverseAndStartRestoresItsSpeed) {
    MoveGame g = ballGame(64, 0);
    ASSERT_TRUE(g.started);
    auto& mv = g.movement<CMoveBall>();
    g.tick();
    const int32_t x = g.object().hoX;
    g.tick();
    EXPECT_EQ(g.object().hoX, x + 8);  // speed 64: one slice of 8 pixels

    mv.stop();
    EXPECT_EQ(mv.rmStopSpeed, 64 | 0x8000);
    ++g.harness.run().rhLoopCount;
    mv.bounce();
    mv.reverse();
    EXPECT_EQ(g.object().roc->rcDir, 0);
    EXPECT_EQ(mv.MB_LastBounce, -1);
    g.tick();
    EXPECT_EQ(g.object().hoX, x + 8);

    mv.start();
    EXPECT_EQ(g.object().roc->rcSpeed, 64);
    mv.reverse();
    g.tick();
    EXPECT_EQ(g.object().hoX, x);
}

TEST(BallMove, DecelerationTenStopsASpeedFiftyBallAfter267Ticks) {
    MoveGame g = ballGame(50, 0, 10);
    ASSERT_TRUE(g.started);
    auto& mv = g.movement<CMoveBall>();
    for (int t = 1; t <= 268; ++t) {
        g.tick();
        if (t == 1) {
            EXPECT_EQ(mv.MB_Speed, 50 * 256 - 48);
        }
        if (t == 266) {
            EXPECT_EQ(mv.MB_Speed, 50 * 256 - 266 * 48);
        }
        if (t >= 267) {
            EXPECT_EQ(mv.MB_Speed, 0);
        }
    }
    const int32_t x = g.object().hoX;
    g.tick();
    EXPECT_EQ(g.object().hoX, x);
    EXPECT_EQ(g.object().roc->rcSpeed, 0);
}

}  // namespace
