// Backdrops pasted while the frame runs: the active's paste actions, the frame's delete actions,
// pasted obstacles in the background tests, and the copies drawn over a wrapping layer's seams.

#include <gtest/gtest.h>

#include "CollisionFixture.h"
#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "ScreenFixture.h"
#include "app/CLayer.h"
#include "graphics/CSpriteGen.h"
#include "run/CRSpr.h"

using namespace collfix;
using screenfix::Colour;
using screenfix::kWindow;
using screenfix::Screen;

namespace {

using E = ExpressionWriter;

constexpr int16_t FRAME = -3, ACTIVE = 2;
constexpr int16_t CND_START_OF_FRAME = -1;
constexpr int16_t ACT_SET_X = 2, ACT_PASTE = 80, ACT_ADD_TO_BACKGROUND = 83;
constexpr int16_t ACT_DELETE_BACKDROP_AT = 24, ACT_DELETE_ALL_BACKDROPS = 25;
constexpr int16_t CODE_OBSTACLE_TYPE = 10;
constexpr int16_t NONE = 0, LADDER = 3;
constexpr int32_t PLANE_OBSTACLE = 0, PLANE_PLATFORM = 1;

EventRecord paste(int16_t gun, int16_t obstacle, int16_t number = ACT_PASTE) {
    return action(ACTIVE, number, {shortParam(CODE_OBSTACLE_TYPE, obstacle)}, gun);
}
EventRecord moveTo(int16_t gun, int32_t x) {
    return action(ACTIVE, ACT_SET_X, {expressionParam(E().integer(x))}, gun);
}
EventRecord deleteAt(int32_t layer, int32_t x, int32_t y, int32_t fine) {
    return action(FRAME, ACT_DELETE_BACKDROP_AT,
                  {expressionParam(E().integer(layer)), expressionParam(E().integer(x)),
                   expressionParam(E().integer(y)), expressionParam(E().integer(fine))});
}
EventRecord deleteAll(int32_t layer) {
    return action(FRAME, ACT_DELETE_ALL_BACKDROPS, {expressionParam(E().integer(layer))});
}

// A shown active "Gun" at (100, 100) showing a 16 x 16 image whose top-left quarter is
// transparent, on one of the frame's layers; the start of the frame runs the actions made by
// `program` for the gun's handle. Started and ticked once.
struct PasteGame {
    template <class Program>
    PasteGame(int16_t layer, int layers, Program program) {
        const int16_t image = pictureImage(game, openCorner(16));
        gun = game.addActive("Gun", {image}, 0, true);
        // The frame makes its collision mask's planes for the obstacles and platforms it holds.
        const int16_t block = pictureImage(game, solid(8, 8));
        const int16_t wall = game.addBackdrop("Wall", {OBSTACLE, BY_BOX, 8, 8, block});
        const int16_t floor = game.addBackdrop("Floor", {PLATFORM, BY_BOX, 8, 8, block});
        GameFrame f = frameOf(640, 480, layers);
        f.place(wall, 600, 400, 0).place(floor, 600, 440, 0);
        f.place(gun, 100, 100, layer);
        setFrameProgram(f, {eventGroup({condition(FRAME, CND_START_OF_FRAME)}, program(gun))});
        game.addFrame(f);
        g = std::make_unique<Game>(game);
        ok = g->ok && g->h->tick() == 0;
    }
    std::vector<CBkd2>& pasted(int layer) { return g->frame().layers[size_t(layer)]->pBkd2; }
    CObject& gunObject() { return *g->h->objectsOf(gun).at(0); }
    int backgroundSprites() {
        int n = 0;
        for (CSprite* s : g->h->liveSprites())
            if (s->sprZOrder >= 0x10000000) ++n;
        return n;
    }

    GameWriter game;
    int16_t gun = 0;
    std::unique_ptr<Game> g;
    bool ok = false;
};

TEST(PastedBackdrops, CopyInkImagePastedTwiceAtOnePlaceIsOneBackdropBroughtToFront) {
    PasteGame p(0, 1, [](int16_t gun) {
        return std::vector<EventRecord>{paste(gun, 1),    paste(gun, NONE),
                                        moveTo(gun, 200), paste(gun, NONE),
                                        moveTo(gun, 100), paste(gun, NONE),
                                        moveTo(gun, 300), paste(gun, NONE, ACT_ADD_TO_BACKGROUND),
                                        moveTo(gun, 100)};
    });
    ASSERT_TRUE(p.ok);
    std::vector<CBkd2>& list = p.pasted(0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].x, 200);
    EXPECT_EQ(list[1].x, 100);  // pasted again: moved to the end, its sprite to the front
    EXPECT_EQ(list[2].x, 300);
    EXPECT_EQ(list[1].obstacleType, NONE);  // takes the latest paste's kind
    ASSERT_NE(list[0].pSpr[0], nullptr);
    ASSERT_NE(list[1].pSpr[0], nullptr);
    EXPECT_TRUE(CSpriteGen::isSpriteAfter(list[1].pSpr[0], list[0].pSpr[0]));
    EXPECT_EQ(p.backgroundSprites(), 3);
    // The same place again with a non-copy ink on the one there makes a second record.
    list[1].inkEffect = 1;
    p.g->run().activeToBackdrop(&p.gunObject(), NONE, true);
    EXPECT_EQ(p.pasted(0).size(), 4u);
    // An object without a sprite part pastes with the plain ink, by its mask.
    CObject& gun = p.gunObject();
    std::unique_ptr<CRSpr> sprite = std::move(gun.ros);
    gun.hoX = 150;
    p.g->run().activeToBackdrop(&gun, 1, true);
    gun.ros = std::move(sprite);
    ASSERT_EQ(p.pasted(0).size(), 5u);
    EXPECT_EQ(p.pasted(0).back().colMode, 1);
    EXPECT_EQ(p.pasted(0).back().inkEffect, 0);
    EXPECT_EQ(p.pasted(0).back().bkdEffectShader, -1);
}

TEST(PastedBackdrops, PastedObstaclesAreFoundByTheBackgroundTests) {
    struct Case {
        int16_t layer, obstacle;
        int32_t x, y, plane;
        bool hit;
    } cases[] = {
        {0, 1, 110, 110, PLANE_OBSTACLE, true},
        {0, 1, 102, 102, PLANE_OBSTACLE, false},  // the transparent corner, by mask
        {0, 1, 120, 110, PLANE_OBSTACLE, false},
        {0, NONE, 110, 110, PLANE_OBSTACLE, false},
        {0, 2, 110, 101, PLANE_PLATFORM, true},
        {0, 2, 110, 110, PLANE_OBSTACLE, false},
        {1, 1, 110, 110, PLANE_OBSTACLE, true},
        {1, 1, 102, 102, PLANE_OBSTACLE, false},
        {1, LADDER, 110, 110, PLANE_OBSTACLE, false},
    };
    for (const Case& c : cases) {
        PasteGame p(c.layer, 2, [&c](int16_t gun) {
            return std::vector<EventRecord>{paste(gun, c.obstacle), moveTo(gun, 400)};
        });
        ASSERT_TRUE(p.ok);
        const std::string at = "layer " + std::to_string(c.layer) + " type " +
                               std::to_string(c.obstacle) + " at " + std::to_string(c.x) + ", " +
                               std::to_string(c.y);
        ASSERT_EQ(p.pasted(c.layer).size(), 1u) << at;
        EXPECT_EQ(p.g->frame().bkdCol_TestPoint(c.x, c.y, c.layer, c.plane), c.hit) << at;
        // A full redraw rebuilds the mask with the pasted backdrops in it.
        p.g->run().ohRedrawLevel(true);
        p.g->h->tick();
        EXPECT_EQ(p.g->frame().bkdCol_TestPoint(c.x, c.y, c.layer, c.plane), c.hit)
            << at << " after a redraw";
        const CRect ladder = p.g->run().y_GetLadderAt(c.layer, 110, 110);
        EXPECT_EQ(ladder.right > ladder.left, c.obstacle == LADDER) << at;
    }
}

TEST(PastedBackdrops, FrameActionsDeleteThePastedBackdropsTheyName) {
    // Two obstacles on layer 1 (index 0): at (100, 100) and (300, 100), 16 x 16.
    struct Case {
        EventRecord act;
        size_t left;
        bool firstLeft;
    } cases[] = {
        {deleteAt(1, 102, 102, 1), 2, true},  // fine: the transparent corner keeps it
        {deleteAt(1, 102, 102, 0), 1, false},
        {deleteAt(1, 310, 110, 1), 1, true},
        {deleteAt(1, 200, 110, 0), 2, true},
        {deleteAt(1, 116, 110, 0), 2, true},  // right edge excluded
        {deleteAt(2, 110, 110, 0), 2, true},  // no such layer
        {deleteAll(1), 0, false},
        {deleteAll(0), 2, true},
        {deleteAll(2), 2, true},
    };
    for (const Case& c : cases) {
        PasteGame p(0, 1, [&c](int16_t gun) {
            return std::vector<EventRecord>{paste(gun, 1), moveTo(gun, 300), paste(gun, 1),
                                            moveTo(gun, 500), c.act};
        });
        ASSERT_TRUE(p.ok);
        const std::string what = "case " + std::to_string(&c - cases);
        EXPECT_EQ(p.pasted(0).size(), c.left) << what;
        p.g->h->tick();  // the redraw asked for rebuilds the mask
        EXPECT_EQ(p.backgroundSprites(), static_cast<int>(c.left)) << what;
        EXPECT_EQ(p.g->frame().bkdCol_TestPoint(110, 110, 0, PLANE_OBSTACLE), c.firstLeft) << what;
    }
}

constexpr Colour kSky{20, 40, 200};
constexpr Colour kRed{255, 0, 0};

// On a layer wrapping both ways over a frame as large as the window, an image pasted over the
// bottom-right corner shows in all four corners.
TEST_F(Screen, PastedImageOverTheCornerOfAWrappingLayerShowsInEveryCorner) {
    GameWriter game;
    PxtAppHeader header;
    header.widthSetting = kWindow;
    header.heightSetting = kWindow;
    game.pxt.header = header;
    const int16_t red = game.addImage(16, 16, 255, 0, 0);
    const int16_t gun = game.addActive("Gun", {red}, 0, true);
    GameFrame f = frameOf(kWindow, kWindow, 1);
    f.background = (200 << 16) | (40 << 8) | 20;
    f.layers[0].options = CLayer::FLOPT_VISIBLE | CLayer::FLOPT_WRAP_HORZ | CLayer::FLOPT_WRAP_VERT;
    f.place(gun, 56, 56);
    setFrameProgram(f, {eventGroup({condition(FRAME, CND_START_OF_FRAME)},
                                   {paste(gun, NONE), moveTo(gun, 20)})});
    game.addFrame(f);
    start(game);
    h->tick();
    const std::vector<CBkd2>& list = h->run().rhFrame->layers[0]->pBkd2;
    ASSERT_EQ(list.size(), 1u);
    for (size_t slot = 0; slot < 4; ++slot) {
        ASSERT_NE(list[0].pSpr[slot], nullptr) << slot;
        EXPECT_EQ(list[0].pSpr[slot]->sprZOrder, 0x10000000 + static_cast<int32_t>(slot));
    }
    expectColour(60, 60, kRed);  // the image itself; the gun has moved away
    expectColour(4, 60, kRed);   // shifted over the left seam
    expectColour(60, 4, kRed);   // over the top seam
    expectColour(4, 4, kRed);    // both ways
    expectColour(40, 30, kSky);
}

}  // namespace
