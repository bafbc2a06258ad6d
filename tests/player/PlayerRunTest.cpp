// Runs the built player program and checks its exit status and messages.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

#include "DemoPicture.h"
#include "ExtensionWriter.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "ObjectWriters.h"
#include "PlayerRun.h"
#include "PngReader.h"
#include "TestFiles.h"
#include "VuroWriter.h"
#include "app/CRunApp.h"
#include "events/EventRecords.h"

namespace {

TEST(Player, MissingFileExitsOneNamingThePath) {
    ScratchFolder scratch;
    std::string path = (scratch.path / "absent.pxt").string();
    RunResult run = runPlayer({"--headless", "--data-dir", scratch.path.string(), path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(path), std::string::npos) << run.output;
}

TEST(Player, BadMagicExitsOne) {
    ScratchFolder scratch;
    writeFile(scratch.path / "bad.pxt", minimalApplication("QZWX"));
    RunResult run = runPlayer(
        {"--headless", "--data-dir", scratch.path.string(), (scratch.path / "bad.pxt").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Invalid PXT file format"), std::string::npos) << run.output;
}

TEST(Player, ValidFileLoadsAndExitsZero) {
    ScratchFolder scratch;
    writeFile(scratch.path / "game" / "Application.pxt", oneFrameGame(320, 240, 0));
    RunResult run = runPlayer({"--headless", "-v", "--fast", "--ticks", "2", "--data-dir",
                               scratch.path.string(), (scratch.path / "game").string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Loaded " + (scratch.path / "game" / "Application.pxt").string()),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Window: "), std::string::npos) << run.output;
}

TEST(Player, QuietRunWritesNothing) {
    ScratchFolder scratch;
    writeFile(scratch.path / "a.pxt", oneFrameGame(320, 240, 0));
    RunResult run = runPlayer({"-q", "--headless", "--fast", "--ticks", "2", "--data-dir",
                               scratch.path.string(), (scratch.path / "a.pxt").string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
}

// A one-frame game whose events chunk holds these bytes.
std::vector<uint8_t> gameWithEvents(Bytes events) {
    GameWriter writer;
    GameFrame frame;
    frame.width = 320;
    frame.height = 240;
    frame.events.reset();
    frame.extraChunks.push_back({CRunFrame::CHUNK_FRAMEEVENTS, std::move(events)});
    writer.addFrame(frame);
    return writer.build();
}

// The events chunk of one always group, with the 16-bit value at offset `at` of its program
// replaced (offset 0 is the group's size, 16 its first record's size).
Bytes spoiledProgram(size_t at, int16_t value) {
    Bytes program = programBytes({eventGroup({condition(-1, -1)})});
    program[at] = static_cast<uint8_t>(value);
    program[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    return eventsChunkData(eventHeaderWithCounts(), {program});
}

// The events chunk of one group, with its one block's size grown past the chunk's end.
Bytes blockPastTheChunk() {
    const Bytes program = programBytes({eventGroup({condition(-1, -1)})});
    Bytes chunk = eventsChunkData(eventHeaderWithCounts(), {program});
    const Bytes tag = eventTag("ERev");
    const auto at = std::search(chunk.begin(), chunk.end(), tag.begin(), tag.end()) + 4;
    const auto grown = static_cast<uint32_t>(program.size() + 100);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(grown >> (8 * i));
    return chunk;
}

// One object info of the handle, placed in the one frame.
std::vector<uint8_t> gameWithObjectHandle(int16_t handle) {
    PxtWriter w;
    w.chunk(CRunApp::CHUNK_OBJECTDEFS,
            objw::objectDirectory(
                {objw::objectInfoRun({handle, 7, 0, 0, 0, "Score", objw::objectCommon({})})}));
    w.addFrame(frameInnerChunks({
        {CRunFrame::CHUNK_FRAMEHEADER, frameHeaderData(320, 240, 0, 0)},
        {CRunFrame::CHUNK_FRAMELAYERS, layersData({LayerRecord{}})},
        {CRunFrame::CHUNK_FRAMEINSTANCES, levelObjectsData({{0, handle, 10, 10, 0, 0, 0}})},
    }));
    return w.build();
}

// Files that load or start badly: the player says why at its default log level and exits 1,
// whether the fault is found when the file is read or when its frame starts.
TEST(Player, UnplayableFilesExitOneWithTheReason) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"no frame", minimalApplication(), "The application has no frame to play"},
        {"event block past its chunk", gameWithEvents(blockPastTheChunk()), "event block of "},
        {"group size past the program", gameWithEvents(spoiledProgram(0, -2000)),
         "event group 0 at offset 0x0: group size -2000 does not fit"},
        {"record of size 0", gameWithEvents(spoiledProgram(16, 0)),
         "event group 0 at offset 0x10: record size 0 does not fit"},
        {"condition number outside its table",
         gameWithEvents(eventsChunk({eventGroup({condition(-1, -44)})}, eventHeaderWithCounts())),
         "condition -44 of object type -1 has no routine"},
        {"object-info handle 0x7FFF", gameWithObjectHandle(0x7FFF),
         "handle 32767 outside 0 to 32766"},
        {"object-info handle -1", gameWithObjectHandle(-1), "handle -1 outside 0 to 32766"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        writeFile(scratch.path / "game.pxt", c.bytes);
        // The tick limit only bounds a run that wrongly goes on.
        RunResult run = runPlayer({"--headless", "--fast", "--ticks", "5", "--data-dir",
                                   scratch.path.string(), (scratch.path / "game.pxt").string()});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.logged), std::string::npos) << run.output;
    }
}

TEST(Player, CommandLineAnswers) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {{"--no-such-option"}, 2, "unknown option --no-such-option"},
        {{"--ticks", "many"}, 2, "--ticks needs a whole number"},
        {{"--help"}, 0, "usage: player [options] [GAME]"},
        {{"-h", "--bogus"}, 2, "unknown option --bogus"},
        {{"--version"}, 0, "player " PLAYER_VERSION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        RunResult run = runPlayer(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.output.find(c.text), std::string::npos) << run.output;
    }
}

TEST(Player, DefaultFileComesFromAnExistingApplicationSupportFolder) {
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.path / "Application Support" / "com.a.b");
    RunResult run =
        runPlayer({"--headless", "--data-dir", scratch.path.string(), "--bundle-id", "com.a.b"});
    EXPECT_EQ(run.status, 1);
    std::string expected =
        (scratch.path / "Application Support" / "com.a.b" / "Application.pxt").string();
    EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
}

// The game has no objects: the picture is the frame's background colour all over.
TEST(Player, RunsTheTicksAndWritesTheLastPictureAsPng) {
    const std::vector<int> kExpected = {0x99, 0x66, 0x33, 255};
    GameRun game;
    RunResult run = runPlayer(
        game.args({"--fast", "--ticks", "5", "--screenshot", game.screenshot().string()}));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Stopped after 5 ticks in "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" s: tick limit"), std::string::npos) << run.output;
    std::optional<Picture> picture = readPng(game.screenshot());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 320);
    EXPECT_EQ(picture->height, 240);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{319, 239}, std::pair{160, 100}}) {
        const uint8_t* p = picture->at(x, y);
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), kExpected) << x << "," << y;
    }
    EXPECT_FALSE(std::filesystem::exists(game.screenshot().string() + ".tmp"));
}

// --scale 2 opens the window at twice the game's size: the picture written is twice as large,
// and with nearest filtering each of its 2 x 2 blocks is one pixel of the game's own picture.
TEST(Player, ScaleTwoWritesTwiceThePictureInSharpBlocks) {
    GameWriter writer = smallGame();
    const int16_t red = writer.addActive("red", {writer.addImage(7, 5, 0xFF, 0, 0)}, 0, true);
    const int16_t green = writer.addActive("green", {writer.addImage(3, 9, 0, 0xFF, 0)}, 0, true);
    const int16_t blue = writer.addActive("blue", {writer.addImage(1, 1, 0, 0, 0xFF)}, 0, true);
    GameFrame frame = plainFrame();
    frame.place(red, 11, 13).place(green, 16, 14).place(blue, 319, 0);
    writer.addFrame(frame);
    GameRun game;
    writeFile(game.scratch.path / "game.pxt", writer.build());
    const std::filesystem::path big = game.scratch.path / "big.png";
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--screenshot", game.screenshot().string()},
          std::vector<std::string>{"--scale", "2", "--screenshot", big.string()}}) {
        std::vector<std::string> args = {"--fast", "--ticks", "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        RunResult run = runPlayer(game.args(args));
        ASSERT_EQ(run.status, 0) << run.output;
    }
    std::optional<Picture> one = readPng(game.screenshot());
    std::optional<Picture> two = readPng(big);
    ASSERT_TRUE(one && two);
    ASSERT_EQ(one->width, 320);
    ASSERT_EQ(two->width, 640);
    ASSERT_EQ(two->height, 480);
    EXPECT_EQ(rgbaAt(*one, 11, 13), (std::vector<int>{0xFF, 0, 0, 255}));
    EXPECT_EQ(rgbaAt(*one, 319, 0), (std::vector<int>{0, 0, 0xFF, 255}));
    int mismatches = 0;
    for (int y = 0; y < two->height; ++y)
        for (int x = 0; x < two->width; ++x)
            if (rgbaAt(*two, x, y) != rgbaAt(*one, x / 2, y / 2) && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << " is not its block's";
    EXPECT_EQ(mismatches, 0);
}

// The seconds the loop ran, from the -v report.
double runSeconds(const std::string& output) {
    const size_t at = output.find(" ticks in ");
    return at == std::string::npos ? -1 : std::atof(output.c_str() + at + 10);
}

TEST(Player, RunsAtTheGamesFrameRateUnlessFast) {
    GameRun game("", 5);
    RunResult paced = runPlayer(game.args({"--ticks", "10"}));
    EXPECT_EQ(paced.status, 0) << paced.output;
    // Ten periods of 200 ms: the first tick comes one period after the clock starts.
    EXPECT_GE(runSeconds(paced.output), 1.9) << paced.output;
    EXPECT_LT(runSeconds(paced.output), 10.0) << paced.output;
    RunResult fast = runPlayer(game.args({"--fast", "--ticks", "10"}));
    EXPECT_GE(runSeconds(fast.output), 0.0) << fast.output;
    EXPECT_LT(runSeconds(fast.output), 1.9) << fast.output;
}

// The resident peak of one run of the player in kilobytes, from the kernel's account of the
// child; -1 when it did not end with status 0. The sanitizer's quarantine of freed memory is
// turned off in the child: it would grow with the run by itself. So is its leak check at exit,
// which this measure does not need: its scan of the GL driver's threads can fail by itself
// ("Tracer caught signal 11") and end a sound run with an error status.
long peakResidentKb(const std::vector<std::string>& args) {
    std::vector<char*> argv = {const_cast<char*>(PLAYER_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::string asan = "quarantine_size_mb=0:thread_local_quarantine_size_kb=0:detect_leaks=0";
    if (const char* outer = std::getenv("ASAN_OPTIONS")) asan = std::string(outer) + ":" + asan;
    const pid_t child = fork();
    if (child == 0) {
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(PLAYER_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

// Frames run back to back headless draw faster than a software rasteriser retires them; the
// player's memory must not grow with the count of ticks all the same.
TEST(Player, FastHeadlessRunKeepsItsMemoryFlat) {
    GameWriter writer = smallGame();
    GameFrame frame = plainFrame();
    const int16_t image = writer.addImage(320, 240, 0x40, 0x80, 0xC0);
    const int16_t cover = writer.addActive("Cover", {image}, 0, true);
    for (int i = 0; i < 24; ++i) frame.place(cover, 160 + i % 5, 120 + i % 3);
    writer.addFrame(frame);
    ScratchFolder scratch;
    const std::string path = (scratch.path / "cover.pxt").string();
    writeFile(path, writer.build());
    auto peak = [&](int ticks) {
        return peakResidentKb({"--headless", "--fast", "--ticks", std::to_string(ticks),
                               "--data-dir", scratch.path.string(), path});
    };
    const long shortRun = peak(300);
    const long longRun = peak(3000);
    ASSERT_GT(shortRun, 0);
    ASSERT_GT(longRun, 0);
    EXPECT_LT(static_cast<double>(longRun), 1.2 * static_cast<double>(shortRun))
        << shortRun << " KB after 300 ticks, " << longRun << " KB after 3000";
}

TEST(Player, BadScriptLineExitsTwoNamingTheLineBeforeTheGameStarts) {
    GameRun game("# fine\n1 joystick 3\n2 touch-began 1 x 3\n");
    RunResult run =
        runPlayer(game.args({"--input", game.input(), "--screenshot", game.screenshot().string()}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find(game.input() + ": line 3: \"x\" is not a number"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Loaded "), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(game.screenshot()));
}

TEST(Player, MissingScriptExitsTwo) {
    GameRun game;
    RunResult run = runPlayer(game.args({"--input", game.input() + ".absent"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("cannot read"), std::string::npos) << run.output;
}

TEST(Player, ScriptedQuitEndsTheRun) {
    GameRun game("1 touch-began 1 10 10\n2 touch-ended 1 10 10\n3 quit\n9 resign-active\n");
    RunResult run = runPlayer(game.args({"--fast", "--input", game.input()}));
    EXPECT_EQ(run.status, 0) << run.output;
    // The quit comes at the start of tick 3, so two ticks ran.
    EXPECT_NE(run.output.find("Stopped after 2 ticks in "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" s: quit"), std::string::npos) << run.output;
}

// Two frames of their own colours; a click on the first goes to the second. Without the click
// the run stays on the first frame.
TEST(Player, ScriptedClickRunsTheGamesEventAndChangesTheFrame) {
    constexpr int16_t KEYBOARD_AND_MOUSE = -6, CLICK = -5, FRAME = -3, NEXT_FRAME = 0;
    constexpr int16_t CLICK_KIND_PARAM = 50, SINGLE_CLICK = 0;
    GameWriter writer = smallGame();
    GameFrame first = plainFrame();
    setFrameProgram(first, {eventGroup({condition(KEYBOARD_AND_MOUSE, CLICK,
                                                  {shortParam(CLICK_KIND_PARAM, SINGLE_CLICK)})},
                                       {action(FRAME, NEXT_FRAME)})});
    GameFrame second = first;
    second.background = 0x00204080;
    setFrameProgram(second, {});
    writer.addFrame(first);
    writer.addFrame(second);

    struct Case {
        const char* script;
        std::vector<int> rgba;
    } cases[] = {
        {"", {0x99, 0x66, 0x33, 255}},
        {"3 touch-began 1 100 100\n4 touch-ended 1 100 100\n", {0x80, 0x40, 0x20, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::optional<Picture> picture = lastPicture(writer, c.script, 10);
        ASSERT_TRUE(picture);
        EXPECT_EQ(rgbaAt(*picture, 160, 120), c.rgba);
    }
}

// A click on the left half creates a gem over the box, one on the right half a gem beside it;
// "box overlapping gem" destroys the box, which leaves the frame's background where it was.
TEST(Player, ScriptedClickCreatesAnObjectWhoseOverlapChangesTheFrame) {
    constexpr int16_t ACTIVE = 2, MOUSE = -6, CREATE = -5, CREATE_OBJECT = 0, DESTROY = 24;
    constexpr int16_t CLICK_IN_ZONE = -6, OVERLAPPING = -4, CLICK_KIND_PARAM = 50;
    GameWriter writer = smallGame();
    const int16_t box = writer.addActive("Box", {writer.addImage(40, 40, 0, 200, 0)}, 0, true);
    const int16_t gem = writer.addActive("Gem", {writer.addImage(10, 10, 220, 40, 220)}, 0, true);
    GameFrame frame = plainFrame();
    // A frame loads the objects it places: one gem sits in the corner so that clicks can make more.
    frame.place(box, 100, 100).place(gem, 300, 220);
    auto clickIn = [&](int16_t left, int16_t right, int16_t gemX) {
        return eventGroup(
            {condition(MOUSE, CLICK_IN_ZONE,
                       {shortParam(CLICK_KIND_PARAM, 0), zoneParam(left, 0, right, 239)})},
            {action(CREATE, CREATE_OBJECT, {creationParam(gem, ACTIVE, gemX, 110)}, gem)});
    };
    setFrameProgram(frame, {clickIn(0, 159, 110), clickIn(160, 319, 250),
                            eventGroup({alwaysCondition(condition(
                                           ACTIVE, OVERLAPPING, {objectParam(gem, ACTIVE)}, box))},
                                       {action(ACTIVE, DESTROY, {}, box)})});
    writer.addFrame(frame);

    const std::vector<int> green = {0, 200, 0, 255}, magenta = {220, 40, 220, 255};
    const std::vector<int> background = {0x99, 0x66, 0x33, 255};
    struct Case {
        const char* script;
        std::vector<int> boxCorner, gemSpot;
        int gemX;
    } cases[] = {
        {"", green, green, 115},
        {"3 touch-began 1 50 100\n4 touch-ended 1 50 100\n", background, magenta, 115},
        {"3 touch-began 1 250 100\n4 touch-ended 1 250 100\n", green, magenta, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::optional<Picture> picture = lastPicture(writer, c.script, 10);
        ASSERT_TRUE(picture);
        EXPECT_EQ(rgbaAt(*picture, 135, 135), c.boxCorner);
        EXPECT_EQ(rgbaAt(*picture, c.gemX, 115), c.gemSpot);
    }
}

// Frame 1: a click sets the player's lives to 3 and takes 5, so "no lives" goes to frame 2.
// Frame 2: a box that is destroyed while the pointer is over it. The box stays where the pointer
// is elsewhere, and no routine of the game is missing from the player.
TEST(Player, LostLivesChangeTheFrameAndThePointerOverAnObjectDestroysIt) {
    constexpr int16_t ACTIVE = 2, MOUSE = -6, PLAYER = -7, FRAME = -3, NEXT_FRAME = 0;
    constexpr int16_t CLICK = -5, OVER_OBJECT = -4, NO_LIVES = -5, SET_LIVES = 1, SUB_LIVES = 7;
    constexpr int16_t DESTROY = 24, CLICK_KIND_PARAM = 50;
    GameWriter writer = smallGame();
    const int16_t box = writer.addActive("Box", {writer.addImage(40, 40, 0, 200, 0)}, 0, true);
    GameFrame first = plainFrame();
    setFrameProgram(
        first,
        {eventGroup({condition(MOUSE, CLICK, {shortParam(CLICK_KIND_PARAM, 0)})},
                    {action(PLAYER, SET_LIVES, {expressionParam(ExpressionWriter().integer(3))}),
                     action(PLAYER, SUB_LIVES, {expressionParam(ExpressionWriter().integer(5))})}),
         eventGroup({condition(PLAYER, NO_LIVES)}, {action(FRAME, NEXT_FRAME)})});
    GameFrame second = plainFrame(0x00204080);
    second.place(box, 100, 100);
    setFrameProgram(second, {eventGroup({alwaysCondition(condition(
                                            MOUSE, OVER_OBJECT, {objectParam(box, ACTIVE)}, box))},
                                        {action(ACTIVE, DESTROY, {}, box)})});
    writer.addFrame(first);
    writer.addFrame(second);

    const std::vector<int> firstColour = {0x99, 0x66, 0x33, 255},
                           secondColour = {0x80, 0x40, 0x20, 255};
    const std::vector<int> green = {0, 200, 0, 255};
    const std::string click = "3 touch-began 1 300 200\n4 touch-ended 1 300 200\n";
    struct Case {
        std::string script;
        std::vector<int> background, boxCentre;
    } cases[] = {
        {"", firstColour, firstColour},
        {click, secondColour, green},
        {click + "8 touch-began 1 120 120\n", secondColour, secondColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        GameRun game(c.script);
        writeFile(game.scratch.path / "game.pxt", writer.build());
        RunResult run = runPlayer(game.args({"--fast", "--ticks", "12", "--input", game.input(),
                                             "--screenshot", game.screenshot().string()}));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("not available"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("not built"), std::string::npos) << run.output;
        std::optional<Picture> picture = readPng(game.screenshot());
        ASSERT_TRUE(picture);
        EXPECT_EQ(rgbaAt(*picture, 20, 20), c.background);
        EXPECT_EQ(rgbaAt(*picture, 120, 120), c.boxCentre);
    }
}

// A frame asking for the on-screen joystick and fire 1: the player draws them over the picture
// (knob at the stick's centre, the button lit while touched), and draws nothing once the
// script's game controller is connected.
TEST(Player, OnScreenJoystickIsDrawnUnlessAControllerIsConnected) {
    constexpr int16_t kJoystickShown = 1, kFire1 = 0x1;
    GameWriter writer = smallGame();
    GameFrame frame = plainFrame();
    frame.mobileOptions = std::array<int16_t, 2>{kJoystickShown, kFire1};
    writer.addFrame(frame);

    const std::vector<int> kBackground{0x99, 0x66, 0x33, 255}, kKnob{0xE0, 0xE0, 0xE0, 255};
    const std::vector<int> kFire{0xC0, 0x30, 0x30, 255}, kFirePressed{0xFF, 0x80, 0x80, 255};
    struct Case {
        const char* script;
        std::vector<int> stick, fire;
    } cases[] = {
        {"", kKnob, kFire},
        {"2 touch-began 1 284 204\n", kKnob, kFirePressed},
        {"2 joystick 0\n", kBackground, kBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::optional<Picture> picture = lastPicture(writer, c.script, 5);
        ASSERT_TRUE(picture);
        // 320 x 240: the stick's centre at (44, 195), fire 1's at (284, 204).
        EXPECT_EQ(rgbaAt(*picture, 44, 195), c.stick);
        EXPECT_EQ(rgbaAt(*picture, 284, 204), c.fire);
    }
}

// The demo game written by make_demo into the scratch folder, run headless with this script
// for the ticks; the last picture, or none when the run failed (reported).
std::optional<Picture> demoPicture(const ScratchFolder& scratch, const std::string& script,
                                   int ticks, const std::string& name) {
    const std::filesystem::path demo = scratch.path / "demo";
    if (!std::filesystem::exists(demo / "Application.pxt")) {
        const std::string make = quoted(MAKE_DEMO_BINARY) + " " + quoted(demo.string());
        EXPECT_EQ(std::system(make.c_str()), 0);
    }
    const std::filesystem::path input = scratch.path / (name + ".txt");
    std::ofstream(input) << script;
    const std::filesystem::path shot = scratch.path / (name + ".png");
    RunResult run = runPlayer({"--headless", "--fast", "--data-dir", scratch.path.string(),
                               "--input", input.string(), "--ticks", std::to_string(ticks),
                               "--screenshot", shot.string(), (demo / "Application.pxt").string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("ignored"), std::string::npos) << run.output;
    return readPng(shot);
}

// The demo's first level, after yes to the title's question: the runner stands on the ground
// at its start, the joystick walks it right (its picture changing as it walks) and fire 1 makes
// it jump; the beetle keeps to its ledge, walking its path.
TEST(Player, DemoRunnerWalksAndJumpsAndTheBeetlePatrolsItsLedge) {
    using namespace demopic;
    ScratchFolder scratch;
    const std::string yes = "5 answer 1\n";
    struct Step {
        const char* name;
        std::string script;
        int ticks;
    } steps[] = {{"standing", yes, 30},
                 {"walked", yes + "20 joystick 8\n50 joystick 0\n", 70},
                 {"stride", yes + "20 joystick 8\n", 44},
                 {"stride2", yes + "20 joystick 8\n", 50},
                 {"jumping", yes + "20 joystick 16\n24 joystick 0\n", 34}};
    std::vector<Picture> pictures;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        std::optional<Picture> picture = demoPicture(scratch, s.script, s.ticks, s.name);
        ASSERT_TRUE(picture);
        pictures.push_back(*picture);
    }
    const auto standing = runnerBox(pictures[0]), walked = runnerBox(pictures[1]);
    ASSERT_NE(standing[2], 0) << "no runner";
    EXPECT_LE(standing[0], kStartX) << "at its start";
    EXPECT_GE(standing[2], kStartX);
    EXPECT_GE(standing[3], kGroundTop - 20) << "on the ground";
    EXPECT_GT(walked[0], standing[0] + 60) << "walked right";
    EXPECT_EQ(walked[3], standing[3]) << "still on the ground";
    EXPECT_LT(runnerBox(pictures[4])[3], standing[3] - 20) << "in the air";

    // Walking, the legs swing: the runner's picture is not the same two strides apart.
    const auto a = runnerBox(pictures[2]), b = runnerBox(pictures[3]);
    const auto cut = [](const Picture& p, std::array<int, 4> box) {
        std::string pixels;
        for (int y = box[1]; y < box[1] + 28; ++y)
            for (int x = box[0] - 6; x < box[0] + 14; ++x)
                pixels.append(reinterpret_cast<const char*>(p.at(x, y)), 3);
        return pixels;
    };
    EXPECT_NE(cut(pictures[2], a), cut(pictures[3], b));

    // The beetle walks between 418 and 542 on the ledge whose top is 72 pixels above the
    // ground.
    std::vector<int> beetleLefts;
    for (const Picture& p : pictures) {
        const auto beetle = beetleBox(p, {380, kGroundTop - 120, 600, kGroundTop - 60});
        ASSERT_NE(beetle[2], 0);
        EXPECT_GE(beetle[0], 416);
        EXPECT_LE(beetle[2], 546);
        EXPECT_GE(beetle[3], kGroundTop - 74);
        EXPECT_LE(beetle[3], kGroundTop - 70);
        beetleLefts.push_back(beetle[0]);
    }
    EXPECT_NE(beetleLefts[0], beetleLefts[1]) << "the beetle moved";
}

// The demo played by its own input script: yes, then the first level run through, jumping the
// wall, to its door. Before the door the three coins on the way are gone and the score shows
// them; the last picture is the second level, with the same score and three lives.
TEST(Player, DemoPlaysItsScriptThroughTheFirstLevel) {
    using namespace demopic;
    ScratchFolder scratch;
    std::optional<Picture> start = demoPicture(scratch, "5 answer 1\n", 30, "start");
    std::ifstream file(scratch.path / "demo" / "input.txt");
    const std::string demoScript((std::istreambuf_iterator<char>(file)),
                                 std::istreambuf_iterator<char>());
    ASSERT_NE(demoScript.find("answer 1"), std::string::npos);
    std::optional<Picture> beforeDoor = demoPicture(scratch, demoScript, 170, "before");
    std::optional<Picture> last = demoPicture(scratch, demoScript, 300, "last");
    ASSERT_TRUE(start && beforeDoor && last);
    struct Coin {
        int x, y;
        bool collected;
    } coins[] = {{160, kGroundTop - 16, true},  {224, kGroundTop - 16, true},
                 {336, kGroundTop - 64, true},  {448, kGroundTop - 96, false},
                 {512, kGroundTop - 96, false}, {576, kGroundTop - 96, false}};
    for (const Coin& c : coins) {
        EXPECT_TRUE(coinAt(*start, c.x, c.y)) << c.x;
        EXPECT_EQ(coinAt(*beforeDoor, c.x, c.y), !c.collected) << c.x;
    }
    EXPECT_NE(scoreGlyphs(*beforeDoor), scoreGlyphs(*start)) << "the score changed";
    EXPECT_NE(scoreGlyphs(*beforeDoor).find('1'), std::string::npos);
    // The second level: a block of bricks on the ground from x = 160, where the first level
    // shows its hill.
    const std::vector<int> block = rgbaAt(*last, 170, kGroundTop - 10);
    EXPECT_TRUE(block[0] > 120 && block[1] < 110) << "on the second level";
    EXPECT_EQ(scoreGlyphs(*last), scoreGlyphs(*beforeDoor)) << "the score goes on";
    EXPECT_EQ(hearts(*last), 3);
    EXPECT_EQ(hearts(*start), 3);
    const auto runner = runnerBox(*last);
    EXPECT_LT(runner[0], kStartX + 30) << "the runner starts the level on the left";
}

// A red box placed after a green one covers it where they overlap. A click runs one action of
// the layer extension: bringing the green box to the front of its layer, or sorting the layer
// so that the right-most box is at the back, shows the green one there; hiding the layer shows
// the frame's background.
TEST(Player, ScriptedClickReordersAndHidesThroughTheLayerExtension) {
    constexpr int16_t KEYBOARD_AND_MOUSE = -6, CLICK = -5, CLICK_KIND_PARAM = 50, ACTIVE = 2;
    constexpr int16_t LAYER_TYPE = 32, BRING_TO_FRONT_OBJECT = 80 + 19, SORT_BY_X = 80 + 12;
    constexpr int16_t HIDE_LAYER = 80 + 32;
    const std::vector<int> red = {200, 0, 0, 255}, green = {0, 200, 0, 255};
    const std::vector<int> background = {0x99, 0x66, 0x33, 255};
    const char* click = "3 touch-began 1 10 10\n4 touch-ended 1 10 10\n";
    struct Case {
        const char* what;
        int16_t action;
        const char* script;
        std::vector<int> overlap, greenOnly;
    } cases[] = {
        {"no click", BRING_TO_FRONT_OBJECT, "", red, green},
        {"bring to front", BRING_TO_FRONT_OBJECT, click, green, green},
        {"sort by x", SORT_BY_X, click, green, green},
        {"hide the layer", HIDE_LAYER, click, background, background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWriter writer = smallGame();
        writer.pxt.chunk(CRunApp::CHUNK_EXTENSIONS,
                         writeExtensionList({{.handle = 0, .name = "Layer", .subType = ""}}, 1));
        const int16_t g = writer.addActive("Green", {writer.addImage(40, 40, 0, 200, 0)}, 0, true);
        const int16_t r = writer.addActive("Red", {writer.addImage(40, 40, 200, 0, 0)}, 0, true);
        objw::ObjectCommonRecord layerObject;
        layerObject.extension = objw::extensionBlock(0, 0, 0, {});
        const int16_t layer =
            writer.addObject({0, LAYER_TYPE, 0, 0, 0, "Layer", objw::objectCommon(layerObject)});
        GameFrame frame = plainFrame();
        frame.place(g, 100, 100).place(r, 120, 120).place(layer, 0, 0);
        std::vector<ParamRecord> params;
        if (c.action == BRING_TO_FRONT_OBJECT) params.push_back(objectParam(g, ACTIVE));
        if (c.action == HIDE_LAYER)
            params.push_back(expressionParam(ExpressionWriter().integer(1), 22));
        setFrameProgram(
            frame,
            {eventGroup({condition(KEYBOARD_AND_MOUSE, CLICK, {shortParam(CLICK_KIND_PARAM, 0)})},
                        {action(LAYER_TYPE, c.action, params, layer)})});
        writer.addFrame(frame);
        std::optional<Picture> picture = lastPicture(writer, c.script, 10);
        ASSERT_TRUE(picture);
        EXPECT_EQ(rgbaAt(*picture, 130, 130), c.overlap);
        EXPECT_EQ(rgbaAt(*picture, 105, 105), c.greenOnly);
    }
}

// An empty configuration home of the running test, apart from the scratch folder that each run
// of the player empties.
std::filesystem::path configHome() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto path = std::filesystem::path(PLAYER_TEST_TMP) / "config" / info->name();
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// Sets an environment variable for the player processes the test starts; restores it after.
struct ScopedEnvironment {
    ScopedEnvironment(const char* name, const std::string& value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    std::optional<std::string> previous;
};

// A 320 x 240 game whose first frame holds one object of the named extension (type 32) and
// runs these events; its second frame is green.
GameWriter extensionGame(const char* extension,
                         const std::function<std::vector<GroupRecord>(int16_t)>& events) {
    GameWriter writer = smallGame();
    writer.pxt.chunk(CRunApp::CHUNK_EXTENSIONS,
                     writeExtensionList({{.handle = 0, .name = extension, .subType = ""}}, 1));
    objw::ObjectCommonRecord record;
    record.extension = objw::extensionBlock(0, 0, 0, {});
    const int16_t oi = writer.addObject({0, 32, 0, 0, 0, extension, objw::objectCommon(record)});
    GameFrame first = plainFrame();
    first.place(oi, 0, 0);
    setFrameProgram(first, events(oi));
    writer.addFrame(first);
    writer.addFrame(plainFrame(0x0000C800));
    return writer;
}

constexpr int16_t kExtensionType = 32, kStringCode = 45;
const std::vector<int> kFirstFrame = {0x99, 0x66, 0x33, 255}, kSecondFrame = {0, 200, 0, 255};

EventRecord nextFrame() {
    return action(-3, 0);
}

// At its start the frame moves on when the extras object reads "go" under "k"; every tick then
// stores "go" there. The first run stays on the first frame, the next starts on the second.
TEST(Player, AStringStoredInOneRunPicksTheNextRunsFrame) {
    ScopedEnvironment home("XDG_CONFIG_HOME", configHome().string());
    GameWriter writer = extensionGame("iOSPlus", [](int16_t oi) {
        ExpressionWriter stored;
        stored
            .token(eventCode(kExtensionType, 80 + 10),
                   {uint8_t(oi), uint8_t(oi >> 8), 0xFF, 0xFF, 0, 0})
            .text("k")
            .close();
        const EventRecord storedIsGo = condition(
            -1, -3,
            {expressionParam(stored, 22), expressionParam(ExpressionWriter().text("go"), 23, 0)});
        return std::vector<GroupRecord>{
            eventGroup({condition(-3, -1), storedIsGo}, {nextFrame()}),
            eventGroup({alwaysCondition(condition(-1, -1))},
                       {action(kExtensionType, 80 + 5,
                               {expressionParam(ExpressionWriter().text("go"), kStringCode),
                                expressionParam(ExpressionWriter().text("k"), kStringCode)},
                               oi)}),
        };
    });
    for (const auto& expected : {kFirstFrame, kSecondFrame}) {
        std::optional<Picture> picture = lastPicture(writer, "", 4);
        ASSERT_TRUE(picture);
        EXPECT_EQ(rgbaAt(*picture, 160, 120), expected);
    }
}

// The frame asks the store about "coins", pays for it once its information arrives and moves on
// once it is purchased: with a catalogue selling it, not without one.
TEST(Player, APurchaseChangesTheFrameOnlyWithACatalogue) {
    GameWriter writer = extensionGame("iOSStore", [](int16_t oi) {
        const auto cnd = [oi](int16_t n) {
            return condition(kExtensionType, static_cast<int16_t>(-(81 + n)), {}, oi);
        };
        const auto coins = expressionParam(ExpressionWriter().text("coins"), kStringCode);
        return std::vector<GroupRecord>{
            eventGroup({condition(-3, -1)}, {action(kExtensionType, 80 + 0, {coins}, oi)}),
            eventGroup({cnd(6)},
                       {action(kExtensionType, 80 + 1,
                               {coins, expressionParam(ExpressionWriter().integer(1), 22)}, oi)}),
            eventGroup({cnd(7)}, {nextFrame()}),
        };
    });
    for (const bool withCatalogue : {false, true}) {
        SCOPED_TRACE(withCatalogue);
        const std::filesystem::path config = configHome();
        ScopedEnvironment home("XDG_CONFIG_HOME", config.string());
        if (withCatalogue) {
            std::filesystem::create_directories(config / "game");
            std::ofstream(config / "game" / "store.ini") << "[coins]\ntitle = Coins\nprice = 1\n";
        }
        std::optional<Picture> picture = lastPicture(writer, "", 10);
        ASSERT_TRUE(picture);
        EXPECT_EQ(rgbaAt(*picture, 160, 120), withCatalogue ? kSecondFrame : kFirstFrame);
    }
}

// The device object hears the session's life cycle: its event hides the layer of a red box,
// so the picture shows the frame's background once the event came.
TEST(Player, LifeCycleEventsReachTheDeviceObject) {
    constexpr int16_t LAYER_TYPE = 32, DEVICE_TYPE = 33, HIDE_LAYER = 80 + 32;
    const std::vector<int> red = {200, 0, 0, 255};
    const std::vector<int> background = {0x99, 0x66, 0x33, 255};
    const char* resignAndBack = "3 resign-active\n5 active\n";
    struct Case {
        int16_t condition;  // 1 became active, 2 will resign active, 3 memory warning
        const char* script;
        std::vector<int> box;
    } cases[] = {
        {2, "", red},
        {2, resignAndBack, background},
        {1, resignAndBack, background},
        {3, resignAndBack, red},
        {3, "3 memory-warning\n", background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.condition) + ": " + c.script);
        GameWriter writer = smallGame();
        writer.pxt.chunk(CRunApp::CHUNK_EXTENSIONS,
                         writeExtensionList({{.handle = 0, .name = "Layer", .subType = ""},
                                             {.handle = 1, .name = "iOS", .subType = ""}},
                                            2));
        const int16_t r = writer.addActive("Red", {writer.addImage(40, 40, 200, 0, 0)}, 0, true);
        objw::ObjectCommonRecord extension;
        extension.extension = objw::extensionBlock(0, 0, 0, {});
        const int16_t layer =
            writer.addObject({0, LAYER_TYPE, 0, 0, 0, "Layer", objw::objectCommon(extension)});
        const int16_t device =
            writer.addObject({0, DEVICE_TYPE, 0, 0, 0, "Device", objw::objectCommon(extension)});
        GameFrame frame = plainFrame();
        frame.place(r, 100, 100).place(layer, 0, 0).place(device, 0, 0);
        setFrameProgram(
            frame,
            {eventGroup(
                {condition(DEVICE_TYPE, static_cast<int16_t>(-(81 + c.condition)), {}, device)},
                {action(LAYER_TYPE, HIDE_LAYER,
                        {expressionParam(ExpressionWriter().integer(1), 22)}, layer)})});
        writer.addFrame(frame);
        std::optional<Picture> picture = lastPicture(writer, c.script, 10);
        ASSERT_TRUE(picture);
        EXPECT_EQ(rgbaAt(*picture, 120, 120), c.box);
    }
}

// An image-sequence player shows its first image from creation and plays its two images once at
// one image a tick: a short run ends on the first image, a longer one on the second.
TEST(Player, ImageSequenceShowsItsImagesInTurn) {
    constexpr int16_t VURO_TYPE = 32;
    const std::vector<int> red = {200, 0, 0, 255}, green = {0, 200, 0, 255};
    GameWriter writer = smallGame();
    writer.pxt.chunk(CRunApp::CHUNK_EXTENSIONS,
                     writeExtensionList({{.handle = 0, .name = "Vuro", .subType = ""}}, 1));
    VuroRecord sequence;
    sequence.mode = 1;      // all loaded at creation
    sequence.flags = 0x21;  // playing, the first image shown at creation
    sequence.images = {writer.addImage(40, 40, 200, 0, 0), writer.addImage(40, 40, 0, 200, 0)};
    objw::ObjectCommonRecord oc;
    oc.oeFlags = 0x0200;  // a sprite the object draws itself
    oc.flags2 = 0x0008;   // visible at start
    oc.extension = objw::extensionBlock(1, 0, 0, vuroData(sequence));
    const int16_t player =
        writer.addObject({0, VURO_TYPE, 0, 0, 0, "Sequence", objw::objectCommon(oc)});
    GameFrame frame = plainFrame();
    frame.place(player, 100, 100);
    writer.addFrame(frame);
    struct Case {
        int ticks;
        std::vector<int> rgba;
    } cases[] = {{1, red}, {10, green}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        std::optional<Picture> picture = lastPicture(writer, "", c.ticks);
        ASSERT_TRUE(picture);
        EXPECT_EQ(rgbaAt(*picture, 120, 120), c.rgba);
    }
}

}  // namespace
