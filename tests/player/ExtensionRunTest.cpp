// Whole games with extension objects run by the player program: scripted touches reaching the
// multi-touch object, and an INI file kept from one run to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "EventWriter.h"
#include "ExtensionWriter.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "ObjectWriters.h"
#include "PlayerRun.h"
#include "PxtWriter.h"
#include "app/CRunApp.h"
#include "events/EventRecords.h"

namespace {

using E = ExpressionWriter;

constexpr int16_t kExtensionType = 32;  // the extension at handle 0 of the list
constexpr int16_t kSystem = -1, kFrame = -3, kMouse = -6;
constexpr int16_t kCompareGeneral = -3, kClick = -5, kClickKindParam = 50, kJumpToFrame = 2;

const std::vector<int> kFirstColour = {0x99, 0x66, 0x33, 255};
const std::vector<int> kSecondColour = {0x80, 0x40, 0x20, 255};
const std::vector<int> kThirdColour = {0x00, 0x80, 0x00, 255};

// A game whose extension list names one class at handle 0, and an object info of it with this
// creation data.
struct ExtensionGame {
    ExtensionGame(const char* className, const Bytes& creationData) : writer(smallGame()) {
        writer.pxt.chunk(CRunApp::CHUNK_EXTENSIONS,
                         writeExtensionList({{.handle = 0, .name = className, .subType = ""}}, 1));
        objw::ObjectCommonRecord oc;
        oc.flags2 = 0x8;  // visible at start
        oc.extension = objw::extensionBlock(0, 0, 0, creationData);
        oi = writer.addObject({0, kExtensionType, 0, 0, 0, className, objw::objectCommon(oc)});
    }
    // The extension's own condition, action and expression n.
    EventRecord cnd(int n, std::vector<ParamRecord> params = {}) const {
        return condition(kExtensionType, static_cast<int16_t>(-(81 + n)), std::move(params), oi);
    }
    EventRecord act(int n, std::vector<ParamRecord> params = {}) const {
        return action(kExtensionType, static_cast<int16_t>(80 + n), std::move(params), oi);
    }
    E& exp(E& e, int n) const {
        return e.token(
            eventCode(kExtensionType, 80 + n),
            {static_cast<uint8_t>(oi & 0xFF), static_cast<uint8_t>(oi >> 8), 0xFF, 0xFF, 0, 0});
    }
    GameWriter writer;
    int16_t oi = 0;
};

ParamRecord value(const E& e, int16_t comparison = 0) {
    return expressionParam(e, 22, comparison);
}
// "The two values are equal".
EventRecord equal(const E& left, const E& right) {
    return condition(kSystem, kCompareGeneral, {value(left), value(right, 0)});
}
EventRecord jumpTo(int frame) {
    return action(kFrame, kJumpToFrame, {value(E().integer(frame))});
}

Bytes multiTouchData(int16_t width, int16_t height, int32_t flags, int16_t depth,
                     const std::string& templates) {
    ByteWriter w;
    w.i16(width);
    w.i16(height);
    w.i32(flags);
    w.i16(depth);
    w.string(templates);
    return w.bytes;
}

// Frame 1 holds a multi-touch object whose zone is the whole frame, with recognition on and
// three templates. A new pinch goes to frame 2; the end of a touch asks for recognition, and a
// gesture named "V" goes to frame 3. Each frame has its own background colour.
GameWriter touchGame() {
    constexpr int kNewPinch = 8, kEndTouchAny = 3, kNewGesture = 10;
    constexpr int kRecognize = 2, kGestureName = 15;
    const std::string templates =
        "[V]\nstroke=(0,0)(10,20)(20,0)\n"
        "[Caret]\nstroke=(0,20)(10,0)(20,20)\n"
        "[Dash]\nstroke=(0,0)(20,0)\n";
    ExtensionGame game("MultipleTouch", multiTouchData(320, 240, 1, 1, templates));
    GameFrame first = plainFrame();
    first.place(game.oi, 0, 0);
    E name;
    game.exp(name, kGestureName);
    setFrameProgram(
        first,
        {
            eventGroup({game.cnd(kNewPinch)}, {jumpTo(2)}),
            eventGroup({game.cnd(kEndTouchAny)}, {game.act(kRecognize, {value(E().integer(0))})}),
            eventGroup({game.cnd(kNewGesture), equal(name, E().text("V"))}, {jumpTo(3)}),
        });
    game.writer.addFrame(first);
    GameFrame second = plainFrame(0x00204080);
    setFrameProgram(second, {});
    game.writer.addFrame(second);
    GameFrame third = plainFrame(0x00008000);
    setFrameProgram(third, {});
    game.writer.addFrame(third);
    return game.writer;
}

// A stroke of one finger through the points, one point a tick from tick 3.
std::string stroke(std::vector<std::pair<int, int>> points) {
    std::ostringstream script;
    int tick = 3;
    for (size_t i = 0; i < points.size(); ++i)
        script << tick++ << (i == 0 ? " touch-began 1 " : " touch-moved 1 ") << points[i].first
               << " " << points[i].second << "\n";
    script << tick << " touch-ended 1 " << points.back().first << " " << points.back().second
           << "\n";
    return script.str();
}

TEST(PlayerExtensions, ScriptedPinchAndDrawnGestureReachTheMultiTouchObject) {
    const GameWriter game = touchGame();
    struct Case {
        const char* what;
        std::string script;
        std::vector<int> colour;
    } cases[] = {
        {"no touch", "", kFirstColour},
        {"a tap records too little to recognise",
         "3 touch-began 1 100 100\n4 touch-ended 1 100 100\n", kFirstColour},
        {"two fingers make a pinch",
         "3 touch-began 1 100 120\n3 touch-began 2 220 120\n4 touch-moved 1 130 120\n"
         "4 touch-moved 2 190 120\n5 touch-ended 1 130 120\n5 touch-ended 2 190 120\n",
         kSecondColour},
        {"a drawn V", stroke({{60, 40}, {80, 80}, {100, 120}, {120, 80}, {140, 40}}), kThirdColour},
        {"a drawn caret is another gesture",
         stroke({{60, 120}, {80, 80}, {100, 40}, {120, 80}, {140, 120}}), kFirstColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Picture> picture = lastPicture(game, c.script.c_str(), 15);
        ASSERT_TRUE(picture);
        EXPECT_EQ(rgbaAt(*picture, 160, 120), c.colour);
    }
}

// Frame 1 holds an INI object on "scores.ini". A click writes 42 under Best/Score; at the start
// of the frame, a value of 42 read back goes to frame 2. The first run clicks and stops long
// before the object's deferred save; the second, in the same data folder, starts on frame 2.
TEST(PlayerExtensions, IniValueWrittenInOneRunIsReadInTheNext) {
    constexpr int kWriteValueInGroup = 8, kReadValueInGroup = 3;
    constexpr int16_t kStartOfFrame = -1;
    ByteWriter data;
    data.i16(0);  // flags
    data.string("scores.ini");
    ExtensionGame game("zqini", data.bytes);
    GameFrame first = plainFrame();
    first.place(game.oi, 0, 0);
    E read;
    game.exp(read, kReadValueInGroup).text("Best").separator().text("Score").close();
    setFrameProgram(first,
                    {
                        eventGroup({condition(kMouse, kClick, {shortParam(kClickKindParam, 0)})},
                                   {game.act(kWriteValueInGroup,
                                             {value(E().text("Best")), value(E().text("Score")),
                                              value(E().integer(42))})}),
                        eventGroup({condition(kFrame, kStartOfFrame), equal(read, E().integer(42))},
                                   {jumpTo(2)}),
                    });
    game.writer.addFrame(first);
    GameFrame second = plainFrame(0x00204080);
    setFrameProgram(second, {});
    game.writer.addFrame(second);

    struct Case {
        const char* what;
        const char* firstScript;
        std::vector<int> firstColour, secondColour;
        bool saved;
    } cases[] = {
        {"written", "5 touch-began 1 50 50\n6 touch-ended 1 50 50\n", kFirstColour, kSecondColour,
         true},
        {"never written", "", kFirstColour, kFirstColour, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run(c.firstScript);
        writeFile(run.scratch.path / "game.pxt", game.writer.build());
        for (const auto& colour : {c.firstColour, c.secondColour}) {
            RunResult result =
                runPlayer(run.args({"--fast", "--ticks", "10", "--input", run.input(),
                                    "--screenshot", run.screenshot().string()}));
            ASSERT_EQ(result.status, 0) << result.output;
            std::optional<Picture> picture = readPng(run.screenshot());
            ASSERT_TRUE(picture);
            EXPECT_EQ(rgbaAt(*picture, 160, 120), colour);
            std::ofstream(run.input(), std::ios::trunc);  // the next run has no input
        }
        std::ifstream saved(run.scratch.path / "Documents" / "scores.ini");
        const std::string text((std::istreambuf_iterator<char>(saved)), {});
        EXPECT_EQ(text.find("Score = 42") != std::string::npos, c.saved) << text;
    }
}

}  // namespace
