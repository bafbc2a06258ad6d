/*
 * Pins the arithmetic that movements share: direction tables, setting conversions, the fixed-point
 * step and the search for a free place after a collision. The table and conversion tests call
 * static members directly. The others start a one-object game, write the run state they need
 * straight into it and call the movement themselves, without ticking the game, so each result
 * comes from that call alone.
 */
#include <cmath>

#include "MoveFixture.h"
#include "events/CEventProgram.h"

using namespace movefix;

namespace {

// One of 32 directions, 11.25 degrees.
constexpr double kStep = 3.14159265358979323846 / 16;

TEST(MoveTables, DirectionVectorsAreTruncatedCosinesAndSines) {
    for (size_t k = 0; k < 32; ++k) {
        EXPECT_EQ(CMove::cosinus32[k], static_cast<int32_t>(256 * std::cos(k * kStep))) << k;
        // The sine is negated because y grows downwards while directions turn counterclockwise. At
        // k = 4 both products are 181.02 in size, giving 181 and -181.
        EXPECT_EQ(CMove::sinus32[k], static_cast<int32_t>(-256 * std::sin(k * kStep))) << k;
    }
    for (size_t i = 0; i < 8; ++i) {
        // The thresholds lie halfway between two directions, as tangents times 256. For i = 0 that
        // is the tangent of 84.375 degrees, giving 2599 and direction 0; for i = 7 it is 5.625
        // degrees, giving 25 and direction 25.
        EXPECT_EQ(CMove::slopeDirs[i].threshold, std::lround(256 * std::tan((7.5 - i) * kStep)));
        EXPECT_EQ(CMove::slopeDirs[i].direction, static_cast<int32_t>((32 - i) % 32));
    }
}

TEST(MoveTables, JoystickBitsGiveDirectionsAndOppositesCancel) {
    struct Case {
        std::vector<int> bits;
        int dir;
    };
    // Bits 1, 2, 4 and 8 are up, down, left and right. 13 is up with left and right together,
    // which cancel and leave 8. The rows cover all 16 combinations.
    const Case cases[] = {{{0, 3, 12, 15}, -1}, {{1, 13}, 8}, {{2, 14}, 24},
                          {{4, 7}, 16},         {{5}, 12},    {{6}, 20},
                          {{8, 11}, 0},         {{9}, 4},     {{10}, 28}};
    for (const Case& c : cases)
        for (int bits : c.bits) EXPECT_EQ(CMove::joystickDirs[static_cast<size_t>(bits)], c.dir);
}

TEST(MoveBase, AcceleratorOfASetting) {
    // Settings below zero count as 0. From 100 on the value is the setting times 256, held at
    // INT32_MAX where the product would not fit. The value drops between 81 and 82, so a larger
    // setting does not always mean a larger value.
    const std::pair<int32_t, int32_t> cases[] = {
        {-1, 2},    {-100000, 2}, {0, 2},       {9, 24},          {81, 6544},
        {82, 4914}, {99, 25600},  {100, 25600}, {101, 101 * 256}, {INT32_MAX, INT32_MAX}};
    for (auto [setting, value] : cases) EXPECT_EQ(CMove::getAccelerator(setting), value) << setting;
}

TEST(MoveBase, DeltasTruncateTowardZero) {
    EXPECT_EQ(CMove::getDeltaX(100, 4), 70);
    // -100 x 181 / 256 is -70.7; a right shift would floor it to -71.
    EXPECT_EQ(CMove::getDeltaX(-100, 4), -70);
    EXPECT_EQ(CMove::getDeltaY(100, 4), -70);
    EXPECT_EQ(CMove::getDeltaY(10, 8), -10);
    EXPECT_EQ(CMove::getDeltaX(10, 40), CMove::getDeltaX(10, 8)) << "directions wrap at 32";
    EXPECT_EQ(CMove::dummy(), 2599);
}

TEST(MoveHolder, StartDirectionFromTheMask) {
    struct Case {
        int32_t dir;
        uint32_t mask;
        int32_t expected;
    };
    // A direction from 0 to 31 wins over the mask. Others, such as -1 or 40, fall back to the
    // number of the set bit, or to 0 for an empty mask.
    const Case cases[] = {{-1, 0, 0}, {-1, 1u << 31, 31}, {5, 0xFFFFFFFFu, 5}, {40, 1u << 3, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(CRMvt::dirAtStart(nullptr, c.mask, c.dir), c.expected) << c.dir;
}

// A step moves the 16.16 position: one slice up to 2048 units, then slices of 2048 and the
// rest, each followed by a collision pass; negative positions floor with a positive fraction,
// and a position past the 32-bit limits wraps to the other end.
TEST(MoveBase, StepMovesTheFixedPointPosition) {
    struct Case {
        int32_t speed, dir, x, y;
        int32_t toX, calcX, toY, calcY;
        uint32_t slices;
    };
    // A step covers speed x 32 units, and a unit adds the table's cosine or sine to the 16.16
    // position. For speed 64 in direction 0, 2048 x 256 = 524288, which is 8 x 65536.
    const Case cases[] = {
        {64, 0, 100, 100, 108, 0, 100, 0, 1},        // one slice of 2048: 8 pixels
        {65, 0, 100, 100, 108, 8192, 100, 0, 2},     // 2048 + 32
        {250, 16, 5, 100, -27, 49152, 100, 0, 4},    // 3 x 2048 + 1856 left, past 0: floors
        {8, 4, 100, 100, 100, 46336, 99, 19200, 1},  // 181 x 256 each way at 45 degrees
        {250, 24, 100, 3, 100, 0, 34, 16384, 4},     // down
        {64, 0, INT32_MAX - 2, 0, INT32_MIN + 5, 0, 0, 0, 1},
        {64, 16, INT32_MIN + 3, 0, INT32_MAX - 4, 0, 0, 0, 1},
        {16, 4, INT32_MAX, INT32_MIN, INT32_MIN, 27136, INT32_MAX - 1, 38400, 1},  // carries
        {250, 24, 0, INT32_MAX - 20, 0, 0, INT32_MIN + 10, 16384, 4},
    };
    for (const Case& c : cases) {
        MoverHarness h(std::vector<objw::MovementRecord>{{.type = 0}}, c.x, c.y);
        ASSERT_TRUE(h.started);
        h.ho->roc->rcChanged = false;
        const uint32_t passes = h.run().rhCollisionPasses;
        EXPECT_FALSE(h.movement().newMake_Move(c.speed, c.dir));
        EXPECT_EQ(h.run().rhCollisionPasses - passes, c.slices) << c.speed << " " << c.dir;
        EXPECT_EQ(h.ho->hoX, c.toX) << c.speed << " " << c.dir;
        EXPECT_EQ(h.ho->hoCalculX, c.calcX) << c.speed << " " << c.dir;
        EXPECT_EQ(h.ho->hoY, c.toY) << c.speed << " " << c.dir;
        EXPECT_EQ(h.ho->hoCalculY, c.calcY) << c.speed << " " << c.dir;
        EXPECT_TRUE(h.ho->roc->rcChanged);
        EXPECT_EQ(h.movement().rmCollisionCount, h.run().rh3CollisionCount);
    }
}

TEST(MoveBase, SpeedZeroLeavesTheObjectAlone) {
    MoverHarness h(std::vector<objw::MovementRecord>{{.type = 0}});
    ASSERT_TRUE(h.started);
    h.ho->roc->rcChanged = false;
    h.run().rhVBLObjet = 1;
    const uint16_t count = h.run().rh3CollisionCount;
    EXPECT_FALSE(h.movement().newMake_Move(0, 0));
    EXPECT_EQ(h.ho->hoX, 100);
    EXPECT_FALSE(h.ho->roc->rcChanged);
    EXPECT_EQ(h.run().rhVBLObjet, 1);
    // The collision count advances even without a move; the cast lets it wrap from 65535 to 0.
    EXPECT_EQ(h.run().rh3CollisionCount, static_cast<uint16_t>(count + 1));
}

TEST(MoveBase, TimedMovementsScaleTheDistance) {
    MoverHarness h(std::vector<objw::MovementRecord>{{.type = 0}});
    ASSERT_TRUE(h.started);
    h.run().rhFrame->leFlags |= 0x8000;
    // The coefficient scales the units: 2048 x 0.5 = 1024, or 4 pixels. The 1e300 row only checks
    // that the step returns and marks the object changed; its x is not compared.
    const std::pair<double, int32_t> cases[] = {{0.0, 100}, {0.5, 104}, {2.0, 116}, {1e300, 100}};
    for (auto [coef, x] : cases) {
        h.ho->hoX = 100;
        h.ho->hoCalculX = 0;
        h.run().rh4MvtTimerCoef = coef;
        h.ho->roc->rcChanged = false;
        h.movement().newMake_Move(64, coef > 1e10 ? 8 : 0);
        if (coef < 1e10) {
            EXPECT_EQ(h.ho->hoX, x) << coef;
        }
        EXPECT_TRUE(h.ho->roc->rcChanged) << coef;
    }
}

// The object is limited by the right side of a play area 5 pixels wide (so x > 5 is blocked).
struct ApproachCase {
    int16_t event;
    int32_t x, dir;
    int32_t toX, toY;
};

class Approach : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.started);
        h.run().rhLevelSx = 5;
        h.ho->hoOiList->oilLimitFlags = 0x02;
        h.ho->roc->rcOldX = 1;
        h.ho->roc->rcOldY = 1;
    }
    void place(int32_t x, int32_t dir, int16_t event) {
        h.ho->hoX = x;
        h.ho->hoY = 0;
        h.ho->roc->rcDir = dir;
        // The event goes in the upper 16 bits, where mv_Approach finds which case to handle. The
        // unsigned cast keeps the shift of a negative event well defined: -13 gives 0xFFF30002.
        h.events().rhCurCode = static_cast<int32_t>(static_cast<uint32_t>(event) << 16 | 2);
    }
    MoverHarness h{std::vector<objw::MovementRecord>{{.type = 0}}};
};

TEST_F(Approach, TableSearchThenOldPosition) {
    // The table row is the direction divided by four, so 24 uses row 6 and 16 uses row 4.
    const ApproachCase cases[] = {
        {-13, 10, 0, 2, 0},  // vertical offsets stay blocked; 8 to the left is free
        {-14, 7, 0, 3, 0},   // 4 to the left
        {-13, 20, 0, 1, 1},  // nothing free: back to the old position
        {-13, 6, 24, 4, 0},  // row 6 tries 2 to the right, then 2 to the left
        {-13, 6, 16, 1, 1},  // row 4 never moves left: back to the old position
        {-4, 20, 0, 20, 0},  // a timer event: nothing moves
    };
    for (const ApproachCase& c : cases) {
        place(c.x, c.dir, c.event);
        h.movement().mv_Approach(false);
        EXPECT_EQ(h.ho->hoX, c.toX) << c.event << " " << c.x;
        EXPECT_EQ(h.ho->hoY, c.toY) << c.event << " " << c.x;
    }
}

TEST_F(Approach, HalvingSearchConvergesOnTheLastFreePosition) {
    const CApproach r = h.movement().mbApproachSprite(10, 0, 0, 0, false);
    EXPECT_TRUE(r.isFound);
    EXPECT_EQ(r.point, (CPoint{5, 0}));
    // Both ends, 10 and 8, lie beyond 5, so there is no free position to settle on.
    const CApproach none = h.movement().mbApproachSprite(10, 0, 8, 0, false);
    EXPECT_FALSE(none.isFound);
    // The precise form goes back to the free point found between here and the old position.
    place(9, 0, -13);
    h.movement().mv_Approach(true);
    EXPECT_EQ(h.ho->hoX, 5);
    EXPECT_EQ(h.ho->hoY, 0);
}

TEST_F(Approach, LeavingThePlayAreaPutsTheObjectBackInside) {
    h.run().rhLevelSx = 640;
    h.run().rhLevelSy = 480;
    h.ho->hoImgWidth = 20;
    h.ho->hoImgXSpot = 4;
    h.ho->hoImgHeight = 10;
    h.ho->hoImgYSpot = 10;
    place(630, 0, -12);
    h.ho->hoY = 5;  // top at -5
    h.movement().mv_Approach(false);
    // The image spans 626 to 646, 6 pixels too far right, so its left edge moves to 620 and the
    // spot to 624.
    EXPECT_EQ(h.ho->hoX, 640 - 20 + 4);
    EXPECT_EQ(h.ho->hoY, 10);
}

}  // namespace
