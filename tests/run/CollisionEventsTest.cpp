// Collision, overlap and play-area events in small games run headless for a few
// ticks: the collision pass raises its events after a move, and the conditions
// answer them once for a lasting collision.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <tuple>

#include "CollisionFixture.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"

using namespace collfix;

namespace {

constexpr int16_t ACTIVE = 2;
constexpr int16_t CND_ENTERED = -11, CND_LEFT = -12;
constexpr int16_t CND_BACKDROP = -13, CND_COLLISION = -14;
constexpr int16_t ACT_ADD_VALUE = 32, CODE_VALUE_NUMBER = 50, CODE_BORDERS = 10;
constexpr int16_t ACT_SET_X = 2;

// An active with alterable values showing one image.
int16_t activeWithValues(GameWriter& game, const std::string& name, int16_t image, bool moves) {
    objw::ObjectCommonRecord oc;
    oc.oeFlags = moves ? 0x0330 : 0x0320;  // sprite, (movements,) animations, values
    oc.flags2 = 0x0008;
    oc.values = objw::valuesRecord({0, 0, 0}, std::nullopt);
    oc.movements = objw::movementBlock({objw::MovementRecord{}});
    objw::AnimDirRecord dir;
    dir.frames = {image};
    oc.animations = objw::animationBlock(1, {{0, objw::AnimRecord{{0, dir}}}});
    objw::ObjectInfoRecord oi;
    oi.type = ACTIVE;
    oi.name = name;
    oi.definition = objw::objectCommon(oc);
    return game.addObject(std::move(oi));
}

EventRecord addOne(int16_t oi, int16_t value) {
    return action(
        ACTIVE, ACT_ADD_VALUE,
        {shortParam(CODE_VALUE_NUMBER, value), expressionParam(ExpressionWriter().integer(1))}, oi);
}

struct CollisionGame : public ::testing::Test {
    // A (8 x 8) at (100, 100) and B (8 x 8) at (104, 104) (or at each of `bs`) on a 640 x 480
    // frame with a wall at (300, 300); the groups given make up the program.
    void start(const std::vector<GroupRecord>& groups, bool moves = false,
               const std::vector<std::array<int16_t, 2>>& bs = {{104, 104}}) {
        const int16_t square = pictureImage(game, solid(8, 8));
        const int16_t wallImage = pictureImage(game, solid(20, 20));
        oiA = activeWithValues(game, "A", square, moves);
        oiB = activeWithValues(game, "B", square, moves);
        const int16_t wall = game.addBackdrop("Wall", {OBSTACLE, BY_BOX, 20, 20, wallImage});
        GameFrame f = frameOf(640, 480, 1);
        f.place(oiA, 100, 100).place(wall, 300, 300);
        for (const auto& at : bs) f.place(oiB, at[0], at[1]);
        setFrameProgram(f, groups);
        game.addFrame(f);
        g = std::make_unique<Game>(game);
        ASSERT_TRUE(g->ok);
        a = find(oiA);
        b = find(oiB);
        ASSERT_TRUE(a && b);
        for (auto& ho : g->run().rhObjectList) {
            if (!ho || !ho->roc) continue;
            ho->roc->rcImage = square;
            showImage(*ho);
        }
        g->h->tick();
        ASSERT_EQ(a->hoImgWidth, 8);
    }
    CObject* find(int16_t oi, int32_t x = -1) {
        for (auto& ho : g->run().rhObjectList)
            if (ho && ho->hoOi == oi && (x < 0 || ho->hoX == x)) return ho.get();
        return nullptr;
    }
    // One game step in which A is moved to (x, y) and handled by the collision
    // pass.
    void stepTo(int32_t x, int32_t y) {
        g->h->tick();
        a->roc->rcOldX1 = a->hoX - a->hoImgXSpot;
        a->roc->rcOldY1 = a->hoY - a->hoImgYSpot;
        a->roc->rcOldX2 = a->roc->rcOldX1 + a->hoImgWidth;
        a->roc->rcOldY2 = a->roc->rcOldY1 + a->hoImgHeight;
        a->hoX = x;
        a->hoY = y;
        g->run().newHandle_Collisions(a);
    }
    int32_t value(CObject* ho, int n) { return ho->rov->getValue(n).getInt(); }

    GameWriter game;
    int16_t oiA = 0, oiB = 0;
    std::unique_ptr<Game> g;
    CObject* a = nullptr;
    CObject* b = nullptr;
};

TEST_F(CollisionGame, CollisionFiresOnceForConsecutiveStepsAndAgainAfterAGap) {
    start({eventGroup({condition(ACTIVE, CND_COLLISION, {objectParam(1, ACTIVE)}, 0)},
                      {addOne(0, 0), addOne(1, 1)})});
    // Step: 1 overlapping, 2 overlapping, 3 overlapping, 4 apart, 5 overlapping
    // again.
    const int32_t xs[] = {100, 101, 102, 200, 100};
    const int32_t counts[] = {1, 1, 1, 1, 2};
    for (size_t step = 0; step < std::size(xs); ++step) {
        stepTo(xs[step], 100);
        EXPECT_EQ(value(a, 0), counts[step]) << "after step " << step + 1;
        EXPECT_EQ(value(b, 1), counts[step]) << "B is selected too, step " << step + 1;
    }
    EXPECT_EQ(a->hoFlags & CObject::HOF_NOCOLLISION, 0);
}

// The same steps asked through the object grid and through the walk over every instance: a step
// that meets no candidate raises nothing, and the flag that keeps A out of its own test is put
// back either way.
struct CollisionWay : CollisionGame, ::testing::WithParamInterface<bool> {};
TEST_P(CollisionWay, CollisionFiresOnceForConsecutiveStepsAndAgainAfterAGap) {
    start({eventGroup({condition(ACTIVE, CND_COLLISION, {objectParam(1, ACTIVE)}, 0)},
                      {addOne(0, 0), addOne(1, 1)})});
    g->run().rhObjectGridMinObjects = GetParam() ? 0 : INT32_MAX;
    const int32_t xs[] = {100, 101, 200, 300, 102, 100};
    const int32_t counts[] = {1, 1, 1, 1, 2, 2};
    for (size_t step = 0; step < std::size(xs); ++step) {
        stepTo(xs[step], 100);
        EXPECT_EQ(value(a, 0), counts[step]) << "after step " << step + 1;
        EXPECT_EQ(value(b, 1), counts[step]) << "B is selected too, step " << step + 1;
        EXPECT_EQ(a->hoFlags & CObject::HOF_NOCOLLISION, 0) << "step " << step + 1;
    }
}
INSTANTIATE_TEST_SUITE_P(GridAndWalk, CollisionWay, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "grid" : "walk"; });

TEST_F(CollisionGame, BackdropAndPlayAreaEventsWithTheirSides) {
    start({eventGroup({condition(ACTIVE, CND_BACKDROP, {}, 0)}, {addOne(0, 0)}),
           eventGroup({condition(ACTIVE, CND_ENTERED, {shortParam(CODE_BORDERS, 1)}, 0)},
                      {addOne(0, 1)}),
           eventGroup({condition(ACTIVE, CND_LEFT, {shortParam(CODE_BORDERS, 2)}, 0)},
                      {addOne(0, 1)})});
    stepTo(295, 295);  // onto the wall
    EXPECT_EQ(value(a, 0), 1);
    stepTo(296, 296);  // still on it: once
    EXPECT_EQ(value(a, 0), 1);
    stepTo(-20, 100);  // wholly left of the play area
    stepTo(-4, 100);   // in across the left side
    EXPECT_EQ(value(a, 1), 1);
    // The written conditions share one identifier: a step between the events keeps the left
    // event from reading as a repeat of the entered one.
    stepTo(300, 100);
    stepTo(636, 100);  // out across the right side
    EXPECT_EQ(value(a, 1), 2);
    stepTo(637, 100);  // staying out raises nothing more
    EXPECT_EQ(value(a, 1), 2);
}

// A step of A's 8 x 8 box between two places, with the entered and left events it raises: at
// the sides of the 640 x 480 play area exactly, and from and to boxes that only touch them.
struct PlayAreaStep {
    int32_t fromX, fromY, toX, toY;
    int32_t entered, left;
};
struct PlayAreaEdges : CollisionGame, ::testing::WithParamInterface<PlayAreaStep> {};
TEST_P(PlayAreaEdges, EnteredAndLeftAtTheSides) {
    start({eventGroup({condition(ACTIVE, CND_ENTERED, {shortParam(CODE_BORDERS, 15)}, 0)},
                      {addOne(0, 0)}),
           eventGroup({condition(ACTIVE, CND_LEFT, {shortParam(CODE_BORDERS, 15)}, 0)},
                      {addOne(0, 1)})});
    const PlayAreaStep& s = GetParam();
    stepTo(s.fromX, s.fromY);
    // A tick between, so that the step below is no repeat of an event of the step above.
    g->h->tick();
    const int32_t enteredBefore = value(a, 0), leftBefore = value(a, 1);
    stepTo(s.toX, s.toY);
    EXPECT_EQ(value(a, 0) - enteredBefore, s.entered);
    EXPECT_EQ(value(a, 1) - leftBefore, s.left);
}
INSTANTIATE_TEST_SUITE_P(
    All, PlayAreaEdges,
    ::testing::Values(PlayAreaStep{-8, 100, 0, 100, 1, 0},     // in from touching the left side
                      PlayAreaStep{100, -8, 100, 0, 1, 0},     // in from touching the top
                      PlayAreaStep{640, 100, 639, 100, 1, 0},  // in, still across the right side
                      PlayAreaStep{-1, 100, 0, 100, 0, 0},     // across the left side to inside
                      PlayAreaStep{624, 100, 632, 100, 0, 0},  // onto the right side
                      PlayAreaStep{624, 100, 633, 100, 0, 1},  // one past it
                      PlayAreaStep{100, 464, 100, 472, 0, 0},  // onto the bottom
                      PlayAreaStep{100, 464, 100, 473, 0, 1},  // one past it
                      PlayAreaStep{1, 1, 0, 0, 0, 0},          // into the corner
                      PlayAreaStep{0, 0, -1, 0, 0, 1}));       // one past it

TEST_F(CollisionGame, PolledInsideAndOverlappingHoldInEveryTick) {
    start({eventGroup({alwaysCondition(condition(ACTIVE, -9, {}, 0))}, {addOne(0, 1)}),
           eventGroup({alwaysCondition(condition(ACTIVE, -4, {objectParam(1, ACTIVE)}, 0))},
                      {addOne(0, 2)})});
    g->h->tick();
    g->h->tick();
    EXPECT_EQ(value(a, 1), 3);  // the tick of start() and two more
    EXPECT_EQ(value(a, 2), 3);
    b->hoX = 300;  // apart: no overlap any more
    b->wake();
    g->h->tick();
    EXPECT_EQ(value(a, 1), 4);
    EXPECT_EQ(value(a, 2), 3);
}

// The polled overlap (-4) and the polled collision (-14, the same test), with B placed in each
// order.
struct OverlapOrder : CollisionGame, ::testing::WithParamInterface<std::tuple<int16_t, int>> {};
TEST_P(OverlapOrder, OverlappingKeepsOnlyTheSelectedObjectsItHits) {
    std::vector<std::array<int16_t, 2>> bs = {{104, 104}, {97, 97}, {400, 400}};
    const auto [number, order] = GetParam();
    for (int i = 0; i < order; ++i) std::next_permutation(bs.begin(), bs.end());
    // B at 104 and at 97 both overlap A; B at 400 overlaps nothing. "X of B > 100" leaves B at
    // 104 and at 400 selected, and the overlap then keeps B at 104 alone: B at 97 was hit but
    // stays put aside. "X of B > 200" leaves only B at 400, which A does not overlap: false.
    auto bRightOf = [](int32_t x) {
        return alwaysCondition(
            condition(ACTIVE, -17, {expressionParam(ExpressionWriter().integer(x), 22, 5)}, 1));
    };
    const EventRecord overlaps =
        alwaysCondition(condition(ACTIVE, number, {objectParam(1, ACTIVE)}, 0));
    start({eventGroup({bRightOf(100), overlaps}, {addOne(1, 0), addOne(0, 0)}),
           eventGroup({bRightOf(200), overlaps}, {addOne(0, 1)})},
          false, bs);
    const struct { int32_t x, count; } expected[] = {{104, 1}, {97, 0}, {400, 0}};
    for (const auto& e : expected) {
        CObject* ho = find(oiB, e.x);
        ASSERT_NE(ho, nullptr) << "B at " << e.x;
        EXPECT_EQ(value(ho, 0), e.count) << "B at " << e.x;
    }
    EXPECT_EQ(value(a, 0), 1);
    EXPECT_EQ(value(a, 1), 0);
}

INSTANTIATE_TEST_SUITE_P(All, OverlapOrder,
                         ::testing::Combine(::testing::Values(int16_t{-4}, CND_COLLISION),
                                            ::testing::Range(0, 6)));
TEST_F(CollisionGame, WrapsOnBothAxesThroughTheMovement) {
    start({eventGroup({condition(ACTIVE, CND_LEFT, {shortParam(CODE_BORDERS, 15)}, 0)},
                      {addOne(0, 0)})},
          true);
    ASSERT_NE(a->rom, nullptr);
    ASSERT_NE(a->rom->rmMovement, nullptr);
    a->rom->rmWrapping = 1 | 2 | 4 | 8;
    a->hoLimitFlags |= 0x0400;
    stepTo(-20, -20);  // wholly beyond the left and top sides
    EXPECT_EQ(a->hoX, -20 + 640);
    EXPECT_EQ(a->hoY, -20 + 480);
    stepTo(650, 490);  // wholly beyond the right and bottom sides
    EXPECT_EQ(a->hoX, 650 - 640);
    EXPECT_EQ(a->hoY, 490 - 480);
}

// A step of A on which a play-area or backdrop event's action puts A at another x: the
// object collisions of the same step are A's at its new place, onto B or off it.
struct MovedByAnEvent {
    const char* what;
    int16_t condition, sides;  // sides: the play-area condition's, 0 for the backdrop
    int32_t fromX, fromY, toX, toY;
    int16_t setX;
    int16_t bX, bY;
    int32_t collisions;
};
struct MovedByAnEventCase : CollisionGame, ::testing::WithParamInterface<MovedByAnEvent> {};
TEST_P(MovedByAnEventCase, CollisionsAtThePlaceTheEventLeftIt) {
    const MovedByAnEvent& c = GetParam();
    const EventRecord moved =
        c.sides != 0 ? condition(ACTIVE, c.condition, {shortParam(CODE_BORDERS, c.sides)}, 0)
                     : condition(ACTIVE, c.condition, {}, 0);
    start({eventGroup({moved}, {action(ACTIVE, ACT_SET_X,
                                       {expressionParam(ExpressionWriter().integer(c.setX))}, 0)}),
           eventGroup({condition(ACTIVE, CND_COLLISION, {objectParam(1, ACTIVE)}, 0)},
                      {addOne(0, 2)})},
          false, {{c.bX, c.bY}});
    stepTo(c.fromX, c.fromY);
    g->h->tick();
    const int32_t before = value(a, 2);
    stepTo(c.toX, c.toY);
    EXPECT_EQ(a->hoX, c.setX) << "the event ran";
    EXPECT_EQ(value(a, 2) - before, c.collisions);
}
INSTANTIATE_TEST_SUITE_P(
    All, MovedByAnEventCase,
    ::testing::Values(
        // Onto the wall at (300, 300) and B, then put back beside the wall, off B.
        MovedByAnEvent{"backdropOff", CND_BACKDROP, 0, 200, 200, 296, 296, 200, 300, 296, 0},
        // Onto the wall beside B, then put onto B.
        MovedByAnEvent{"backdropOn", CND_BACKDROP, 0, 200, 200, 296, 296, 100, 100, 296, 1},
        // Out across the right side beside B, then put onto B.
        MovedByAnEvent{"leftOn", CND_LEFT, 15, 600, 100, 636, 100, 300, 300, 100, 1},
        // In across the left side onto B, then put off it.
        MovedByAnEvent{"enteredOff", CND_ENTERED, 15, -20, 100, -4, 100, 300, 0, 100, 0}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
