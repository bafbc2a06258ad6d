// Screen geometry: orientation settings, fitting the game's window to the screen by view mode,
// and where a touch on the screen lands in the game's coordinates.

#include <gtest/gtest.h>

#include <cmath>

#include "../run/RunFixture.h"
#include "app/CRunApp.h"
#include "app/MainView.h"
#include "app/RunAppViewLink.h"

namespace {

class FakeScreen : public IMainScreen {
  public:
    FakeScreen(double w, double h, double scale) : size{w, h}, pixelsPerPoint(scale) {}
    ScreenSize boundsSize() const override { return size; }
    double scale() const override { return pixelsPerPoint; }
    ScreenSize size;
    double pixelsPerPoint;
};

TEST(ScreenGeometry, OrientationSettingsAnswerTheirMaskAndOrientations) {
    struct Case {
        int setting;
        int mask;
        bool portrait, upsideDown, landscapeRight, landscapeLeft;
    };
    const Case cases[] = {
        {1, 16, false, false, false, true}, {2, 8, false, false, true, false},
        {3, 2, true, false, false, false},  {4, 24, false, false, true, true},
        {5, 6, true, true, false, false},   {0, 2, true, false, false, false},
        {9, 2, true, false, false, false},  {-1, 2, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        CRunApp app;
        app.orientation = c.setting;
        EXPECT_EQ(app.supportedOrientations(), c.mask);
        EXPECT_EQ(app.supportsOrientation(1), c.portrait);
        EXPECT_EQ(app.supportsOrientation(2), c.upsideDown);
        EXPECT_EQ(app.supportsOrientation(3), c.landscapeRight);
        EXPECT_EQ(app.supportsOrientation(4), c.landscapeLeft);
        EXPECT_FALSE(app.supportsOrientation(0));
    }
}

TEST(ScreenGeometry, ViewModeFitsTheWindowToTheScreensShape) {
    struct Case {
        const char* name;
        int viewMode;
        double screenW, screenH, scale;
        int cx, cy;
    };
    // The header's window is 480 x 360 (4:3).
    const Case cases[] = {
        {"reduce, wider screen", 4, 1136, 640, 1, 480, 270},   // 480 x 9 / 16
        {"reduce, taller screen", 4, 640, 1136, 1, 202, 360},  // 360 x 640 / 1136
        {"enlarge, wider screen", 3, 1136, 640, 1, 639, 360},
        {"enlarge, taller screen", 3, 640, 1136, 1, 480, 852},
        {"screen size in pixels", 1, 320, 240, 2, 640, 480},
        {"window keeps its size", 0, 1136, 640, 1, 480, 360},
        {"stretch keeps the size", 5, 1136, 640, 1, 480, 360},
        {"same shape as the header", 4, 480, 360, 1, 480, 360},
        {"no screen", 4, 0, 0, 1, 480, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRunApp app;
        app.widthSetting = app.gaCxWin = 480;
        app.heightSetting = app.gaCyWin = 360;
        app.viewMode = c.viewMode;
        FakeScreen screen(c.screenW, c.screenH, c.scale);
        app.mainScreen = &screen;
        app.UpdateViewport();
        EXPECT_EQ(app.gaCxWin, c.cx);
        EXPECT_EQ(app.gaCyWin, c.cy);
        EXPECT_DOUBLE_EQ(app.screenRect.width, c.screenW);
        EXPECT_DOUBLE_EQ(app.screenRect.height, c.screenH);
    }
}

TEST(ScreenGeometry, WindowThatNeverRotatesKeepsItsSidesWhateverTheOrientation) {
    CRunApp app;
    FakeScreen screen(640, 480, 2);
    app.mainScreen = &screen;
    for (int setting : {0, 1, 3, 5}) {
        app.orientation = app.actualOrientation = setting;
        EXPECT_DOUBLE_EQ(app.windowSize().width, 640);
        EXPECT_DOUBLE_EQ(app.windowSize().height, 480);
        EXPECT_DOUBLE_EQ(app.screenSize().width, 1280);
    }
    app.mainScreen = nullptr;
    EXPECT_DOUBLE_EQ(app.windowSize().width, 0);
}

TEST(ScreenGeometry, TouchOnTheScreenBecomesThePointerInGameCoordinates) {
    struct Case {
        const char* name;
        double screenW, screenH, scale;
        int gameW, gameH, viewMode;
        double touchX, touchY;
        int mouseX, mouseY;
    };
    const Case cases[] = {
        {"same size", 640, 480, 1, 640, 480, 0, 123.7, 45.2, 123, 45},
        {"scaled up twice", 640, 480, 1, 320, 240, 0, 101, 51, 50, 25},
        {"points half the pixels", 320, 240, 2, 640, 480, 0, 10, 20, 20, 40},
        {"letterboxed left and right", 800, 480, 1, 640, 480, 0, 90, 10, 10, 10},
        {"letterboxed top and bottom", 640, 600, 1, 640, 480, 0, 10, 70, 10, 10},
        {"left of the picture", 800, 480, 1, 640, 480, 0, 20, 10, -60, 10},
        {"stretched unevenly", 640, 240, 1, 320, 240, 5, 100, 50, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runfix::RunHarness game(runfix::applicationBytes({runfix::FrameLayout{}}));
        ASSERT_TRUE(game.start());
        CRunApp& app = game.app;
        FakeScreen screen(c.screenW, c.screenH, c.scale);
        MainView mainView(&app);
        app.mainScreen = &screen;
        app.mainView = &mainView;
        app.gaCxWin = app.widthSetting = c.gameW;
        app.gaCyWin = app.heightSetting = c.gameH;
        app.viewMode = c.viewMode;
        app.UpdateViewport();

        RunAppViewLink link(app);
        link.touchesBegan(TouchEventWrapper({{1, c.touchX, c.touchY}}));
        EXPECT_EQ(game.run().rh2MouseX, c.mouseX);
        EXPECT_EQ(game.run().rh2MouseY, c.mouseY);
    }
}

TEST(ScreenGeometry, PositionsFromOutsideTheScreenStayWholeNumbers) {
    runfix::RunHarness game(runfix::applicationBytes({runfix::FrameLayout{}}));
    ASSERT_TRUE(game.start());
    RunAppViewLink link(game.app);
    link.touchesBegan(TouchEventWrapper({{1, 1e300, -1e300}}));
    EXPECT_GT(game.run().rh2MouseX, 1000000);
    EXPECT_LT(game.run().rh2MouseY, -1000000);
    link.touchesMoved(TouchEventWrapper({{1, std::nan(""), 5}}));
    EXPECT_EQ(game.run().rh2MouseX, 0);
}

}  // namespace
