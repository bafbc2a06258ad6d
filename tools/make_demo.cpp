// Writes the demo game, <folder>/Application.pxt, with our writer of the format: three frames
// of coloured backdrops on layers that scroll at their own speeds, active objects, and events:
// every frame start counts in global value 1; on the meadow a gem appears every second (counted
// in global value 2) and a click on a gem destroys it, a gem made on the sun every second and a
// half is destroyed at once by their overlap; a click on the sun, or four seconds,
// lead to the next frame; a click at dusk goes on to the night, and a click at night goes back
// to the meadow. At dusk a ball bounces inside a walled room, a runner steered by the joystick
// plays its two-frame animation, and a drone flies round a rectangular path. A click that
// destroys a gem plays a click sound, and each frame starts a tune that loops until
// the frame ends (which stops every sound). Every frame shows the player's score, in
// seven-segment digits, and lives: a click on a gem scores one, a gem lost in the sun costs a
// life. The night asks whether to play again: yes goes back to the meadow, no ends the game.
// Beside the game the tool writes "input.txt", a script that plays it headless: two gems, the
// sun, a click at dusk, and yes.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "AudioEncoder.h"
#include "FrameEventsWriter.h"
#include "GameWriter.h"
#include "SoundWriter.h"
#include "app/CRunApp.h"
#include "run/CQuestion.h"

namespace {
constexpr int32_t kWindowWidth = 640, kWindowHeight = 480;
constexpr uint32_t kLayerVisible = 0x10;
constexpr uint32_t kLayerWrapsHorizontally = 0x20;
constexpr int32_t kHalfSpeed = 0x8000;  // 16.16 scroll coefficient

// Event numbers and parameter codes of the program.
constexpr int16_t kSystem = -1, kFrame = -3, kTimer = -4, kCreate = -5, kMouse = -6, kActive = 2;
constexpr int16_t kStartOfFrame = -1, kTimerGreater = -1, kEvery = -4;
constexpr int16_t kClick = -5, kClickInZone = -6, kClickOnObject = -7, kOverlapping = -4;
constexpr int16_t kNextFrame = 0, kJumpToFrame = 2, kAddGlobalValue = 5, kCreateObject = 0;
constexpr int16_t kDestroy = 24, kBounce = 9, kCollidesWithBackdrop = -13;
constexpr int16_t kShortCode = 50, kSingleClick = 0;
constexpr int16_t kSound = -2, kPlaySample = 0, kPlaySampleLoop = 4, kSampleCode = 6;
constexpr int16_t kClickSound = 0, kTune = 1;
constexpr int16_t kPlayer = -7, kAddScore = 4, kSubLives = 7, kEndApplication = 4;
constexpr int16_t kQuestion = 4, kAnswerNumber = -83;
constexpr int16_t kTypeQuestion = 4, kTypeScore = 5, kTypeLives = 6;
constexpr int16_t kDisplayDigits = 1, kDisplayImages = 4;
constexpr int kDigitWidth = 12, kDigitHeight = 20, kSegment = 3;
// The score's digits end at (100, 30); the lives start at (110, 14).
constexpr int16_t kScoreX = 100, kScoreY = 30, kLivesX = 110, kLivesY = 14;
constexpr int kSoundRate = 22050;

// A short click: a 2 kHz tone that dies away in 40 ms.
std::vector<int16_t> clickSamples() {
    std::vector<int16_t> samples(kSoundRate * 40 / 1000);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        samples[i] =
            static_cast<int16_t>(20000 * std::exp(-t * 120) * std::sin(2 * M_PI * 2000 * t));
    }
    return samples;
}

// Eight soft notes of a quarter second each, two seconds in all.
std::vector<int16_t> tuneSamples() {
    const double notes[] = {392, 440, 494, 587, 494, 440, 392, 330};
    std::vector<int16_t> samples;
    for (double hz : notes) {
        const int n = kSoundRate / 4;
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kSoundRate;
            const double envelope = std::min(1.0, std::min(i, n - i) / 400.0);
            samples.push_back(static_cast<int16_t>(5000 * envelope * std::sin(2 * M_PI * hz * t)));
        }
    }
    return samples;
}

EventRecord playClick() {
    return action(kSound, kPlaySample, {sampleParam(kSampleCode, kClickSound, 0, "Click")});
}

// The tune, looping until the frame ends and stops every sound.
EventRecord playTune() {
    return action(kSound, kPlaySampleLoop,
                  {sampleParam(kSampleCode, kTune, 0, "Tune"),
                   expressionParam(ExpressionWriter().integer(0))});
}

// Global value `index` (from 0) grows by one.
EventRecord countIn(int16_t index) {
    return action(kSystem, kAddGlobalValue,
                  {shortParam(kShortCode, index), expressionParam(ExpressionWriter().integer(1))});
}

// The segments of the digits 0 to 9, bits a (top) to g (middle) clockwise.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A digit in white segments on a dark box, the hot spot at its bottom-right corner.
bankwriters::ImageRecord digitImage(int digit) {
    const int stride = bankwriters::rowStride(0, kDigitWidth);
    std::vector<uint8_t> rows(static_cast<size_t>(stride * kDigitHeight));
    const int w = kDigitWidth, h = kDigitHeight, t = kSegment, mid = h / 2;
    struct Bar {
        int x0, y0, x1, y1;
    };
    const Bar bars[7] = {{1, 1, w - 1, 1 + t},           {w - 1 - t, 1, w - 1, mid + 1},
                         {w - 1 - t, mid, w - 1, h - 1}, {1, h - 1 - t, w - 1, h - 1},
                         {1, mid, 1 + t, h - 1},         {1, 1, 1 + t, mid + 1},
                         {1, mid - 1, w - 1, mid + 2}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool lit = false;
            for (int s = 0; s < 7; ++s) {
                const Bar& b = bars[s];
                lit |=
                    (kSegments[digit] >> s & 1) && x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
            }
            uint8_t* pixel = &rows[static_cast<size_t>(y * stride + x * 4)];
            const uint8_t level = lit ? 255 : 24;
            pixel[0] = pixel[1] = pixel[2] = level;
            pixel[3] = 255;
        }
    bankwriters::ImageRecord image = bankwriters::zlibImage(0, 0, w, h, rows);
    image.xSpot = static_cast<int16_t>(w);
    image.ySpot = static_cast<int16_t>(h);
    return image;
}

// The player's score (player 1) by `amount`.
EventRecord addScore(int32_t amount) {
    return action(kPlayer, kAddScore, {expressionParam(ExpressionWriter().integer(amount))});
}

EventRecord loseLife() {
    return action(kPlayer, kSubLives, {expressionParam(ExpressionWriter().integer(1))});
}

EventRecord click() {
    return condition(kMouse, kClick, {shortParam(kShortCode, kSingleClick)});
}

struct Demo {
    Demo() {
        PxtAppHeader header;
        header.widthSetting = kWindowWidth;
        header.heightSetting = kWindowHeight;
        header.gaFrameRate = 60;
        header.gaBorderColour = 0x00402010;
        game.pxt.header = header;
        game.pxt.header2 = PxtAppHeader2{};
        game.pxt.appName = "Demo";
        const int16_t grass = game.addImage(320, 80, 40, 160, 60);
        const int16_t hill = game.addImage(200, 120, 90, 120, 200);
        const int16_t brick = game.addImage(64, 32, 200, 80, 40);
        const int16_t sun = game.addImage(48, 48, 255, 220, 40);
        const int16_t hero = game.addImage(32, 32, 250, 250, 250);
        const int16_t gem = game.addImage(16, 16, 220, 40, 220);
        ground = game.addBackdrop("Ground", {1, 1, 320, 80, grass});
        hills = game.addBackdrop("Hills", {0, 1, 200, 120, hill});
        wall = game.addBackdrop("Wall", {1, 1, 64, 32, brick});
        sunDisc = game.addBackdrop("Sun", {0, 1, 48, 48, sun});
        player = game.addActive("Hero", {hero}, 0, true);
        jewel = game.addActive("Gem", {gem}, 0, true);
        sunObject = game.addActive("Sun", {sun}, 0, true);
        objw::CountersRecord digits;
        digits.displayType = kDisplayDigits;
        digits.player = 1;
        for (int n = 0; n < 10; ++n) digits.frames.push_back(game.addImage(digitImage(n)));
        score = game.addShownCounter("Score", kTypeScore, digits);
        objw::CountersRecord hearts;
        hearts.displayType = kDisplayImages;
        hearts.player = 1;
        hearts.cx = 60;
        hearts.cy = 16;
        hearts.frames = {game.addImage(14, 14, 255, 90, 120)};
        lives = game.addShownCounter("Lives", kTypeLives, hearts);
        objw::ObjectCommonRecord ask;
        ask.flags2 = 0x8;  // visible at start: asked at the night's first tick
        ask.ownData = objw::textsRecord(0, 0,
                                        {{.text = "Play again?"},
                                         {.flags = CQuestion::RIGHT_ANSWER, .text = "Yes"},
                                         {.text = "No"}});
        objw::ObjectInfoRecord question;
        question.type = kTypeQuestion;
        question.name = "Again";
        question.definition = objw::objectCommon(ask);
        again = game.addObject(std::move(question));
        const int16_t railImage = game.addImage(220, 8, 150, 150, 150);
        const int16_t postImage = game.addImage(8, 180, 150, 150, 150);
        rail = game.addBackdrop("Rail", {1, 1, 220, 8, railImage});
        post = game.addBackdrop("Post", {1, 1, 8, 180, postImage});
        // Ball: speed 40 (5 pixels a tick), 32 directions, no randomness nor loop protection.
        ball = game.addMover("Ball", {game.addImage(12, 12, 255, 40, 40)},
                             {movement(4, objw::shortFields({40, 0, 2, 0, 0}), 4)});
        // Runner: eight directions, speed 30, acceleration and deceleration 100.
        runner = game.addMover(
            "Runner", {game.addImage(24, 24, 60, 220, 60), game.addImage(24, 24, 40, 180, 40)},
            {movement(3, objw::genericData(30, 100, 100, 0, 0xFFFFFFFFu), 0)});
        // Drone: round a 160 x 80 rectangle at 4 pixels a tick, looping.
        const auto leg = [](uint8_t dir, int16_t dx, int16_t dy, int16_t cos, int16_t sin) {
            const auto length =
                static_cast<int16_t>(dx != 0 ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy));
            return objw::PathStepRecord{32, dir, dx, dy, cos, sin, length, 0, {}};
        };
        drone = game.addMover(
            "Drone", {game.addImage(16, 16, 40, 220, 220)},
            {movement(5,
                      objw::pathData(0, 100, 1, 0, 0,
                                     {leg(0, 160, 0, 16384, 0), leg(24, 0, 80, 0, 16384),
                                      leg(16, -160, 0, -16384, 0), leg(8, 0, -80, 0, -16384)}),
                      0)});
    }

    static objw::MovementRecord movement(int16_t type, objw::Bytes data, int32_t dir) {
        objw::MovementRecord m;
        m.type = type;
        m.dirAtStart = 1u << dir;
        m.typeData = std::move(data);
        return m;
    }

    // The dusk's moving things: the room of rails and posts from (20, 20) to (240, 200) with the
    // ball in it, the runner at (320, 200) and the drone starting at (400, 100).
    void placeMovers(GameFrame& f) const {
        f.place(rail, 20, 20, 1).place(rail, 20, 192, 1);
        f.place(post, 20, 20, 1).place(post, 232, 20, 1);
        f.place(ball, 100, 100, 1).place(runner, 320, 200, 1).place(drone, 400, 100, 1);
    }

    // A frame twice as wide as the window: far hills at half speed, then the ground layer.
    GameFrame frame(const std::string& name, int32_t sky, int32_t width) const {
        GameFrame f;
        f.name = name;
        f.width = width;
        f.height = kWindowHeight;
        f.background = sky;
        f.virtualRect = std::array<int32_t, 4>{0, 0, width, kWindowHeight};
        LayerRecord far;
        far.options = kLayerVisible | kLayerWrapsHorizontally;
        far.xCoef = kHalfSpeed;
        far.name = "Far";
        LayerRecord near;
        near.name = "Near";
        f.layers = {far, near};
        f.place(sunDisc, 500, 40, 0);
        for (int32_t x = 0; x < width; x += 240) f.place(hills, x, 280, 0);
        for (int32_t x = 0; x < width; x += 320) f.place(ground, x, 400, 1);
        f.place(score, kScoreX, kScoreY, 1).place(lives, kLivesX, kLivesY, 1);
        return f;
    }

    // The meadow's rules: a gem appears every second and vanishes when clicked; one made on the
    // sun vanishes at once; the sun or the clock leads on.
    std::vector<GroupRecord> meadowEvents() const {
        return {
            eventGroup({condition(kFrame, kStartOfFrame)}, {countIn(0), playTune()}),
            eventGroup({alwaysCondition(condition(kTimer, kEvery, {everyParam(1000)}))},
                       {action(kCreate, kCreateObject, {creationParam(jewel, kActive, 380, 300, 1)},
                               jewel),
                        countIn(1)}),
            eventGroup({alwaysCondition(condition(kTimer, kEvery, {everyParam(1500)}))},
                       {action(kCreate, kCreateObject, {creationParam(jewel, kActive, 516, 56, 1)},
                               jewel)}),
            eventGroup({alwaysCondition(condition(kActive, kOverlapping,
                                                  {objectParam(sunObject, kActive)}, jewel))},
                       {action(kActive, kDestroy, {}, jewel), loseLife()}),
            eventGroup(
                {condition(kMouse, kClickOnObject,
                           {shortParam(kShortCode, kSingleClick), objectParam(jewel, kActive)})},
                {action(kActive, kDestroy, {}, jewel), playClick(), addScore(1)}),
            eventGroup(
                {condition(kMouse, kClickInZone,
                           {shortParam(kShortCode, kSingleClick), zoneParam(500, 40, 548, 88)})},
                {action(kFrame, kNextFrame)}),
            eventGroup({condition(kTimer, kTimerGreater, {timerParam(4000)})},
                       {action(kFrame, kNextFrame)}),
        };
    }

    std::vector<GroupRecord> duskEvents() const {
        return {eventGroup({condition(kFrame, kStartOfFrame)}, {countIn(0), playTune()}),
                eventGroup({click()}, {action(kFrame, kNextFrame)}),
                eventGroup({condition(kActive, kCollidesWithBackdrop, {}, ball)},
                           {action(kActive, kBounce, {}, ball)})};
    }

    // The night asks whether to play again: yes (answer 1) goes back to the meadow, no ends the
    // game.
    std::vector<GroupRecord> nightEvents() const {
        const ParamRecord firstFrame = expressionParam(ExpressionWriter().integer(1));
        const auto answered = [this](int32_t n) {
            return condition(kQuestion, kAnswerNumber,
                             {expressionParam(ExpressionWriter().integer(n))}, again);
        };
        return {eventGroup({condition(kFrame, kStartOfFrame)}, {countIn(0), playTune()}),
                eventGroup({answered(1)}, {action(kFrame, kJumpToFrame, {firstFrame})}),
                eventGroup({answered(2)}, {action(kFrame, kEndApplication)})};
    }

    GameWriter game;
    int16_t ground = 0, hills = 0, wall = 0, sunDisc = 0, player = 0, jewel = 0, sunObject = 0;
    int16_t rail = 0, post = 0, ball = 0, runner = 0, drone = 0;
    int16_t score = 0, lives = 0, again = 0;
};

// The headless play: two gems clicked, the sun clicked (on to the dusk), a click at dusk (on to
// the night) and yes to the night's question, back to the meadow.
constexpr const char* kDemoInput =
    "# Plays the demo headless: player --headless --ticks 300 --input input.txt Application.pxt\n"
    "30 touch-began 1 306 306\n31 touch-ended 1 306 306\n"
    "40 touch-began 1 346 306\n41 touch-ended 1 346 306\n"
    "60 touch-began 1 520 60\n61 touch-ended 1 520 60\n"
    "90 touch-began 1 320 240\n91 touch-ended 1 320 240\n"
    "120 answer 1\n";
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo FOLDER\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);

    Demo demo;
    GameFrame meadow = demo.frame("Meadow", 0x00E0B070, 2 * kWindowWidth);
    meadow.place(demo.player, 100, 368, 1).place(demo.jewel, 300, 300, 1);
    meadow.place(demo.jewel, 340, 300, 1).place(demo.wall, 400, 368, 1);
    meadow.place(demo.sunObject, 500, 40, 1);  // over the sun backdrop, on the gems' layer
    setFrameProgram(meadow, demo.meadowEvents());
    demo.game.addFrame(meadow);

    GameFrame dusk = demo.frame("Dusk", 0x00603040, 2 * kWindowWidth);
    dusk.place(demo.player, 200, 368, 1).place(demo.wall, 260, 336, 1);
    dusk.place(demo.jewel, 276, 300, 1);
    demo.placeMovers(dusk);
    setFrameProgram(dusk, demo.duskEvents());
    demo.game.addFrame(dusk);

    GameFrame night = demo.frame("Night", 0x00301808, kWindowWidth);
    night.place(demo.player, 300, 368, 1).place(demo.again, 0, 0, 1);
    setFrameProgram(night, demo.nightEvents());
    demo.game.addFrame(night);

    ByteWriter sounds;
    writeSoundBank(
        sounds, 2,
        {{kClickSound, "Click", 40,
          encodeAudio({"wav", "pcm_s16le", 1, kSoundRate}, clickSamples())},
         {kTune, "Tune", 2000, encodeAudio({"wav", "pcm_s16le", 1, kSoundRate}, tuneSamples())}});
    demo.game.chunkAfterObjects(CRunApp::CHUNK_SOUNDS, sounds.bytes);

    demo.game.pxt.globalValues = {0, 0};
    demo.game.pxt.globalStrings = {"Demo", "Player 1"};
    const auto path = std::filesystem::path(argv[1]) / "Application.pxt";
    const std::vector<uint8_t> bytes = demo.game.build();
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out && std::fclose(out) != 0) return 1;
    if (!written) {
        std::fprintf(stderr, "make_demo: could not write %s\n", path.c_str());
        return 1;
    }
    const auto scriptPath = std::filesystem::path(argv[1]) / "input.txt";
    std::ofstream script(scriptPath, std::ios::binary | std::ios::trunc);
    script << kDemoInput;
    if (!script.flush()) {
        std::fprintf(stderr, "make_demo: could not write %s\n", scriptPath.c_str());
        return 1;
    }
    return 0;
}
