// Sub-application objects in generated games: the frame they play drawn inside their rectangle,
// the modal pause of the host, the nesting limit, frame control, and their routines reading and
// writing the sub-application's global values.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventWriter.h"
#include "FrameEventsWriter.h"
#include "ScreenFixture.h"
#include "app/CRunApp.h"
#include "run/CCounter.h"
#include "run/CVRK.h"

using namespace screenfix;

namespace {

// The tests build small games in memory, play them, and compare the host's run, the
// sub-application object and the application inside it. The helpers feed one another: the frames
// and objects go into a GameWriter, PlayedGame loads its bytes and starts it, and subAppObject
// finds the object again in the running host. The same search works on an inner application, which
// is how nested levels are counted. The screen test goes through the drawing fixture instead and
// reads pixels. A start frame is a zero-based index into the same game's frames.
constexpr int16_t TYPE_SUBAPP = 9, TYPE_COUNTER = 7, SYSTEM = -1;
// Must differ from the start frames the nesting cases try, -2 included: those still need an object
// placed on the frame.
constexpr int16_t NONE = -100;  // no sub-application object on the frame
// Blue sits in the high byte and red in the low one, so this is the same colour as kSky, written
// there as red 20, green 40, blue 200. The two must change together.
constexpr int32_t kSkyBGR = (200 << 16) | (40 << 8) | 20;
constexpr Colour kSky{20, 40, 200};
constexpr int32_t kRedBGR = 0x0000FF;
constexpr Colour kRed{255, 0, 0};

// Returns the object's handle, which serves both to place it on a frame and to address it in
// events. The size is used for width and height alike.
int16_t addSubApp(GameWriter& game, int16_t startFrame, int32_t options, int32_t size = 24) {
    objw::ObjectCommonRecord oc;
    oc.flags2 = 0x0008;  // visible at start
    oc.ownData = objw::subApplicationRecord(size, size, 0, startFrame, options);
    objw::ObjectInfoRecord oi;
    oi.type = TYPE_SUBAPP;
    oi.name = "Inner" + std::to_string(startFrame);
    oi.definition = objw::objectCommon(oc);
    return game.addObject(std::move(oi));
}

GameFrame plainFrame(int32_t bgr = 0) {
    GameFrame f;
    f.width = f.height = kWindow;
    f.background = bgr;
    f.virtualRect = std::array<int32_t, 4>{0, 0, kWindow, kWindow};
    return f;
}

GameWriter smallGame() {
    GameWriter game;
    PxtAppHeader header;
    header.widthSetting = kWindow;
    header.heightSetting = kWindow;
    game.pxt.header = header;
    return game;
}

// The first sub-application object of an application's run, or null.
CVRK* subAppObject(CRunApp& app) {
    CRun* run = app.getRun();
    if (!run) return nullptr;
    // Slots of the list can be empty, so the pointer is tested before the type is read.
    for (auto& ho : run->rhObjectList)
        if (ho && ho->hoType == TYPE_SUBAPP) return dynamic_cast<CVRK*>(ho.get());
    return nullptr;
}

// A host frame with a sub-application object at (0, 0) starting frame 1, then more plain
// frames.
GameWriter hostGame(int32_t options, int more) {
    // OPT_START is added here, so callers pass just the extra options. With more = 2 the game has
    // frames 0, 1 and 2, which gives a jump from frame 1 somewhere to go.
    GameWriter game = smallGame();
    GameFrame host = plainFrame();
    host.place(addSubApp(game, 1, CVRK::OPT_START | options), 0, 0);
    game.addFrame(host);
    for (int n = 0; n < more; ++n) game.addFrame(plainFrame());
    return game;
}

// A generated game played through the application's state machine, tick by tick.
struct PlayedGame {
    explicit PlayedGame(const GameWriter& game) : h(game.build()) {
        ok = h.loaded && h.app.startApplication();
    }
    // The clock moves before the step, so the application sees 20 more on it at each call.
    bool tick() {
        h.now += 20;
        return h.app.playApplication(false);
    }
    // Dereferences the run without a test: check ok before calling it.
    CRun& run() { return *h.app.getRun(); }
    CVRK* vrk() { return subAppObject(h.app); }
    runfix::RunHarness h;
    bool ok = false;
};

using SubApplicationScreen = Screen;

TEST_F(SubApplicationScreen, PlaysItsFrameInsideItsRectangleAndFollowsIt) {
    GameWriter game = smallGame();
    GameFrame host = plainFrame(kSkyBGR);
    host.place(addSubApp(game, 1, CVRK::OPT_START | CVRK::OPT_CLIPTOOBJECT), 16, 16);
    game.addFrame(host);
    game.addFrame(plainFrame(kRedBGR));
    start(game);
    // 24 pixels from 16 cover 16 to 39 on both axes, so 39 is the last red pixel, while 40 and 15
    // show the host's background.
    expectColour(16, 16, kRed);
    expectColour(39, 39, kRed);
    expectColour(40, 40, kSky);
    expectColour(15, 20, kSky);

    auto& vrk = dynamic_cast<CVRK&>(*h->object(0));
    vrk.setPosition(30, 30);
    // The move reaches the picture with the next tick. The rectangle then covers 30 to 53, and
    // (20, 20), red before, must be sky again.
    h->tick();
    expectColour(30, 30, kRed);
    expectColour(53, 53, kRed);
    expectColour(20, 20, kSky);
    expectColour(54, 54, kSky);
    EXPECT_EQ(vrk.subApp->parentX, 30) << "touches reach it where it shows";

    // Narrower: the sub-application's window follows, and its picture with it.
    vrk.setWidth(12);
    // 12 pixels from 30 end at 41, while the height still reaches 53: (41, 53) is the new corner,
    // and (42, 40) was red until now.
    h->tick();
    EXPECT_EQ(vrk.subApp->gaCxWin, 12);
    EXPECT_EQ(vrk.subApp->gaCyWin, 24);
    expectColour(41, 53, kRed);
    expectColour(42, 40, kSky);
}

// Each frame i holds a sub-application object starting frame starts[i] (NONE: none); the
// sub-applications that run, one inside the other.
struct NestingCase {
    const char* name;
    std::vector<int16_t> starts;
    // The host itself is not counted, so 0 means that its own object was refused a start.
    int levels;
};

TEST(SubApplication, NestingStopsAtEnclosingFramesAndAtTheDepthLimit) {
    // The chain offers six nested starts, so raising MAX_DEPTH above six needs a longer chain
    // here. In {1, 0} the host starts frame 1, whose object asks for frame 0, which already
    // encloses it: one level. In {2, NONE} the frames are 0 and 1, so 2 is one past the end.
    const NestingCase cases[] = {
        {"a chain of frames", {1, 2, 3, 4, 5, 6, NONE}, CVRK::MAX_DEPTH},
        {"two frames inside each other", {1, 0}, 1},
        {"a frame inside itself", {0}, 0},
        {"a negative start frame", {-2, NONE}, 0},
        {"a start frame past the last", {2, NONE}, 0},
    };
    for (const NestingCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameWriter game = smallGame();
        for (int16_t start : c.starts) {
            GameFrame f = plainFrame();
            if (start != NONE) f.place(addSubApp(game, start, CVRK::OPT_START), 0, 0);
            game.addFrame(f);
        }
        PlayedGame g(game);
        ASSERT_TRUE(g.ok);
        for (int t = 0; t < 3; ++t) ASSERT_TRUE(g.tick());
        int levels = 0;
        // Goes from an object to the application it runs, then to the object inside that one, and
        // stops at an object without an application or a frame without an object.
        for (CVRK* v = g.vrk(); v && v->subApp; v = subAppObject(*v->subApp)) ++levels;
        EXPECT_EQ(levels, c.levels);
        EXPECT_NE(g.vrk(), nullptr) << "a refused start leaves the object, without an application";
    }
}

// The host is paused once while a modal sub-application runs, and resumed once when it ends,
// whichever way: another pause of the host still holds afterwards.
TEST(SubApplication, ModalOnePausesTheHostOnceWhileItRuns) {
    // One ending goes through the object itself, the other through the host, which is given the
    // object's number to destroy.
    const std::pair<const char*, std::function<void(CRun&, CVRK&)>> endings[] = {
        {"ended", [](CRun&, CVRK& v) { v.endApp(); }},
        {"destroyed", [](CRun& host, CVRK& v) { host.destroy_Add(v.hoNumber); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        PlayedGame g(hostGame(CVRK::OPT_MODAL, 1));
        ASSERT_TRUE(g.ok);
        ASSERT_TRUE(g.tick());
        CVRK* vrk = g.vrk();
        ASSERT_TRUE(vrk && vrk->subApp);
        EXPECT_EQ(g.h.app.modalSubapp, vrk);
        EXPECT_EQ(g.run().rh2PauseCompteur, 1);
        const int32_t hostLoops = g.run().rhLoopCount;
        const int32_t subLoops = vrk->subApp->getRun()->rhLoopCount;
        for (int t = 0; t < 3; ++t) ASSERT_TRUE(g.tick());
        EXPECT_EQ(g.run().rhLoopCount, hostLoops) << "the host stands still";
        EXPECT_EQ(vrk->subApp->getRun()->rhLoopCount, subLoops + 3) << "the sub-application runs";

        // A second pause brings the host's counter to 2 before the ending. The ending must take
        // back one, leaving 1; a reset or a double resume would leave 0.
        g.run().pause();
        end(g.run(), *vrk);
        // Carries out the pending destruction without another tick. The object is gone from the
        // list afterwards, so vrk must not be used below; the checks search for it again.
        g.run().destroy_List();
        EXPECT_EQ(g.vrk(), nullptr);
        EXPECT_EQ(g.h.app.modalSubapp, nullptr);
        EXPECT_EQ(g.run().rh2PauseCompteur, 1);
    }
}

// The frame operations ask the sub-application's run to quit its frame with these codes.
TEST(SubApplication, FrameOperationsSetTheSubApplicationsQuitCode) {
    struct Case {
        const char* name;
        std::function<void(CVRK&)> operation;
        int16_t quit;
        int32_t param;
    };
    // jumpFrame takes a zero-based index, so 2 is the third frame, and the parameter carries it
    // with bit 0x8000 set: 0x8002. Out-of-range jumps leave code and parameter at 0, as if nothing
    // had been asked.
    const Case cases[] = {
        {"jump to the third frame", [](CVRK& v) { v.jumpFrame(2); }, 3, 0x8002},
        {"jump past frame 4095", [](CVRK& v) { v.jumpFrame(4096); }, 0, 0},
        {"jump to frame -1", [](CVRK& v) { v.jumpFrame(-1); }, 0, 0},
        {"next frame", [](CVRK& v) { v.nextFrame(); }, 1, 0},
        {"previous frame", [](CVRK& v) { v.previousFrame(); }, 2, 0},
        {"restart the frame", [](CVRK& v) { v.restartFrame(); }, 101, 0},
        {"restart the application", [](CVRK& v) { v.restartApp(); }, 4, 0},
        {"end the application", [](CVRK& v) { v.endApp(); }, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case, so that a quit code left by one cannot be read by the next.
        PlayedGame g(hostGame(0, 2));
        ASSERT_TRUE(g.ok);
        ASSERT_TRUE(g.tick());
        CVRK* vrk = g.vrk();
        ASSERT_TRUE(vrk && vrk->subApp);
        c.operation(*vrk);
        // The code is read before another tick, which would act on the request.
        const CRun& sub = *vrk->subApp->getRun();
        EXPECT_EQ(sub.rhQuit, c.quit);
        EXPECT_EQ(sub.rhQuitParam, c.param);
    }
}

TEST(SubApplication, FrameChangedHoldsForOneTickAfterAJump) {
    PlayedGame g(hostGame(0, 2));
    ASSERT_TRUE(g.ok);
    ASSERT_TRUE(g.tick());
    ASSERT_TRUE(g.tick());
    CVRK* vrk = g.vrk();
    ASSERT_TRUE(vrk && vrk->subApp);
    // Frame numbers count from 1 while start frames and jumps count from 0: start frame 1 reads as
    // 2, and jumpFrame(2) below reads as 3.
    EXPECT_EQ(vrk->getFrameNumber(), 2);
    EXPECT_FALSE(vrk->frameChanged());
    // The jump is just a request; the frame changes during the next tick.
    vrk->jumpFrame(2);
    ASSERT_TRUE(g.tick());
    EXPECT_EQ(vrk->getFrameNumber(), 3);
    EXPECT_TRUE(vrk->frameChanged());
    ASSERT_TRUE(g.tick());
    EXPECT_FALSE(vrk->frameChanged());
}

// The host's events write the sub-application's global value 2 and string 1 and read the value
// back: into the sub-application's own globals, or into the host's when they are shared.
TEST(SubApplication, RoutinesWriteAndReadItsGlobals) {
    using E = ExpressionWriter;
    constexpr int16_t ACT_SET_VALUE = 87, ACT_SET_STRING = 90, EXP_VALUE = 81, EXP_FRAME = 80;
    constexpr int16_t CND_FINISHED = -82, CPT_SET = 80;
    constexpr int16_t CODE_EXPRESSION = 22, CODE_STRING_EXPRESSION = 45;
    struct Case {
        const char* name;
        int32_t options;
        int32_t hostValue;
        std::string hostString;
    };
    // The host starts with 6 as its second value and "host" as its first string. It keeps both
    // when the globals are separate, and shows 42 and "sent" when they are shared.
    const Case cases[] = {
        {"own globals", 0, 6, "host"},
        {"shared globals", CVRK::OPT_SHAREGLOBALS, 42, "sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWriter game = smallGame();
        game.pxt.globalValues = {5, 6};
        game.pxt.globalStrings = {"host"};
        const int16_t vrk = addSubApp(game, 1, CVRK::OPT_START | c.options);
        const int16_t read = game.addShownCounter("Read", TYPE_COUNTER, {}, 0, -1000, 1000);
        const int16_t frame = game.addShownCounter("Frame", TYPE_COUNTER, {}, 0, -1000, 1000);
        GameFrame host = plainFrame();
        host.place(vrk, 0, 0).place(read, 40, 0).place(frame, 40, 20);
        // The finished condition negated, so its group runs while the sub-application has not
        // finished.
        EventRecord running = condition(TYPE_SUBAPP, CND_FINISHED, {}, vrk);
        running.flags2 = tagEVT::EVFLAG2_NOT;
        const auto integer = [&](int32_t n) { return expressionParam(E().integer(n)); };
        // The two writes stand before the read in the same group, so the counter receives 42 + 1 =
        // 43. The added 1 shows that the expression goes on correctly after the object's closed
        // parameter list.
        setFrameProgram(
            host,
            {eventGroup(
                 {alwaysCondition(condition(SYSTEM, -1))},
                 {action(TYPE_SUBAPP, ACT_SET_VALUE, {integer(2), integer(42)}, vrk),
                  action(TYPE_SUBAPP, ACT_SET_STRING,
                         {integer(1), expressionParam(E().text("sent"), CODE_STRING_EXPRESSION)},
                         vrk),
                  action(TYPE_COUNTER, CPT_SET,
                         {expressionParam(E().object(TYPE_SUBAPP, EXP_VALUE, vrk)
                                              .integer(2)
                                              .close()
                                              .add()
                                              .integer(1),
                                          CODE_EXPRESSION)},
                         read)}),
             eventGroup(
                 {alwaysCondition(running)},
                 {action(TYPE_COUNTER, CPT_SET,
                         {expressionParam(E().object(TYPE_SUBAPP, EXP_FRAME, vrk))}, frame)})});
        game.addFrame(host);
        game.addFrame(plainFrame());
        PlayedGame g(game);
        ASSERT_TRUE(g.ok);
        ASSERT_TRUE(g.tick());
        ASSERT_TRUE(g.tick());
        CVRK* sub = g.vrk();
        ASSERT_TRUE(sub && sub->subApp);
        // Events number the globals from 1 and these getters from 0: value 2 is index 1, string 1
        // is index 0.
        EXPECT_EQ(sub->getGlobalValue(1).getInt(), 42);
        EXPECT_EQ(sub->getGlobalString(0), "sent");
        EXPECT_EQ(g.h.app.getGlobalValueAt(1).getInt(), c.hostValue);
        EXPECT_EQ(g.h.app.getGlobalStringAt(0), c.hostString);
        // Finds a counter by its object handle. The -1 for a missing one matches neither expected
        // value, so the check fails instead of passing by chance.
        auto counter = [&](int16_t oi) {
            for (auto& ho : g.run().rhObjectList)
                if (ho && ho->hoOi == oi)
                    return dynamic_cast<CCounter&>(*ho).cpt_GetValue().getInt();
            return -1;
        };
        EXPECT_EQ(counter(read), 43);
        EXPECT_EQ(counter(frame), 2) << "the running sub-application plays frame 2";
    }
}

}  // namespace
