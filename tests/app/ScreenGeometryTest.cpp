// Screen geometry: orientation settings, fitting the game's window to the screen by view mode,
// where its picture shows (letterboxed), and where a touch on the screen lands in the game's
// coordinates.

#include <gtest/gtest.h>

#include <cmath>

#include "../run/RunFixture.h"
#include "app/CRunApp.h"
#include "app/MainView.h"
#include "app/RunAppViewLink.h"

namespace {

// Stands in for the device's screen with a size in points and a density in pixels per point, so a
// test picks any shape without a display. A size of 0 x 0 plays the part of a screen that has no
// area yet.
class FakeScreen : public IMainScreen {
  public:
    FakeScreen(double w, double h, double scale) : size{w, h}, pixelsPerPoint(scale) {}
    ScreenSize boundsSize() const override { return size; }
    double scale() const override { return pixelsPerPoint; }
    ScreenSize size;
    double pixelsPerPoint;
};

// A started one-frame game on a screen, with its main view.
struct FittedGame {
    // The game starts before the screen and view are attached, so starting needs neither of them.
    // The application keeps plain pointers to the two members, which is why a FittedGame has to
    // stay where it was built: a copy would still point into the first object.
    FittedGame(double w, double h, double scale)
        : game(runfix::applicationBytes({runfix::FrameLayout{}})), screen(w, h, scale) {
        started = game.start();
        game.app.mainScreen = &screen;
        game.app.mainView = &mainView;
    }
    // Gives the game its header's window size and view mode and fits it to the screen.
    void fit(int gameW, int gameH, int viewMode) {
        CRunApp& app = game.app;
        // Both pairs are set because UpdateViewport may replace gaCxWin and gaCyWin with a fitted
        // size, while widthSetting and heightSetting hold the header's size. Set them and the view
        // mode before the call, which works from them.
        app.gaCxWin = app.widthSetting = gameW;
        app.gaCyWin = app.heightSetting = gameH;
        app.viewMode = viewMode;
        app.UpdateViewport();
    }
    runfix::RunHarness game;
    FakeScreen screen;
    // Takes the address of the application inside game, so game has to be declared, and therefore
    // constructed, before this member.
    MainView mainView{&game.app};
    bool started = false;
};

// The mask has one bit for each orientation number, 1 << n: portrait 1 gives 2, upside down 2
// gives 4, landscape right 3 gives 8 and landscape left 4 gives 16. Setting 4 allows both
// landscapes, 8 + 16 = 24, and setting 5 both portraits, 2 + 4 = 6. Settings outside 1 to 5, such
// as 0, 9 and -1, fall back to portrait alone.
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
        // Orientation 0 is refused whatever the setting, in line with bit 0 being clear in every
        // mask above.
        EXPECT_FALSE(app.supportsOrientation(0));
    }
}

// Mode 4 shortens one side of the header's window and mode 3 lengthens one, until the window has
// the screen's shape. On 1136 x 640, reducing keeps the width and gives 480 x 640 / 1136 = 270.4,
// cut to 270 rows; enlarging keeps the height and gives 360 x 1136 / 640 = 639 columns. Mode 1
// takes the screen's size in pixels, 320 x 2 = 640. A screen of 0 x 0 has no ratio to fit, so the
// window keeps its size.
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
        // screenRect stays in points even where the window is counted in pixels: with a density of
        // 2 the 320 x 240 screen gives a 640 x 480 window but a 320 x 240 rectangle.
        EXPECT_DOUBLE_EQ(app.screenRect.width, c.screenW);
        EXPECT_DOUBLE_EQ(app.screenRect.height, c.screenH);
    }
}

// windowSize answers in points and screenSize in pixels, hence 640 against 640 x 2 = 1280. Neither
// swaps its sides for a landscape or portrait setting, and without a screen the width is 0 instead
// of a null pointer being read.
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

// A touch arrives in points, is turned into pixels, loses the offset of the bars and is divided by
// the picture's scale, then its fraction is cut off. With 640 x 480 on an 800 x 480 screen each
// side bar is (800 - 640) / 2 = 80 wide, so x = 90 becomes 10 and x = 20 becomes -60: a position
// on a bar is not clamped to the game's edge.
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
        FittedGame fitted(c.screenW, c.screenH, c.scale);
        ASSERT_TRUE(fitted.started);
        runfix::RunHarness& game = fitted.game;
        // The fit has to come before the touch, since the mapping depends on the window size and
        // view mode it sets.
        fitted.fit(c.gameW, c.gameH, c.viewMode);

        RunAppViewLink link(game.app);
        link.touchesBegan(TouchEventWrapper({{1, c.touchX, c.touchY}}));
        EXPECT_EQ(game.run().rh2MouseX, c.mouseX);
        EXPECT_EQ(game.run().rh2MouseY, c.mouseY);
    }
}

// The game's window is 320 x 240 (4:3). For each window (points, pixels per point) and view
// mode: the game's window size after the fit, where its picture shows in the drawable's pixels,
// and where a touch lands in the frame (a touch on a bar lands outside the game).
TEST(ScreenGeometry, LetterboxFitsTheGameAndMapsTouchesBack) {
    struct Case {
        const char* name;
        int viewMode;
        double screenW, screenH, scale;
        int cx, cy;
        // Left, top, right and bottom edges, not a width and height. At 800 x 480 the picture is
        // scaled by 480 / 240 = 2 to 640 wide, which puts it between 80 and 720.
        CRect shown;
        // The touch is in points and the frame position in the game's own pixels. With a density
        // of 2 on 400 x 300 points the scale is 800 / 320 = 2.5, so x = 40 is pixel 80 and lands
        // at 80 / 2.5 = 32.
        double touchX, touchY;
        int frameX, frameY;
    };
    const Case cases[] = {
        {"wider, bars left and right", 0, 800, 480, 1, 320, 240, {80, 0, 720, 480}, 81, 3, 0, 1},
        {"wider, a touch on the left bar",
         0,
         800,
         480,
         1,
         320,
         240,
         {80, 0, 720, 480},
         40,
         100,
         -20,
         50},
        {"wider, a touch on the right bar",
         0,
         800,
         480,
         1,
         320,
         240,
         {80, 0, 720, 480},
         760,
         10,
         340,
         5},
        {"taller, bars top and bottom",
         0,
         640,
         600,
         1,
         320,
         240,
         {0, 60, 640, 540},
         100,
         70,
         50,
         5},
        {"taller, a touch on the top bar",
         0,
         640,
         600,
         1,
         320,
         240,
         {0, 60, 640, 540},
         100,
         20,
         50,
         -20},
        {"equal", 0, 320, 240, 1, 320, 240, {0, 0, 320, 240}, 10, 20, 10, 20},
        {"high density, fills", 0, 400, 300, 2, 320, 240, {0, 0, 800, 600}, 40, 30, 32, 24},
        {"stretched, wider", 5, 800, 480, 1, 320, 240, {0, 0, 800, 480}, 100, 100, 40, 50},
        {"stretched, taller", 5, 640, 600, 1, 320, 240, {0, 0, 640, 600}, 100, 100, 50, 40},
        {"stretched, equal", 5, 320, 240, 1, 320, 240, {0, 0, 320, 240}, 10, 20, 10, 20},
        {"screen size, wider", 1, 800, 480, 1, 800, 480, {0, 0, 800, 480}, 100, 100, 100, 100},
        {"screen size, high density",
         1,
         400,
         240,
         2,
         800,
         480,
         {0, 0, 800, 480},
         100,
         100,
         200,
         200},
        {"screen size, taller", 1, 640, 600, 1, 640, 600, {0, 0, 640, 600}, 5, 7, 5, 7},
        {"enlarged, wider", 3, 800, 480, 1, 400, 240, {0, 0, 800, 480}, 100, 100, 50, 50},
        {"enlarged, taller", 3, 640, 600, 1, 320, 300, {0, 0, 640, 600}, 100, 100, 50, 50},
        {"enlarged, equal", 3, 640, 480, 1, 320, 240, {0, 0, 640, 480}, 100, 100, 50, 50},
        {"reduced, wider", 4, 800, 480, 1, 320, 192, {0, 0, 800, 480}, 100, 100, 40, 40},
        {"reduced, taller", 4, 640, 600, 1, 256, 240, {0, 0, 640, 600}, 100, 100, 40, 40},
        {"reduced, equal", 4, 320, 240, 1, 320, 240, {0, 0, 320, 240}, 100, 100, 100, 100},
        // 153.6 rows truncated to 153: a bar of about one pixel above and below.
        {"reduced, inexact ratio", 4, 1000, 480, 1, 320, 153, {0, 1, 1000, 479}, 100, 100, 32, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FittedGame fitted(c.screenW, c.screenH, c.scale);
        ASSERT_TRUE(fitted.started);
        runfix::RunHarness& game = fitted.game;
        CRunApp& app = game.app;
        // Each case starts from the same 320 x 240 header, so a size other than that comes from
        // the view mode alone.
        fitted.fit(320, 240, c.viewMode);
        EXPECT_EQ(app.gaCxWin, c.cx);
        EXPECT_EQ(app.gaCyWin, c.cy);
        // Read after the fit, because the rectangle follows the fitted window. For the inexact
        // ratio, 153 rows at 3.125 pixels each fill about 478 of 480 pixels, leaving a bar near
        // 0.94 that rounds to 1; a touch at y = 100 is then (100 - 1) / 3.125 = 31.68, cut to 31.
        const CRect shown = fitted.mainView.presentationRect();
        EXPECT_EQ(shown.left, c.shown.left);
        EXPECT_EQ(shown.top, c.shown.top);
        EXPECT_EQ(shown.right, c.shown.right);
        EXPECT_EQ(shown.bottom, c.shown.bottom);

        RunAppViewLink link(app);
        link.touchesBegan(TouchEventWrapper({{1, c.touchX, c.touchY}}));
        EXPECT_EQ(game.run().rh2MouseX, c.frameX);
        EXPECT_EQ(game.run().rh2MouseY, c.frameY);
    }
}

// Converting a double that does not fit into an int is undefined in C++, so such positions must be
// limited before the conversion. The bounds are loose on purpose: the sign and a large size
// matter, not the exact limit.
TEST(ScreenGeometry, PositionsFromOutsideTheScreenStayWholeNumbers) {
    runfix::RunHarness game(runfix::applicationBytes({runfix::FrameLayout{}}));
    ASSERT_TRUE(game.start());
    RunAppViewLink link(game.app);
    link.touchesBegan(TouchEventWrapper({{1, 1e300, -1e300}}));
    EXPECT_GT(game.run().rh2MouseX, 1000000);
    EXPECT_LT(game.run().rh2MouseY, -1000000);
    // Same touch id as above, because the mouse follows the touch that went down first. NaN
    // compares false with every limit and needs its own answer, 0; as x was huge before, the 0
    // also proves that the move was applied.
    link.touchesMoved(TouchEventWrapper({{1, std::nan(""), 5}}));
    EXPECT_EQ(game.run().rh2MouseX, 0);
}

}  // namespace
