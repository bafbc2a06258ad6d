// Controls over the game: where a control is laid over a frame object, which rectangles lie
// outside the run view, points less the scroll of nested applications, and the touches a
// control takes before the game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../run/RunFixture.h"
#include "app/CRunApp.h"
#include "app/OverlayView.h"
#include "app/RunAppViewLink.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

using runfix::RunHarness;

// Notes the phases of the touches it is given, as "began:1 moved:1 ...".
class NotingView : public OverlayView {
  public:
    void draw(CRenderer&) override {}
    void touchBegan(const PlatformTouch& t) override { note("began", t); }
    void touchMoved(const PlatformTouch& t) override { note("moved", t); }
    void touchEnded(const PlatformTouch& t) override { note("ended", t); }
    void touchCancelled(const PlatformTouch& t) override { note("cancelled", t); }
    void note(const char* phase, const PlatformTouch& t) {
        log += std::string(phase) + ":" + std::to_string(t.id) + " ";
    }
    std::string log;
};

TEST(OverlayControls, RectanglesOutsideTheRunView) {
    struct Case {
        ScreenRect r;
        bool outside;
    };
    // The run view is the game's 100 x 80 window.
    const Case cases[] = {
        {{10, 10, 20, 20}, false}, {{0, 0, 0, 0}, false},       {{200, 200, 0, 5}, false},
        {{100, 10, 5, 5}, true},   {{-5, 10, 5, 5}, true},      {{10, 80, 5, 5}, true},
        {{95, 75, 50, 50}, false}, {{-40, -40, 41, 41}, false}, {{-40, -40, 40, 40}, true},
    };
    CRunApp app;
    app.gaCxWin = 100;
    app.gaCyWin = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r.x) + "," + std::to_string(c.r.y));
        EXPECT_EQ(app.frameIsOutsideVisibleArea(c.r), c.outside);
    }
}

TEST(OverlayControls, ControlLiesOverTheObjectLessTheScrollAndScaledBack) {
    RunHarness game(runfix::applicationBytes({runfix::FrameLayout{}}));
    ASSERT_TRUE(game.loaded && game.start());
    CRunApp& app = game.app;
    app.parentX = 3;
    app.parentY = 4;
    game.run().rhWindowX = 10;
    game.run().rhWindowY = 20;
    CObject object;
    object.hoX = 50;
    object.hoY = 60;
    object.hoImgWidth = 40;
    object.hoImgHeight = 30;
    object.controlScaleX = 2;
    object.controlScaleY = 0.5f;
    NotingView view;
    app.positionUIElement(&view, &object);
    EXPECT_DOUBLE_EQ(view.frame.x, 43);
    EXPECT_DOUBLE_EQ(view.frame.y, 44);
    EXPECT_DOUBLE_EQ(view.frame.width, 80);
    EXPECT_DOUBLE_EQ(view.frame.height, 15);
    EXPECT_DOUBLE_EQ(view.transformScaleX, 0.5);
    EXPECT_DOUBLE_EQ(view.transformScaleY, 2);
    EXPECT_TRUE(view.containsPoint(43 + 39, 44 + 29));  // seen at the object's own size
    EXPECT_FALSE(view.containsPoint(43 + 40, 44));

    // Off the run view and staying off: not moved. Coming back: moved.
    view.frame = {-500, 0, 10, 10};
    object.hoX = -900;
    app.positionUIElement(&view, &object);
    EXPECT_DOUBLE_EQ(view.frame.x, -500);
    object.hoX = 50;
    app.positionUIElement(&view, &object);
    EXPECT_DOUBLE_EQ(view.frame.x, 43);
    app.positionUIElement(nullptr, &object);  // nothing to place
}

TEST(OverlayControls, AdjustPointTakesTheScrollOfEveryApplicationUpToTheTop) {
    RunHarness top(runfix::applicationBytes({runfix::FrameLayout{}}));
    RunHarness sub(runfix::applicationBytes({runfix::FrameLayout{}}));
    ASSERT_TRUE(top.loaded && top.start() && sub.loaded && sub.start());
    sub.app.parentApp = &top.app;
    top.run().rhWindowX = 30;
    top.run().rhWindowY = 7;
    sub.run().rhWindowX = 5;
    sub.run().rhWindowY = 1;
    const RunViewPoint p = sub.app.adjustPoint({100, 50});
    EXPECT_DOUBLE_EQ(p.x, 65);
    EXPECT_DOUBLE_EQ(p.y, 42);
    const RunViewPoint q = top.app.adjustPoint({100, 50});
    EXPECT_DOUBLE_EQ(q.x, 70);
    EXPECT_DOUBLE_EQ(q.y, 43);
    CRunApp bare;  // no run: nothing to take away
    EXPECT_DOUBLE_EQ(bare.adjustPoint({1, 2}).x, 1);
}

// A control at (10, 10), 50 x 50, over a running game whose touches come through the view link.
struct ControlGame {
    ControlGame() : game(runfix::applicationBytes({runfix::FrameLayout{}})), link(game.app) {
        EXPECT_TRUE(game.loaded && game.start());
        view.frame = {10, 10, 50, 50};
        game.app.overlays.addSubview(&view);
    }
    ~ControlGame() { game.app.overlays.removeSubview(&view); }
    static TouchEventWrapper set(std::vector<PlatformTouch> t) { return TouchEventWrapper(t); }

    RunHarness game;
    RunAppViewLink link;
    NotingView view;
};

TEST(OverlayControls, TouchBegunInsideAControlIsItsUntilItEnds) {
    ControlGame g;
    g.link.touchesBegan(ControlGame::set({{1, 20, 20, 1}, {2, 80, 80, 1}}));
    g.link.touchesMoved(ControlGame::set({{1, 90, 90, 1}}));  // leaves the control: still its
    g.link.touchesEnded(ControlGame::set({{1, 90, 90, 1}}));
    EXPECT_EQ(g.view.log, "began:1 moved:1 ended:1 ");
    // The game saw only touch 2: its button is down, and the mouse is where touch 2 went down.
    EXPECT_TRUE(g.game.app.bMouseDown);
    EXPECT_EQ(g.game.app.mouseX, 80);
    EXPECT_EQ(g.game.app.currentTouch, 2);
}

TEST(OverlayControls, HiddenOrRemovedControlTakesNothing) {
    ControlGame g;
    g.view.hidden = true;
    g.link.touchesBegan(ControlGame::set({{1, 20, 20, 1}}));
    EXPECT_EQ(g.view.log, "");
    EXPECT_TRUE(g.game.app.bMouseDown);
    g.link.touchesEnded(ControlGame::set({{1, 20, 20, 1}}));

    g.view.hidden = false;
    g.link.touchesBegan(ControlGame::set({{3, 20, 20, 1}}));
    g.game.app.overlays.removeSubview(&g.view);  // the touch it held goes nowhere
    g.link.touchesCancelled(ControlGame::set({{3, 20, 20, 1}}));
    EXPECT_EQ(g.view.log, "began:3 ");
}

}  // namespace
