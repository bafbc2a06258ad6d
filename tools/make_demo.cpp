// Writes the demo game, <folder>/Application.pxt, with our writer of the format: a small platform
// game whose pictures and sounds are drawn and synthesised here (make_demo_art.h,
// make_demo_sound.h). A title frame asks "Start?"; two levels follow, where a runner steered by
// the joystick (keyboard, controller or the on-screen stick; fire 1 jumps) walks and jumps over
// tiled ground and brick ledges, collects spinning coins (or clicks them), avoids a beetle that
// patrols on a path (touching it costs a life and puts the runner back at the level's start) and
// reaches a door to the next level; a game-over frame shows the score. The score counts the coins,
// in a font of the font bank, beside the lives. Beside the game the tool writes "input.txt", a
// script that plays it headless: yes to the question, then the first level run through to its door.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "AudioEncoder.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "SoundWriter.h"
#include "app/CRunApp.h"
#include "graphics/CFontBank.h"
#include "make_demo_art.h"
#include "make_demo_sound.h"
#include "run/CQuestion.h"

namespace {
constexpr int32_t kWidth = 640, kHeight = 480;
// The ground's top, high enough for the on-screen joystick to sit on the earth below it.
constexpr int32_t kGroundTop = 336;
constexpr uint32_t kLayerVisible = 0x10;

// Event numbers and parameter codes of the program.
constexpr int16_t kSound = -2, kFrame = -3, kMouse = -6, kPlayer = -7;
constexpr int16_t kActive = 2, kQuestion = 4;
constexpr int16_t kStartOfFrame = -1, kClick = -5, kClickOnObject = -7;
constexpr int16_t kLeavesPlayArea = -12, kCollidesWithBackdrop = -13, kCollidesWithObject = -14;
constexpr int16_t kJoystickPressed = -4, kNoLives = -5, kAnswerNumber = -83;
constexpr int16_t kNextFrame = 0, kJumpToFrame = 2, kEndApplication = 4;
constexpr int16_t kSetX = 2, kSetY = 3, kStop = 4, kDestroy = 24;
constexpr int16_t kSetScore = 0, kSetLives = 1, kAddScore = 4, kSubLives = 7;
constexpr int16_t kPlaySample = 0, kPlaySampleLoop = 4, kSampleCode = 6;
constexpr int16_t kShortCode = 50, kSingleClick = 0, kFire1 = 16, kBordersCode = 10, kAllSides = 15;
constexpr int16_t kJumpSound = 0, kCoinSound = 1, kTune = 2;
constexpr int16_t kTypeText = 3, kTypeQuestion = 4, kTypeScore = 5, kTypeLives = 6;
constexpr int16_t kDisplayImages = 4, kDisplayText = 5;
constexpr int16_t kObstacle = 1, kPlatform = 2, kByBox = 1;
constexpr uint32_t kOESpriteAnimations = 0x0220, kOEMovementsValues = 0x0110;
constexpr uint16_t kVisibleAtStart = 0x0008;
constexpr int16_t kTextCentred = 0x1;
constexpr int16_t kTitleFrame = 1, kGameOverFrame = 4;
// Animations of the platform movement's states and the directions they face.
constexpr int kStopped = 0, kWalking = 1, kJumping = 7, kFalling = 8, kRight = 0, kLeft = 16;
// Fonts of the font bank.
constexpr int16_t kScoreFont = 1, kTitleFont = 2, kLineFont = 3;
// The runner's start on each level (its hot spot is at its feet).
constexpr int16_t kStartX = 48, kStartY = kGroundTop;

ParamRecord number(int32_t n) {
    return expressionParam(ExpressionWriter().integer(n));
}

EventRecord play(int16_t handle, const char* name) {
    return action(kSound, kPlaySample, {sampleParam(kSampleCode, handle, 0, name)});
}

// The tune, looping until the frame ends and stops every sound.
EventRecord playTune() {
    return action(kSound, kPlaySampleLoop, {sampleParam(kSampleCode, kTune, 0, "Tune"), number(0)});
}

EventRecord playerAction(int16_t what, int32_t amount) {
    return action(kPlayer, what, {number(amount)});
}

EventRecord toFrame(int16_t frame) {
    return action(kFrame, kJumpToFrame, {number(frame)});
}

objw::MovementRecord movement(int16_t type, objw::Bytes data) {
    objw::MovementRecord m;
    m.type = type;
    m.dirAtStart = 1u << kRight;
    m.typeData = std::move(data);
    return m;
}

struct Demo {
    Demo() {
        PxtAppHeader header;
        header.widthSetting = kWidth;
        header.heightSetting = kHeight;
        header.gaFrameRate = 60;
        header.gaLivesInit = ~3;
        header.gaScoreInit = ~0;
        game.pxt.header = header;
        game.pxt.header2 = PxtAppHeader2{};
        game.pxt.appName = "Coin Run";
        game.pxt.chunk(
            CFontBank::CHUNK_FONTS,
            bankwriters::fontBankData(
                {{.handle = kScoreFont, .height = 22, .weight = 700, .faceName = "DejaVu Sans"},
                 {.handle = kTitleFont, .height = 64, .weight = 700, .faceName = "DejaVu Sans"},
                 {.handle = kLineFont, .height = 20, .weight = 400, .faceName = "DejaVu Sans"}},
                false));
        addScenery();
        addCharacters();
        addHud();
        addTexts();
    }

    int16_t image(const demoart::Canvas& c, int16_t xSpot = 0, int16_t ySpot = 0) {
        return game.addImage(c.record(xSpot, ySpot));
    }
    int16_t backdrop(const char* name, const demoart::Canvas& c, int16_t obstacle) {
        return game.addBackdrop(name, {obstacle, kByBox, c.width(), c.height(), image(c)});
    }

    void addScenery() {
        sky = backdrop("Sky", demoart::sky(kWidth, kGroundTop), 0);
        hill = backdrop("Hill", demoart::hill(), 0);
        cloud = backdrop("Cloud", demoart::cloud(), 0);
        grass = backdrop("Grass", demoart::groundTile(true), kObstacle);
        dirt = backdrop("Dirt", demoart::groundTile(false), kObstacle);
        bricks = backdrop("Bricks", demoart::brickTile(), kObstacle);
        ledge = backdrop("Ledge", demoart::brickTile(), kPlatform);
    }

    // An active with these animations (each a list of frames facing right and, mirrored, left)
    // and one movement.
    struct Anim {
        int number;
        std::vector<demoart::Canvas> frames;
        uint8_t speed;
    };
    int16_t active(const char* name, const std::vector<Anim>& anims, objw::MovementRecord move,
                   int16_t xSpot, int16_t ySpot) {
        std::map<int, objw::AnimRecord> records;
        int slots = 0;
        for (const Anim& a : anims) {
            objw::AnimDirRecord right, left;
            right.minSpeed = left.minSpeed = a.speed;
            right.maxSpeed = left.maxSpeed = a.speed;
            for (const demoart::Canvas& c : a.frames) {
                right.frames.push_back(image(c, xSpot, ySpot));
                left.frames.push_back(
                    image(c.mirrored(), static_cast<int16_t>(c.width() - xSpot), ySpot));
            }
            records[a.number] = {{kRight, right}, {kLeft, left}};
            slots = std::max(slots, a.number + 1);
        }
        objw::ObjectCommonRecord oc;
        oc.oeFlags = kOESpriteAnimations | kOEMovementsValues;
        oc.flags2 = kVisibleAtStart;
        oc.values = objw::valuesRecord({0, 0, 0}, std::nullopt);
        oc.movements = objw::movementBlock({std::move(move)});
        oc.animations = objw::animationBlock(static_cast<int16_t>(slots), records);
        return object(kActive, name, oc);
    }

    int16_t object(int16_t type, const char* name, const objw::ObjectCommonRecord& oc) {
        objw::ObjectInfoRecord oi;
        oi.type = type;
        oi.name = name;
        oi.definition = objw::objectCommon(oc);
        return game.addObject(std::move(oi));
    }

    void addCharacters() {
        using demoart::runner;
        const std::vector<demoart::Canvas> walk = {runner(3), runner(0), runner(-3), runner(0)};
        // Platform movement: speed 30, acceleration 25, deceleration 40, jump on fire 1,
        // gravity 16, jump strength 44: a jump rises some 55 pixels.
        runnerOi = active("Runner",
                          {{kStopped, {runner(0)}, 0},
                           {kWalking, walk, 25},
                           {kJumping, {runner(0, true)}, 0},
                           {kFalling, {runner(0, true)}, 0}},
                          movement(9, objw::shortFields({30, 25, 40, 2, 16, 44})), 12, 32);
        // The title's runner walks on the spot.
        const objw::MovementRecord still{};
        titleRunner = active("Walker", {{kStopped, walk, 25}}, still, 12, 32);
        const std::vector<demoart::Canvas> spin = {demoart::coin(7), demoart::coin(5),
                                                   demoart::coin(1.5), demoart::coin(5)};
        coinOi = active("Coin", {{kStopped, spin, 20}}, still, 9, 9);
        doorOi = active("Door", {{kStopped, {demoart::door()}, 0}}, still, 16, 48);
    }

    // A beetle patrolling `span` pixels right of where it is placed, and back.
    int16_t beetle(const char* name, int16_t span) {
        const auto leg = [span](uint8_t dir, int16_t dx, int16_t cosinus) {
            return objw::PathStepRecord{14, dir, dx, 0, cosinus, 0, span, 0, {}};
        };
        return active(
            name, {{kWalking, {demoart::beetle(0), demoart::beetle(1)}, 12}},
            movement(5, objw::pathData(0, 100, 1, 0, 0,
                                       {leg(kRight, span, 16384), leg(kLeft, -span, -16384)})),
            14, 20);
    }

    void addHud() {
        panel = backdrop("Panel", demoart::panel(200, 40), 0);
        coinIcon = backdrop("Coin icon", demoart::coin(7), 0);
        objw::CountersRecord digits;
        digits.displayType = kDisplayText;
        digits.player = 1;
        digits.font = kScoreFont;
        digits.cx = 60;
        digits.cy = 30;
        digits.shape.shape = 2;            // a rectangle
        digits.shape.fillType = 1;         // of one colour: the text's
        digits.shape.color1 = 0x00A0F0FF;  // pale yellow (0x00BBGGRR)
        score = game.addShownCounter("Score", kTypeScore, digits);
        digits.font = kTitleFont;
        digits.cx = 200;
        digits.cy = 80;
        finalScore = game.addShownCounter("Final score", kTypeScore, digits);
        objw::CountersRecord hearts;
        hearts.displayType = kDisplayImages;
        hearts.player = 1;
        hearts.cx = 3 * 18;
        hearts.cy = 16;
        hearts.frames = {image(demoart::heart())};
        lives = game.addShownCounter("Lives", kTypeLives, hearts);
    }

    // A string object of one paragraph, centred in its box.
    int16_t text(const char* name, int16_t font, int32_t colour, int32_t cx, int32_t cy,
                 const char* words) {
        objw::ObjectCommonRecord oc;
        oc.oeFlags = 0x0200;
        oc.flags2 = kVisibleAtStart;
        oc.ownData = objw::textsRecord(
            cx, cy, {{.font = font, .flags = kTextCentred, .color = colour, .text = words}});
        return object(kTypeText, name, oc);
    }

    void addTexts() {
        title = text("Title", kTitleFont, 0x0030C8FF, 600, 90, "COIN RUN");
        hint = text("Hint", kLineFont, 0x00FFFFFF, 600, 60,
                    "Arrows or A D to run, Space or Z to jump.\nCollect the coins, mind the "
                    "beetles, find the door.");
        gameOver = text("Game over", kTitleFont, 0x004060FF, 600, 90, "GAME OVER");
        again = text("Again", kLineFont, 0x00FFFFFF, 600, 30, "Click to play again");
        objw::ObjectCommonRecord ask;
        ask.flags2 = kVisibleAtStart;  // asked at the title's first tick
        ask.ownData = objw::textsRecord(0, 0,
                                        {{.text = "Start?"},
                                         {.flags = CQuestion::RIGHT_ANSWER, .text = "Yes"},
                                         {.text = "No"}});
        start = object(kTypeQuestion, "Start", ask);
    }

    // A frame with the sky, hills and clouds on the far layer, and a row of ground tiles.
    GameFrame frame(const std::string& name) const {
        GameFrame f;
        f.name = name;
        f.width = kWidth;
        f.height = kHeight;
        f.background = 0x00F0C070;
        f.virtualRect = std::array<int32_t, 4>{0, 0, kWidth, kHeight};
        LayerRecord far;
        far.options = kLayerVisible;
        far.name = "Far";
        LayerRecord near;
        near.name = "Near";
        f.layers = {far, near};
        f.place(sky, 0, 0, 0);
        f.place(hill, -60, kGroundTop - 120, 0).place(hill, 330, kGroundTop - 90, 0);
        f.place(cloud, 70, 60, 0).place(cloud, 420, 100, 0);
        for (int32_t x = 0; x < kWidth; x += 32) {
            f.place(grass, x, kGroundTop, 1);
            for (int32_t y = kGroundTop + 32; y < kHeight; y += 32) f.place(dirt, x, y, 1);
        }
        return f;
    }

    // The level's score panel: coins and lives at the top left.
    void placeHud(GameFrame& f) const {
        f.place(panel, 8, 8, 1).place(coinIcon, 18, 19, 1);
        f.place(score, 100, 44, 1).place(lives, 114, 20, 1);
    }

    // A row of `count` ledge (or brick) tiles from (x, y).
    void row(GameFrame& f, int16_t tile, int32_t x, int32_t y, int count) const {
        for (int i = 0; i < count; ++i) f.place(tile, x + 32 * i, y, 1);
    }

    // The rules of a level: the runner lands on the ground and ledges, collects coins by
    // touching or clicking them, loses a life on touching a beetle and reaches the door.
    std::vector<GroupRecord> levelEvents(const std::vector<int16_t>& beetles) const {
        const auto collect = [this] {
            return std::vector<EventRecord>{action(kActive, kDestroy, {}, coinOi),
                                            playerAction(kAddScore, 1), play(kCoinSound, "Coin")};
        };
        std::vector<GroupRecord> groups = {
            eventGroup({condition(kFrame, kStartOfFrame)}, {playTune()}),
            eventGroup({condition(kActive, kCollidesWithBackdrop, {}, runnerOi)},
                       {action(kActive, kStop, {}, runnerOi)}),
            eventGroup({condition(kActive, kLeavesPlayArea, {shortParam(kBordersCode, kAllSides)},
                                  runnerOi)},
                       {action(kActive, kStop, {}, runnerOi)}),
            eventGroup(
                {condition(kActive, kCollidesWithObject, {objectParam(coinOi, kActive)}, runnerOi)},
                collect()),
            eventGroup(
                {condition(kMouse, kClickOnObject,
                           {shortParam(kShortCode, kSingleClick), objectParam(coinOi, kActive)})},
                collect()),
            eventGroup({condition(kPlayer, kJoystickPressed, {shortParam(kShortCode, kFire1)})},
                       {play(kJumpSound, "Jump")}),
            eventGroup(
                {condition(kActive, kCollidesWithObject, {objectParam(doorOi, kActive)}, runnerOi)},
                {action(kFrame, kNextFrame)}),
            eventGroup({condition(kPlayer, kNoLives)}, {toFrame(kGameOverFrame)}),
        };
        for (int16_t b : beetles)
            groups.push_back(eventGroup(
                {condition(kActive, kCollidesWithObject, {objectParam(b, kActive)}, runnerOi)},
                {playerAction(kSubLives, 1), action(kActive, kSetX, {number(kStartX)}, runnerOi),
                 action(kActive, kSetY, {number(kStartY - 40)}, runnerOi)}));
        return groups;
    }

    GameFrame titleFrame() const {
        GameFrame f = frame("Title");
        f.place(title, 20, 100, 1).place(hint, 20, 200, 1);
        f.place(titleRunner, 300, kGroundTop, 1).place(coinOi, 340, kGroundTop - 24, 1);
        f.place(start, 0, 0, 1);
        // Yes (answer 1) starts the first level with no coins and three lives; no ends the game.
        const auto answered = [this](int32_t n) {
            return condition(kQuestion, kAnswerNumber, {number(n)}, start);
        };
        setFrameProgram(
            f, {eventGroup({condition(kFrame, kStartOfFrame)}, {playTune()}),
                eventGroup({answered(1)}, {playerAction(kSetScore, 0), playerAction(kSetLives, 3),
                                           action(kFrame, kNextFrame)}),
                eventGroup({answered(2)}, {action(kFrame, kEndApplication)})});
        return f;
    }

    // The first level: a brick wall on the way to the door, coins before it and over it, and a
    // beetle patrolling a ledge that a jump from the wall reaches.
    GameFrame levelOne() const {
        GameFrame f = frame("Level 1");
        f.mobileOptions = std::array<int16_t, 2>{1, 1};  // the on-screen stick and fire 1
        row(f, bricks, 320, kGroundTop - 16, 1);
        row(f, bricks, 320, kGroundTop - 32, 1);
        row(f, ledge, 416, kGroundTop - 72, 5);
        for (int32_t x : {160, 224, 336, 448, 512, 576})
            f.place(coinOi, x,
                    x == 336  ? kGroundTop - 64
                    : x > 400 ? kGroundTop - 96
                              : kGroundTop - 16,
                    1);
        f.place(doorOi, 600, kGroundTop, 1);
        f.place(beetleOne, 432, kGroundTop - 72, 1);
        f.place(runnerOi, kStartX, kStartY, 1);
        placeHud(f);
        setFrameProgram(f, levelEvents({beetleOne}));
        return f;
    }

    // The second level: a block and two ledges climbing to the right, each a jump above the
    // last, a beetle on the ground and one on the top ledge.
    GameFrame levelTwo() const {
        GameFrame f = frame("Level 2");
        f.mobileOptions = std::array<int16_t, 2>{1, 1};
        row(f, bricks, 160, kGroundTop - 16, 1);
        row(f, bricks, 160, kGroundTop - 32, 1);
        row(f, ledge, 224, kGroundTop - 72, 4);
        row(f, ledge, 400, kGroundTop - 112, 4);
        for (int32_t x : {240, 272, 304, 416, 448, 480, 512})
            f.place(coinOi, x, kGroundTop - (x < 400 ? 96 : 136), 1);
        f.place(coinOi, 176, kGroundTop - 56, 1).place(coinOi, 560, kGroundTop - 16, 1);
        f.place(doorOi, 600, kGroundTop, 1);
        f.place(beetleOne, 240, kGroundTop, 1).place(beetleTwo, 416, kGroundTop - 112, 1);
        f.place(runnerOi, kStartX, kStartY, 1);
        placeHud(f);
        setFrameProgram(f, levelEvents({beetleOne, beetleTwo}));
        return f;
    }

    GameFrame gameOverFrame() const {
        GameFrame f = frame("Game over");
        f.place(gameOver, 20, 100, 1).place(coinIcon, 268, 235, 1);
        f.place(finalScore, 420, 290, 1).place(again, 20, 320, 1);
        setFrameProgram(f, {eventGroup({condition(kMouse, kClick, {shortParam(kShortCode, 0)})},
                                       {toFrame(kTitleFrame)})});
        return f;
    }

    GameWriter game;
    int16_t sky = 0, hill = 0, cloud = 0, grass = 0, dirt = 0, bricks = 0, ledge = 0;
    int16_t runnerOi = 0, titleRunner = 0, coinOi = 0, doorOi = 0;
    int16_t beetleOne = 0, beetleTwo = 0;
    int16_t panel = 0, coinIcon = 0, score = 0, finalScore = 0, lives = 0;
    int16_t title = 0, hint = 0, gameOver = 0, again = 0, start = 0;
};

// The headless play: yes to "Start?", then right along the first level, jumping the wall and
// on to the door.
constexpr const char* kDemoInput =
    "# Plays the demo headless: player --headless --ticks 300 --input input.txt Application.pxt\n"
    "5 answer 1\n"
    "20 joystick 8\n"
    "94 joystick 24\n"
    "98 joystick 8\n"
    "185 joystick 0\n";

bool writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool closed = out && std::fclose(out) == 0;
    if (written && closed) return true;
    std::fprintf(stderr, "make_demo: could not write %s\n", path.c_str());
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo FOLDER\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);

    Demo demo;
    demo.beetleOne = demo.beetle("Beetle", 96);
    demo.beetleTwo = demo.beetle("Ledge beetle", 64);
    demo.game.addFrame(demo.titleFrame());
    demo.game.addFrame(demo.levelOne());
    demo.game.addFrame(demo.levelTwo());
    demo.game.addFrame(demo.gameOverFrame());

    const AudioFixture wav{"wav", "pcm_s16le", 1, demosound::kRate};
    ByteWriter sounds;
    writeSoundBank(sounds, 3,
                   {{kJumpSound, "Jump", 180, encodeAudio(wav, demosound::jump())},
                    {kCoinSound, "Coin", 300, encodeAudio(wav, demosound::coin())},
                    {kTune, "Tune", 8000, encodeAudio(wav, demosound::tune())}});
    demo.game.chunkAfterObjects(CRunApp::CHUNK_SOUNDS, sounds.bytes);

    const std::filesystem::path folder(argv[1]);
    if (!writeBytes(folder / "Application.pxt", demo.game.build())) return 1;
    const std::string script(kDemoInput);
    if (!writeBytes(folder / "input.txt", std::vector<uint8_t>(script.begin(), script.end())))
        return 1;
    return 0;
}
