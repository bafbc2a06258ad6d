// The running frame drawn headless: backdrops and active objects by layer and z-order, hidden
// layers, and the backdrop sprites, ladders and collision mask of the level redraw.

#include <gtest/gtest.h>

#include "../graphics/GLTestContext.h"
#include "GameWriter.h"
#include "RunFixture.h"
#include "ScreenFixture.h"
#include "app/CLOList.h"
#include "graphics/CColMask.h"
#include "graphics/CRenderer.h"

using namespace runfix;

namespace {

struct Colour {
    int r, g, b;
};
constexpr Colour kSky{20, 40, 200};
constexpr Colour kRed{255, 0, 0};
constexpr Colour kGreen{0, 255, 0};
constexpr Colour kBlue{0, 0, 255};
constexpr Colour kYellow{255, 255, 0};
constexpr int32_t kSkyBGR = (200 << 16) | (40 << 8) | 20;
constexpr int kWindow = 64;

// A game whose window is 64 by 64; frames are added by the test.
struct DemoGame {
    DemoGame() {
        PxtAppHeader header;
        header.widthSetting = kWindow;
        header.heightSetting = kWindow;
        game.pxt.header = header;
        red = game.addImage(20, 20, 255, 0, 0);
        green = game.addImage(20, 20, 0, 255, 0);
        blue = game.addImage(10, 10, 0, 0, 255);
        yellow = game.addImage(10, 10, 255, 255, 0);
        redBackdrop = game.addBackdrop("Red", {0, 1, 20, 20, red});
        greenBackdrop = game.addBackdrop("Green", {0, 1, 20, 20, green});
        blueActive = game.addActive("Blue", {blue}, 0, true);
        yellowActive = game.addActive("Yellow", {yellow}, 0, true);
    }
    GameFrame frame(int32_t width = kWindow, int32_t height = kWindow) const {
        GameFrame f;
        f.width = width;
        f.height = height;
        f.background = kSkyBGR;
        f.virtualRect = std::array<int32_t, 4>{0, 0, width, height};
        f.layers = {LayerRecord{}, LayerRecord{}};
        return f;
    }
    GameWriter game;
    int16_t red, green, blue, yellow;
    int16_t redBackdrop, greenBackdrop, blueActive, yellowActive;
};

// A harness drawing into a hidden 64 by 64 window.
struct Screen : public ScreenTest {
    // Loads the game, starts its first frame and draws its first picture. The objects show
    // the images given in creation order (the animation part is what picks them in a game).
    void start(const GameWriter& game, const std::vector<int16_t>& images = {}) {
        h = std::make_unique<RunHarness>(game.build());
        ASSERT_TRUE(h->loaded);
        h->app.renderer = renderer.get();
        ASSERT_TRUE(h->start());
        for (size_t n = 0; n < images.size(); ++n) {
            CObject* ho = h->object(static_cast<int>(n));
            ASSERT_NE(ho, nullptr);
            ho->roc->rcImage = images[n];
            ho->roc->rcChanged = true;
        }
        h->tick();
    }
    void expectColour(int x, int y, Colour c) {
        const auto p = renderer->readPixels(x, y, 1, 1);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_TRUE(std::abs(p[0] - c.r) <= 2 && std::abs(p[1] - c.g) <= 2 &&
                    std::abs(p[2] - c.b) <= 2)
            << "at (" << x << ", " << y << "): got (" << int(p[0]) << ", " << int(p[1]) << ", "
            << int(p[2]) << "), expected (" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

TEST_F(Screen, BackdropsAndActivesAreDrawnByLayerThenZOrder) {
    DemoGame demo;
    GameFrame f = demo.frame();
    f.place(demo.greenBackdrop, 10, 10, 1);  // the front layer, listed first
    f.place(demo.redBackdrop, 0, 0, 0);
    f.place(demo.blueActive, 40, 40, 1);
    f.place(demo.yellowActive, 45, 45, 1);  // placed later: in front of the blue one
    f.place(demo.yellowActive, 2, 2, 0);    // on the back layer: under the green backdrop
    objw::QuickBackdropRecord quick{0, 1, 10, 10, {}};
    quick.shape.fillType = 1;  // solid
    quick.shape.color1 = 0x0080FF;
    objw::ObjectInfoRecord oi;
    oi.type = 0;
    oi.name = "Orange";
    oi.definition = objw::quickBackdrop(quick);
    f.place(demo.game.addObject(std::move(oi)), 50, 0, 0);
    demo.game.addFrame(f);
    start(demo.game, {demo.yellow, demo.blue, demo.yellow});
    expectColour(5, 25, kSky);
    expectColour(5, 15, kRed);                 // the backdrop at its place
    expectColour(15, 15, kGreen);              // the front layer's backdrop covers the back layer's
    expectColour(11, 11, kGreen);              // and the back layer's active
    expectColour(4, 4, kYellow);               // an active covers the backdrops of its own layer
    expectColour(42, 42, kBlue);               // the active at its place
    expectColour(47, 47, kYellow);             // the later active is in front
    expectColour(55, 5, Colour{255, 128, 0});  // a quick backdrop draws its own fill
    expectColour(60, 15, kSky);
}

TEST_F(Screen, HiddenLayerShowsNeitherBackdropsNorObjects) {
    DemoGame demo;
    GameFrame f = demo.frame();
    f.place(demo.redBackdrop, 0, 0, 0);
    f.place(demo.greenBackdrop, 10, 10, 1);
    f.place(demo.blueActive, 40, 40, 1);
    demo.game.addFrame(f);
    start(demo.game, {demo.blue});
    expectColour(25, 25, kGreen);
    // Hidden as the layer routines ask: the next screen update carries it out.
    CRun& rh = h->run();
    CLayer& layer = *rh.getLayer(1);
    layer.dwOptions |= 0x30000;
    rh.rh3Scrolling |= 0x02;
    h->tick();
    expectColour(15, 15, kRed);
    expectColour(25, 25, kSky);
    expectColour(42, 42, kSky);
    EXPECT_EQ(layer.dwOptions & (CLayer::FLOPT_VISIBLE | CLayer::FLOPT_TOHIDE), 0u);
    // Shown again: its backdrops are made anew and its objects come back.
    layer.dwOptions |= 0x50000;
    rh.rh3Scrolling |= 0x02;
    h->tick();
    expectColour(25, 25, kGreen);
    expectColour(42, 42, kBlue);
}

TEST_F(Screen, ScrolledWindowMovesEachLayerByItsCoefficient) {
    DemoGame demo;
    GameFrame f = demo.frame(256, kWindow);
    f.layers[1].xCoef = 0x8000;  // half speed
    f.place(demo.redBackdrop, 100, 0, 0);
    f.place(demo.greenBackdrop, 40, 40, 1);
    demo.game.addFrame(f);
    start(demo.game);
    expectColour(45, 45, kGreen);
    CRun& rh = h->run();
    rh.setDisplay(64 + kWindow / 2, kWindow / 2, -1, 1);  // window left edge at 64
    EXPECT_EQ(rh.rh3DisplayX, 64);
    h->tick();
    EXPECT_EQ(rh.rhWindowX, 64);
    expectColour(40, 5, kRed);     // 100 - 64
    expectColour(10, 45, kGreen);  // 40 - 64 / 2
    expectColour(45, 45, kSky);
}

TEST(DisplayRequest, CentringIsClampedIntoTheLevel) {
    RunHarness h(applicationBytes({FrameLayout{{}, 500, {}, {LayerRecord{}}, 2000, 1000, {}}}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    struct Case {
        int32_t x, expected;
    } cases[] = {{10, 0}, {1000, 1000 - rh.rh3WindowSx / 2}, {1990, 2000 - rh.rh3WindowSx}};
    for (const Case& c : cases) {
        rh.rh3DisplayX = -1;
        rh.setDisplay(c.x, 10, -1, 1);
        EXPECT_EQ(rh.rh3DisplayX, c.expected == rh.rhWindowX ? -1 : c.expected) << c.x;
    }
}

TEST(DisplayRequest, LayerWithCoefficientTwoMovesTheWindowHalfAsFar) {
    LayerRecord fast;
    fast.xCoef = 0x20000;
    RunHarness h(
        applicationBytes({FrameLayout{{}, 500, {}, {LayerRecord{}, fast}, 2000, 1000, {}}}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    const int32_t centre = rh.rh3WindowSx / 2 + 100;
    rh.setDisplay(centre, 0, 0, 1);
    EXPECT_EQ(rh.rh3DisplayX, 100);
    rh.setDisplay(centre, 0, 1, 1);
    EXPECT_EQ(rh.rh3DisplayX, 50);
    EXPECT_EQ(h.app.nWindowUpdate, 2);
}

TEST(DisplayRequest, ActivityAreaFollowsTheWindow) {
    RunHarness h(applicationBytes({FrameLayout{{}, 500, {}, {LayerRecord{}}, 2000, 1000, {}}}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    rh.f_UpdateWindowPos(63, 0);
    EXPECT_EQ(rh.rh3XMinimum, rh.rh3XMinimumKill);
    rh.f_UpdateWindowPos(64, 0);
    EXPECT_EQ(rh.rh3XMinimum, 0);
}

LayerRecord layerWith(uint32_t options) {
    LayerRecord layer;
    layer.options = options;
    return layer;
}

int countSprites(const CLO& lo) {
    int n = 0;
    for (CSprite* s : lo.loSpr) n += s != nullptr;
    return n;
}

TEST(LevelRedraw, WrappingLayerCopiesBackdropsOverTheSeam) {
    struct Case {
        uint32_t options;
        int32_t x, y;
        int sprites;
    } cases[] = {
        {CLayer::FLOPT_VISIBLE, -10, 10, 1},
        {CLayer::FLOPT_VISIBLE | CLayer::FLOPT_WRAP_HORZ, 10, 10, 1},
        {CLayer::FLOPT_VISIBLE | CLayer::FLOPT_WRAP_HORZ, -10, 10, 2},
        {CLayer::FLOPT_VISIBLE | CLayer::FLOPT_WRAP_HORZ | CLayer::FLOPT_WRAP_VERT, -10, -10, 4},
    };
    for (const Case& c : cases) {
        DemoGame demo;
        GameFrame f = demo.frame();  // as large as the window: the copies are in view
        f.layers = {layerWith(c.options)};
        f.place(demo.redBackdrop, c.x, c.y, 0);
        demo.game.addFrame(f);
        RunHarness h(demo.game.build());
        ASSERT_TRUE(h.start());
        const CLO& lo = h.run().rhFrame->LOList->list[0];
        EXPECT_EQ(countSprites(lo), c.sprites) << c.options << " " << c.x;
        if (c.sprites == 2) {
            ASSERT_NE(lo.loSpr[1], nullptr);
            EXPECT_EQ(lo.loSpr[1]->sprXnew, c.x + kWindow);
        }
        if (c.sprites == 4) {
            ASSERT_NE(lo.loSpr[3], nullptr);
            EXPECT_EQ(lo.loSpr[3]->sprYnew, c.y + kWindow);
        }
    }
}

TEST(LevelRedraw, FrameOfWidthZeroOnAWrappingLayerKeepsTheBackdropInPlace) {
    DemoGame demo;
    GameFrame f = demo.frame(640, 480);
    f.layers = {
        layerWith(CLayer::FLOPT_VISIBLE | CLayer::FLOPT_WRAP_HORZ | CLayer::FLOPT_WRAP_VERT)};
    f.place(demo.redBackdrop, 30, 10, 0);
    demo.game.addFrame(f);
    RunHarness h(demo.game.build());
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    rh.rhFrame->leWidth = 0;
    rh.rhFrame->leHeight = 0;
    rh.getLayer(0)->x = 50;  // the visible rectangle starts inside the level
    rh.redrawLevel(CRun::REDRAW_FRAME_START);
    const CLO& lo = rh.rhFrame->LOList->list[0];
    ASSERT_NE(lo.loSpr[0], nullptr);
    EXPECT_EQ(lo.loSpr[0]->sprXnew, 30);
    EXPECT_EQ(lo.loSpr[0]->sprYnew, 10);
}

TEST(LevelRedraw, ObstaclesPlatformsAndLaddersGoIntoTheMaskAndLadderList) {
    DemoGame demo;
    const int16_t wall = demo.game.addBackdrop("Wall", {1, 1, 20, 20, demo.red});
    const int16_t floor = demo.game.addBackdrop("Floor", {2, 1, 40, 20, demo.red});
    const int16_t ladder = demo.game.addBackdrop("Ladder", {3, 1, 10, 40, demo.red});
    const int16_t hole = demo.game.addBackdrop("Hole", {0, 1, 10, 10, demo.red});
    GameFrame f = demo.frame(640, 480);
    f.layers = {LayerRecord{}};
    f.place(wall, 0, 0, 0).place(hole, 5, 5, 0);  // the later plain backdrop clears the wall
    f.place(floor, 100, 100, 0).place(ladder, 200, 50, 0);
    demo.game.addFrame(f);
    RunHarness h(demo.game.build());
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    const CColMask* mask = rh.rhFrame->colMask.get();
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->testPoint(2, 2, 0));
    EXPECT_FALSE(mask->testPoint(7, 7, 0));
    EXPECT_TRUE(mask->testPoint(110, 105, 1));  // the floor's top six rows
    EXPECT_FALSE(mask->testPoint(110, 106, 1));
    const CRect found = rh.y_GetLadderAt(0, 200, 50);
    EXPECT_EQ(found.right, 210);
    EXPECT_EQ(rh.y_GetLadderAt(-1, 205, 60).bottom, 90);
    EXPECT_EQ(rh.y_GetLadderAt(0, 210, 60).right, 0);  // the right edge is off the ladder
    EXPECT_EQ(rh.y_GetLadderAt(0, 205, 90).right, 0);
}

TEST(Ladders, LayerIndexOutOfRangeChangesAndFindsNothing) {
    RunHarness h(applicationBytes({FrameLayout{}}));
    ASSERT_TRUE(h.start());
    CRun& rh = h.run();
    rh.y_Ladder_Add(0, 30, 40, 10, 20);
    for (int32_t layer : {1, 7, -2, 32767}) {
        rh.y_Ladder_Add(layer, 0, 0, 100, 100);
        rh.y_Ladder_Sub(layer, 0, 0, 100, 100);
        rh.y_Ladder_Reset(layer);
        const CRect none = rh.y_GetLadderAt(layer, 15, 25);
        EXPECT_EQ(none.left | none.top | none.right | none.bottom, 0) << layer;
    }
    const CRect kept = rh.y_GetLadderAt(-1, 10, 20);  // normalised; the top-left is on it
    EXPECT_EQ(kept.left, 10);
    EXPECT_EQ(kept.bottom, 40);
    rh.y_Ladder_Sub(0, 30, 40, 50, 50);  // touching the corner removes it
    EXPECT_EQ(rh.y_GetLadderAt(0, 10, 20).right, 0);
}

}  // namespace
