// Eight-direction and race-car movements driven by scripted joystick bits.

#include <gtest/gtest.h>

#include "MoveKindFixture.h"
#include "movements/CMoveGeneric.h"
#include "movements/CMoveRace.h"

namespace {

using mvfix::MoveGame;
using mvfix::Mover;

constexpr int UP = 1, DOWN = 2, LEFT = 4, RIGHT = 8;
constexpr uint32_t ALL_DIRS = 0xFFFFFFFFu, MAIN_DIRS = 0x01010101u;

MoveGame genericGame(int16_t speed, int16_t acc, int16_t dec, uint32_t dirs) {
    return MoveGame({{1, mvfix::movement(3, objw::genericData(speed, acc, dec, 0, dirs))}},
                    {{1, 100, 240}});
}

TEST(EightDirections, AccelerationTenReachesFortyNineAtTick266AndStopsAtTheMaximum) {
    MoveGame g = genericGame(50, 10, 0, ALL_DIRS);
    ASSERT_TRUE(g.started);
    auto& mv = g.movement<CMoveGeneric>();
    int64_t travelled = 0;  // in 1/8 pixel per tick: the sum of the speeds
    for (int t = 1; t <= 268; ++t) {
        g.tick(RIGHT);
        travelled += g.object().roc->rcSpeed;
        if (t == 1) {
            EXPECT_EQ(mv.MG_Speed, 48);
        }
        if (t == 266) {
            EXPECT_EQ(mv.MG_Speed, 266 * 48);
            EXPECT_EQ(g.object().roc->rcSpeed, 49);
        }
        if (t >= 267) {
            EXPECT_EQ(mv.MG_Speed, 267 * 48) << "tick " << t;
            EXPECT_EQ(g.object().roc->rcSpeed, 50) << "tick " << t;
        }
    }
    EXPECT_EQ(g.object().roc->rcDir, 0);
    EXPECT_EQ(g.object().hoY, 240);
    // Each tick moves speed / 8 pixels; the fractions carry.
    EXPECT_EQ(g.object().hoX, 100 + travelled / 8);
}

TEST(EightDirections, DirectionsTheDefinitionForbidsDecelerate) {
    struct Case {
        const char* name;
        uint32_t dirs;
        int joystick;
        int32_t speedAfterRelease;  // MG_Speed after 10 ticks held then one with these bits
        int32_t dir;
    };
    // Ten ticks of right at acceleration 10 (480), then one tick of the bits under test with
    // deceleration 5 (10 per tick).
    const Case cases[] = {
        {"allowed diagonal", ALL_DIRS, UP | RIGHT, 528, 4},
        {"forbidden diagonal", MAIN_DIRS, UP | RIGHT, 470, 0},
        {"nothing held", ALL_DIRS, 0, 470, 0},
        {"opposite bits cancel", ALL_DIRS, LEFT | RIGHT, 470, 0},
    };
    for (const Case& c : cases) {
        MoveGame g = genericGame(50, 10, 5, c.dirs);
        ASSERT_TRUE(g.started);
        for (int t = 0; t < 10; ++t) g.tick(RIGHT);
        g.tick(c.joystick);
        EXPECT_EQ(g.movement<CMoveGeneric>().MG_Speed, c.speedAfterRelease) << c.name;
        EXPECT_EQ(g.object().roc->rcDir, c.dir) << c.name;
    }
}

TEST(EightDirections, NegativeDecelerationFromAnActionStillSlowsDown) {
    MoveGame g = genericGame(50, 10, 5, ALL_DIRS);
    ASSERT_TRUE(g.started);
    auto& mv = g.movement<CMoveGeneric>();
    for (int t = 0; t < 10; ++t) g.tick(RIGHT);
    mv.setDec(-20);  // an expression may give one: the slowest setting, 2 per tick
    g.tick();
    EXPECT_EQ(mv.MG_Speed, 480 - 2);
    // The backward slide of a bounce ends as well.
    ++g.harness.run().rhLoopCount;
    mv.bounce();
    for (int t = 0; t < 300 && mv.MG_Bounce != 0; ++t) g.tick();
    EXPECT_EQ(mv.MG_Bounce, 0);
    EXPECT_EQ(mv.MG_Speed, 0);
}

TEST(EightDirections, TwelfthBounceWithoutRestStopsAndOneBounceCountsPerTick) {
    MoveGame g = genericGame(50, 100, 0, ALL_DIRS);
    ASSERT_TRUE(g.started);
    g.tick(RIGHT);
    auto& mv = g.movement<CMoveGeneric>();
    CRun& run = g.harness.run();
    for (int i = 1; i <= 11; ++i) {
        ++run.rhLoopCount;
        mv.bounce();
        mv.bounce();  // the same tick: not counted
        EXPECT_EQ(mv.MG_Bounce, i);
        EXPECT_TRUE(g.object().rom->rmBouncing);
    }
    ++run.rhLoopCount;
    mv.bounce();
    EXPECT_EQ(mv.MG_Bounce, 0);
    EXPECT_EQ(mv.MG_Speed, 0);
}

MoveGame raceGame(int16_t acc, int16_t rot, int16_t angles, int16_t okReverse) {
    // Maximum speed 50, deceleration 10 (48 per tick).
    return MoveGame(
        {{1, mvfix::movement(2, objw::shortFields({50, acc, 10, rot, 0, angles, okReverse}))}},
        {{1, 320, 240}});
}

TEST(RaceCar, RotationStepsEverySecondTickFromTheThirdAndShowsEveryFourthStep) {
    MoveGame g = raceGame(10, 50, 1, 0);  // 8 directions
    ASSERT_TRUE(g.started);
    auto& mv = g.movement<CMoveRace>();
    // Left held: heading and direction after each tick.
    const int32_t heading[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
    const int32_t dir[] = {0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4};
    for (size_t t = 0; t < std::size(heading); ++t) {
        g.tick(LEFT);
        EXPECT_EQ(mv.MR_RotPos, heading[t]) << "tick " << t + 1;
        EXPECT_EQ(g.object().roc->rcDir, dir[t]) << "tick " << t + 1;
    }
    // Right turns back; the counter keeps its value while nothing is held.
    g.tick(0);
    EXPECT_EQ(mv.MR_RotPos, 5);
    g.tick(RIGHT);
    g.tick(RIGHT);
    EXPECT_EQ(mv.MR_RotPos, 4);
}

TEST(RaceCar, ThrottleBrakeReverseAndCoasting) {
    MoveGame g = raceGame(10, 0, 3, 1);
    ASSERT_TRUE(g.started);
    auto& mv = g.movement<CMoveRace>();
    CRMvt& rm = *g.object().rom;
    struct Step {
        int joystick;
        int32_t speed;  // MR_Speed after the tick
        int32_t reverse;
    };
    const Step steps[] = {
        {UP, 48, 0},   {UP, 96, 0},         {0, 96, 0},   {0, 96, 0},  // coasting keeps it
        {DOWN, 48, 0}, {DOWN, 0, 0},        {DOWN, 0, 0},              // held down: no switch
        {0, 0, 0},     {DOWN, 48, 1},                                  // fresh press: reverse
        {DOWN, 96, 1}, {UP | DOWN, 144, 1}, {UP, 96, 1},               // down wins backwards
    };
    int i = 0;
    for (const Step& s : steps) {
        g.tick(s.joystick);
        EXPECT_EQ(mv.MR_Speed, s.speed) << "step " << i;
        EXPECT_EQ(rm.rmReverse, s.reverse) << "step " << i;
        ++i;
    }
    // Driving backwards in direction 0 moves left.
    const int32_t x = g.object().hoX;
    for (int t = 0; t < 10; ++t) g.tick(DOWN);
    EXPECT_LT(g.object().hoX, x);
    // A bounce while reversing: forwards afterwards.
    ++g.harness.run().rhLoopCount;
    mv.bounce();
    EXPECT_EQ(rm.rmReverse, 0);
    EXPECT_EQ(mv.MR_Bounce, 2);
}

TEST(RaceCar, SetDirKeepsDirectionsOnTheCircle) {
    MoveGame g = raceGame(10, 0, 2, 0);  // 16 directions
    ASSERT_TRUE(g.started);
    auto& mv = g.movement<CMoveRace>();
    const struct {
        int32_t given, heading, dir;
    } cases[] = {{5, 5, 4}, {33, 1, 0}, {-1, 31, 30}, {-32, 0, 0}};
    for (const auto& c : cases) {
        mv.setDir(c.given);
        EXPECT_EQ(mv.MR_RotPos, c.heading) << c.given;
        EXPECT_EQ(g.object().roc->rcDir, c.dir) << c.given;
    }
}

}  // namespace
