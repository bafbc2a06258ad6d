// Touch routing of the application: the mouse that the first touch drives, clicks and their tap
// counts, the on-screen joystick's touches, the multi-touch receiver, the pause a touch lifts,
// and the sub-applications that receive the same touches.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../run/RunFixture.h"
#include "app/CLayer.h"
#include "app/CRunApp.h"
#include "app/CSysEvent.h"
#include "extensions/ITouches.h"
#include "input/CJoystick.h"
#include "input/CJoystickAcc.h"
#include "run/CVRK.h"

namespace {

using runfix::RunHarness;

// Records what the multi-touch receiver is given, as "began:1 moved:1 ...".
class RecordingReceiver : public ITouches {
  public:
    bool touchBegan(const PlatformTouch& t) override { return note("began", t); }
    void touchMoved(const PlatformTouch& t) override { note("moved", t); }
    void touchEnded(const PlatformTouch& t) override { note("ended", t); }
    void touchCancelled(const PlatformTouch& t) override { note("cancelled", t); }
    void resetTouches() override { log += "reset "; }
    bool note(const char* phase, const PlatformTouch& t) {
        log += std::string(phase) + ":" + std::to_string(t.id) + " ";
        return true;
    }
    std::string log;
};

TouchEventWrapper touchSet(std::vector<PlatformTouch> touches) {
    return TouchEventWrapper(std::move(touches));
}

// A running frame of a 640 x 480 game whose touches are given straight to the application.
struct TouchGame {
    TouchGame() : game(runfix::applicationBytes({runfix::FrameLayout{}})) {
        EXPECT_TRUE(game.loaded);
        EXPECT_TRUE(game.start());
        app().touches = &receiver;
    }
    CRunApp& app() { return game.app; }
    CRun& run() { return game.run(); }
    void began(std::vector<PlatformTouch> t) { app().touchesBegan(touchSet(std::move(t))); }
    void moved(std::vector<PlatformTouch> t) { app().touchesMoved(touchSet(std::move(t))); }
    void ended(std::vector<PlatformTouch> t) { app().touchesEnded(touchSet(std::move(t))); }
    void cancelled(std::vector<PlatformTouch> t) { app().touchesCancelled(touchSet(std::move(t))); }
    // The pointer the run reads, as "x,y".
    std::string pointer() {
        return std::to_string(run().rh2MouseX) + "," + std::to_string(run().rh2MouseY);
    }

    RunHarness game;
    RecordingReceiver receiver;
};

TEST(TouchRouting, MouseFollowsTheTouchThatWentDownFirstThroughItsPhases) {
    TouchGame g;
    g.began({{1, 10.9, 20.2}});
    EXPECT_EQ(g.pointer(), "10,20");  // truncated
    EXPECT_TRUE(g.app().bMouseDown);
    g.began({{2, 300, 300}});
    EXPECT_EQ(g.pointer(), "10,20");  // a second touch does not take the mouse
    g.moved({{2, 310, 310}, {1, 15, 25}});
    EXPECT_EQ(g.pointer(), "15,25");
    g.ended({{1, 17, 27}});
    EXPECT_EQ(g.pointer(), "17,27");
    EXPECT_FALSE(g.app().bMouseDown);
    EXPECT_FALSE(g.app().currentTouch.has_value());
    g.moved({{2, 320, 320}});
    EXPECT_EQ(g.pointer(), "17,27");  // the other touch still does not drive the mouse
    g.began({{3, 40, 50}});
    EXPECT_EQ(g.pointer(), "40,50");  // the next touch down takes the mouse
    g.cancelled({{3, 90, 90}});
    EXPECT_EQ(g.pointer(), "40,50");  // a cancelled touch does not move it
    EXPECT_FALSE(g.app().bMouseDown);
    EXPECT_FALSE(g.app().currentTouch.has_value());
    EXPECT_EQ(g.receiver.log,
              "began:1 began:2 moved:2 moved:1 ended:1 moved:2 began:3 cancelled:3 ");
}

TEST(TouchRouting, ClickTakesTheTapCountOfTheFirstTouchOfTheSet) {
    struct Case {
        const char* name;
        std::vector<PlatformTouch> set;
        int click;
    };
    const Case cases[] = {
        {"single tap", {{1, 5, 5, 1}}, 1},
        {"double tap", {{1, 5, 5, 2}}, 2},
        {"two touches at once", {{1, 5, 5, 3}, {2, 80, 80, 1}}, 3},
        {"empty set", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchGame g;
        g.app().mouseClick = 0;
        g.began(c.set);
        EXPECT_EQ(g.app().mouseClick, c.click);
        EXPECT_TRUE(g.app().bMouseDown);
        // The run has its event program: the click was raised at once, not queued.
        EXPECT_TRUE(g.app().sysEvents.empty());
    }
}

TEST(TouchRouting, ClickWaitsForTheRunsNextStepWhileItHasNoEventProgram) {
    TouchGame g;
    CEventProgram* program = g.run().rhEvtProg;
    g.run().rhEvtProg = nullptr;
    g.began({{1, 5, 5, 2}});
    ASSERT_EQ(g.app().sysEvents.size(), 1u);
    auto* click = dynamic_cast<CSysEventClick*>(g.app().sysEvents.front().get());
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->clicks, 2);
    g.run().rhEvtProg = program;
    g.game.tick();
    EXPECT_TRUE(g.app().sysEvents.empty());
}

TEST(TouchRouting, TouchWithoutRunMovesNoPointerAndMakesNoClickEvent) {
    CRunApp app;
    app.touchesBegan(touchSet({{1, 30, 40, 1}}));
    EXPECT_EQ(app.mouseX, 30);
    EXPECT_EQ(app.mouseClick, 1);
    EXPECT_TRUE(app.bMouseDown);
    EXPECT_TRUE(app.sysEvents.empty());
}

TEST(TouchRouting, TouchLiftsOneLevelOfPauseUnlessASubApplicationIsModal) {
    TouchGame g;
    g.run().pause();
    g.run().pause();
    g.began({{1, 5, 5}});
    EXPECT_EQ(g.run().rh2PauseCompteur, 1);
    g.ended({{1, 5, 5}});
    g.began({{2, 5, 5}});
    EXPECT_FALSE(g.run().isPaused());
    EXPECT_EQ(g.app().mouseClick, 1);

    CVRK modal;
    g.app().modalSubapp = &modal;
    g.run().pause();
    g.began({{3, 5, 5}});
    EXPECT_TRUE(g.run().isPaused());
    g.app().modalSubapp = nullptr;
}

// The game with an on-screen joystick whose fire button is at (fireX, fireY).
struct JoystickGame : TouchGame {
    JoystickGame() {
        app().joystickImages.joyBack = {40, 40};
        app().joystickImages.fire1U = {30, 30};
        app().createJoystick(true, CJoystick::JOYSTICK | CJoystick::FIRE1);
        fireX = app().joystick->imagesX[1];
        fireY = app().joystick->imagesY[1];
    }
    double fireX = 0, fireY = 0;
};

TEST(TouchRouting, JoystickTouchNeitherPressesTheButtonNorClicksNorReleasesIt) {
    JoystickGame g;
    g.app().mouseClick = 0;
    g.began({{1, g.fireX, g.fireY, 1}});
    EXPECT_EQ(g.app().joystick->getJoystick(), 16);
    EXPECT_FALSE(g.app().bMouseDown);
    EXPECT_EQ(g.app().mouseClick, 0);
    EXPECT_EQ(g.app().cancelledTouches[0], 1);
    // As documented, the first touch down drives the mouse even when the joystick takes it.
    EXPECT_EQ(g.app().mouseX, static_cast<int>(g.fireX));

    g.began({{2, 100, 100, 1}});
    EXPECT_TRUE(g.app().bMouseDown);
    EXPECT_EQ(g.app().mouseClick, 1);
    g.moved({{1, g.fireX, g.fireY}, {2, 110, 110}});
    g.ended({{1, g.fireX, g.fireY}});
    EXPECT_TRUE(g.app().bMouseDown);  // the joystick's touch ended: the button stays down
    EXPECT_EQ(g.app().joystick->getJoystick(), 0);
    EXPECT_FALSE(g.app().cancelledTouches[0].has_value());
    g.ended({{2, 110, 110}});
    EXPECT_FALSE(g.app().bMouseDown);
    // The receiver never sees the joystick's touch.
    EXPECT_EQ(g.receiver.log, "began:2 moved:2 ended:2 ");
}

TEST(TouchRouting, EleventhJoystickTouchIsNotRecordedAndEndsAsAnOrdinaryTouch) {
    JoystickGame g;
    for (int64_t id = 1; id <= 11; ++id) g.began({{id, g.fireX, g.fireY}});
    for (int64_t id = 1; id <= 10; ++id) EXPECT_EQ(g.app().cancelledTouches[size_t(id - 1)], id);
    EXPECT_FALSE(g.app().bMouseDown);
    g.app().mouseDown(true);
    g.ended({{11, g.fireX, g.fireY}});
    EXPECT_FALSE(g.app().bMouseDown);
    EXPECT_EQ(g.receiver.log, "ended:11 ");
}

TEST(TouchRouting, CancelledJoystickTouchFreesItsSlotAndStillReachesTheReceiver) {
    JoystickGame g;
    g.began({{1, g.fireX, g.fireY}});
    g.cancelled({{1, g.fireX, g.fireY}});
    EXPECT_FALSE(g.app().cancelledTouches[0].has_value());
    EXPECT_EQ(g.app().joystick->getJoystick(), 0);
    EXPECT_FALSE(g.app().currentTouch.has_value());
    EXPECT_EQ(g.receiver.log, "cancelled:1 ");
}

TEST(TouchRouting, ResetForgetsTheTouchAndTellsTheReceiverButNotTheJoystick) {
    JoystickGame g;
    g.began({{1, g.fireX, g.fireY}});
    g.app().mouseDown(true);
    g.app().resetTouches();
    EXPECT_FALSE(g.app().currentTouch.has_value());
    EXPECT_FALSE(g.app().bMouseDown);
    EXPECT_EQ(g.app().cancelledTouches[0], 1);
    EXPECT_EQ(g.app().joystick->getJoystick(), 16);
    EXPECT_EQ(g.receiver.log, "reset ");
}

// A sub-application object of the game, at (100, 100) to (200, 200), running an application
// without frames of its own whose display starts at the object's corner.
struct SubApplication {
    explicit SubApplication(bool visible) {
        vrk.hoType = 9;
        vrk.bVisible = visible;
        vrk.hoRect = CRect(100, 100, 200, 200);
        vrk.subApp = std::make_unique<CRunApp>();
        vrk.subApp->parentX = vrk.subApp->parentY = 100;
    }
    CRunApp& app() { return *vrk.subApp; }
    CVRK vrk;
};

TEST(TouchRouting, TapInAVisibleSubApplicationClicksThereAndNotInTheHost) {
    SubApplication sub(true);
    TouchGame g;
    g.run().addSubApp(&sub.vrk);
    g.app().mouseClick = 0;
    g.began({{1, 150, 160, 1}});
    EXPECT_TRUE(g.app().bMouseDown);
    EXPECT_EQ(g.app().mouseClick, 0);
    EXPECT_EQ(sub.app().mouseClick, 1);
    EXPECT_EQ(sub.app().mouseX, 50);
    EXPECT_EQ(sub.app().mouseY, 60);
    g.ended({{1, 199, 199}});
    EXPECT_FALSE(sub.app().bMouseDown);
    EXPECT_EQ(sub.app().mouseX, 99);

    g.began({{2, 200, 150, 1}});  // right edge: outside
    EXPECT_EQ(g.app().mouseClick, 1);
    g.run().removeSubApp(&sub.vrk);
}

// The host scrolled 50 pixels right: the object shows 50 pixels left of its frame rectangle, and
// a tap meets it where it shows.
TEST(TouchRouting, TapInAScrolledHostMeetsTheSubApplicationWhereItShows) {
    SubApplication sub(true);
    sub.app().parentX = 50;
    TouchGame g;
    g.run().getLayer(0)->xOff = 50;
    g.run().addSubApp(&sub.vrk);
    g.app().mouseClick = 0;
    g.began({{1, 60, 150, 1}});
    EXPECT_EQ(g.app().mouseClick, 0) << "inside: the click is the sub-application's";
    EXPECT_EQ(sub.app().mouseX, 10);
    g.ended({{1, 60, 150}});
    g.began({{2, 160, 150, 1}});
    EXPECT_EQ(g.app().mouseClick, 1) << "outside, where the object no longer shows";
    g.run().removeSubApp(&sub.vrk);
}

TEST(TouchRouting, HiddenSubApplicationInAnEarlierSlotMakesEveryTapCountOutside) {
    SubApplication hidden(false), shown(true);
    TouchGame g;
    g.run().addSubApp(&hidden.vrk);
    g.run().addSubApp(&shown.vrk);
    g.app().mouseClick = 0;
    g.began({{1, 150, 150, 1}});
    EXPECT_EQ(g.app().mouseClick, 1);
    // Both still receive the touches.
    EXPECT_EQ(hidden.app().mouseClick, 1);
    EXPECT_EQ(shown.app().mouseClick, 1);
    g.run().removeSubApp(&hidden.vrk);
    g.run().removeSubApp(&shown.vrk);
}

// A one-frame game whose frame asks for a joystick kind and options.
std::vector<uint8_t> gameWithJoystickOptions(int16_t kind, int16_t options) {
    ByteWriter mobile;
    mobile.i16(kind);
    mobile.i16(options);
    EventHeaderRecord events;
    const Bytes frame = frameInnerChunks({
        {CRunFrame::CHUNK_FRAMEHEADER, frameHeaderData(640, 480, 0, 0)},
        {CRunFrame::CHUNK_FRAMELAYERS, layersData({LayerRecord{}})},
        {CRunFrame::CHUNK_FRAMEMOBILEOPTIONS, mobile.bytes},
        {CRunFrame::CHUNK_FRAMEEVENTS, eventsChunkData(events, {})},
    });
    PxtWriter w;
    w.chunk(CRunApp::CHUNK_OBJECTDEFS, runfix::standardDirectory());
    w.addFrame(frame);
    return w.build();
}

TEST(TouchRouting, FrameStartMakesTheJoysticksItsOptionsAskFor) {
    struct Case {
        int16_t kind, options;
        int joystickFlags;  // -1: no on-screen joystick
        bool tilt;
    };
    const Case cases[] = {
        {1, 0, CJoystick::JOYSTICK, false},
        {0, 0x1, CJoystick::FIRE1, false},
        {0, 0x2 | 0x4 | 0x40, CJoystick::FIRE2 | CJoystick::LEFTHANDED | CJoystick::ARROWS, false},
        {0, 0x4, -1, false},  // the stick on the right, but nothing to show
        {2, 0x1, CJoystick::FIRE1, true},
        {3, 0x1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " options " << c.options);
        RunHarness game(gameWithJoystickOptions(c.kind, c.options));
        // Joysticks left from an earlier frame are laid out again or released.
        game.app.createJoystick(true, CJoystick::JOYSTICK);
        game.app.createJoystickAcc(true);
        ASSERT_TRUE(game.start());
        ASSERT_EQ(game.app.joystick != nullptr, c.joystickFlags >= 0);
        if (game.app.joystick) {
            EXPECT_EQ(game.app.joystick->flags, c.joystickFlags);
        }
        EXPECT_EQ(game.app.joystickAcc != nullptr, c.tilt);
    }
}

}  // namespace
