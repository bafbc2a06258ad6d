// The background collision tests: the first layer through the collision mask, the other layers
// through their level objects (by box or by mask, obstacles and platforms on planes 0 and 1,
// copies over the seams of wrapping layers), and the zone grid of large frames.

#include <gtest/gtest.h>

#include <climits>

#include "CollisionFixture.h"
#include "app/CLOList.h"

using namespace collfix;

namespace {

// A game whose frame of the given size holds a 30 x 20 wall (by box) at each place, on layer 1
// of two.
GameWriter wallGame(int32_t width, int32_t height, const std::vector<CPoint>& places) {
    GameWriter game;
    const int16_t image = pictureImage(game, solid(30, 20));
    const int16_t wall = game.addBackdrop("Wall", {OBSTACLE, BY_BOX, 30, 20, image});
    GameFrame f = frameOf(width, height, 2);
    for (const CPoint& p : places) f.place(wall, p.x, p.y, 1);
    game.addFrame(f);
    return game;
}

TEST(ZoneGrid, CellsOfAWideFrameAndNoGridForASmallOne) {
    const GameWriter game = wallGame(2000, 600, {{500, 0}, {1500, 550}});
    Game g(game);
    ASSERT_TRUE(g.ok);
    const CLayerZones* zones = g.run().getLayerZones(1);
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(zones->cols, 4);
    EXPECT_EQ(zones->rows, 2);
    EXPECT_EQ(zones->cells.size(), 24u);
    struct Case {
        int32_t x, y;
        size_t cell;
    };
    for (const Case& c : {Case{600, 100, 8}, Case{-5, 100, 6}, Case{2100, 100, 11},
                          Case{100, -1, 1}, Case{100, 700, 13}, Case{100, 1100, 19}})
        EXPECT_EQ(zones->cellIndex(zones->columnOf(c.x), zones->rowOf(c.y)), c.cell)
            << c.x << ", " << c.y;
    // The backdrop at (500, 0), 30 wide, touches x = 512: columns 1 and 2 of row 1.
    const int32_t first = g.frame().layers[1]->nFirstLOIndex;
    for (size_t cell : {size_t{7}, size_t{8}}) {
        ASSERT_EQ(zones->cells[cell].size(), 1u) << cell;
        EXPECT_EQ(zones->cells[cell][0], first);
    }
    EXPECT_TRUE(zones->cells[9].empty());
    // The second one, (1500, 550) to (1530, 570), lies in row 2 (y 512 to 1023), column 3.
    EXPECT_EQ(zones->cells[zones->cellIndex(3, 2)].size(), 1u);
    EXPECT_TRUE(g.frame().bkdCol_TestPoint(510, 5, 1, 0));
    EXPECT_TRUE(g.frame().bkdCol_TestPoint(1529, 569, 1, 0));
    EXPECT_FALSE(g.frame().bkdCol_TestPoint(530, 5, 1, 0));
    EXPECT_FALSE(g.frame().bkdCol_TestPoint(510, 5, -2, 0));  // below -1: no
    EXPECT_EQ(g.run().getLayerZones(-1), nullptr);
    EXPECT_EQ(g.run().getLayerZones(2), nullptr);

    const GameWriter small = wallGame(800, 600, {{500, 0}});
    Game s(small);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.run().getLayerZones(1), nullptr);
    EXPECT_TRUE(s.frame().bkdCol_TestPoint(510, 5, 1, 0));  // every backdrop is a candidate
}

TEST(ZoneGrid, FrameTooLargeForAGridIsWalkedWhole) {
    const GameWriter game = wallGame(2000, 600, {{500, 0}});
    Game g(game);
    ASSERT_TRUE(g.ok);
    g.frame().leWidth = INT32_MAX;
    g.frame().leHeight = INT32_MAX;
    g.frame().layers[1]->resetZones();
    EXPECT_EQ(g.run().getLayerZones(1), nullptr);
    EXPECT_TRUE(g.frame().bkdCol_TestPoint(510, 5, 1, 0));
    EXPECT_FALSE(g.frame().bkdCol_TestPoint(540, 5, 1, 0));
}

// An obstacle by mask with an open corner and a platform by mask, on the first layer (painted
// into the collision mask) and on the second (walked), tested on both planes.
TEST(BackdropCollision, ObstacleAndPlatformOnBothPlanesOfBothLayers) {
    GameWriter game;
    const int16_t corner = pictureImage(game, openCorner(16));
    const int16_t block = pictureImage(game, solid(32, 16));
    const int16_t wall = game.addBackdrop("Wall", {OBSTACLE, BY_MASK, 16, 16, corner});
    const int16_t floor = game.addBackdrop("Floor", {PLATFORM, BY_MASK, 32, 16, block});
    const int16_t box = game.addBackdrop("Box", {OBSTACLE, BY_BOX, 16, 16, corner});
    GameFrame f = frameOf(640, 480, 2);
    for (int16_t layer : {int16_t{0}, int16_t{1}}) {
        const int32_t y = 100 * layer;
        f.place(wall, 0, y, layer).place(floor, 100, y, layer).place(box, 200, y, layer);
    }
    game.addFrame(f);
    Game g(game);
    ASSERT_TRUE(g.ok);
    struct Case {
        const char* what;
        int32_t x, y, plane;
        bool hit;
    };
    const Case cases[] = {
        {"wall, open corner", 2, 2, 0, false},
        {"wall, solid part", 12, 12, 0, true},
        {"wall on the platform plane", 12, 12, 1, true},
        {"wall's right edge is outside", 16, 12, 0, false},
        {"platform on the obstacle plane", 110, 2, 0, false},
        {"platform's top rows", 110, 5, 1, true},
        {"platform below its top rows", 110, 10, 1, false},
        {"box collides on its open corner", 202, 2, 0, true},
    };
    for (int32_t layer : {0, 1}) {
        for (const Case& c : cases) {
            const int32_t y = c.y + 100 * layer;
            EXPECT_EQ(g.frame().bkdCol_TestPoint(c.x, y, layer, c.plane), c.hit)
                << c.what << " on layer " << layer;
            EXPECT_EQ(g.frame().bkdCol_TestPoint(c.x, y, -1, c.plane), c.hit)
                << c.what << " on every layer, from layer " << layer;
        }
        // Rectangles meet the solid part of the wall, not its open corner.
        EXPECT_FALSE(g.frame().bkdCol_TestRect(0, 100 * layer, 8, 8, layer, 0));
        EXPECT_TRUE(g.frame().bkdCol_TestRect(0, 100 * layer, 9, 9, layer, 0));
    }
}

TEST(BackdropCollision, WrappingLayerHitsTheCopiesOverTheSeam) {
    GameWriter game;
    const int16_t image = pictureImage(game, solid(40, 20));
    const int16_t wall = game.addBackdrop("Wall", {OBSTACLE, BY_BOX, 40, 20, image});
    GameFrame f = frameOf(640, 480, 2);
    f.layers[1].options = 0x10 | 0x20;  // visible, wrapping horizontally
    f.place(wall, 620, 10, 1).place(wall, -20, 100, 1);
    game.addFrame(f);
    Game g(game);
    ASSERT_TRUE(g.ok);
    EXPECT_TRUE(g.frame().bkdCol_TestPoint(5, 15, 1, 0));     // (620, 10) shifted by -640
    EXPECT_TRUE(g.frame().bkdCol_TestPoint(630, 105, 1, 0));  // (-20, 100) shifted by +640
    EXPECT_FALSE(g.frame().bkdCol_TestPoint(25, 15, 1, 0));
    EXPECT_FALSE(g.frame().bkdCol_TestPoint(5, 15, 0, 0));  // another layer
}

}  // namespace
