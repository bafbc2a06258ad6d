// A rich generated game with its coordinates and sizes at the 32-bit limits (level objects,
// object definitions, frame, virtual rectangle, layer coefficients, image size, hot spot and
// action point), run a few ticks, scrolled to the ends of the range, with its layers offset and
// its objects moved there. Under the test build's
// sanitizers any overflow ends the program; the run itself must log no fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "ScreenFixture.h"
#include "base/Log.h"

using namespace runfix;

namespace {

// The same two values serve as field values in the tables, as scroll targets and as positions the
// running objects are moved to.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int16_t kTypeQuickBackdrop = 0, kTypeText = 3, kTypeCounter = 7;
constexpr uint32_t kOESprite = 0x0200;
constexpr uint16_t kVisibleAtStart = 0x0008;
constexpr uint32_t kLayerWrapped = 0x10 | 0x20 | 0x40;  // visible, wrapped both ways

// Every whole-number field of the game that holds a position or a size.
struct RichGame {
    // The defaults make a small ordinary game, and a case overwrites what it tests and leaves the
    // rest. A failure in a single-field case therefore points at that field. A new field is tested
    // only once it also has a row in one of the tables below.
    int32_t frameWidth = 640, frameHeight = 480;
    int32_t virtualLeft = 0, virtualTop = 0, virtualRight = 640, virtualBottom = 480;
    int32_t backXCoef = 0x10000, backYCoef = 0x10000, frontXCoef = 0x8000, frontYCoef = 0x8000;
    int32_t backdropX = 4, backdropY = 4, wrappedX = 20, wrappedY = 8, quickX = 30, quickY = 2;
    int32_t activeX = 12, activeY = 40, ballX = 30, ballY = 30, counterX = 2, counterY = 50;
    int32_t stringX = 40, stringY = 40;
    int32_t backdropCx = 16, backdropCy = 16, quickCx = 10, quickCy = 10;
    int32_t counterCx = 12, counterCy = 6, stringCx = 20, stringCy = 10;
    int16_t imageWidth = 8, imageHeight = 8, xSpot = 2, ySpot = 3, xAP = 5, yAP = 6;
};

// Pairs a label for the failure trace with a pointer to member, so one loop can set any row's
// field through g.*f.field.
struct Int32Field {
    const char* name;
    int32_t RichGame::*field;
    bool placed;  // a level object's position
};
// A separate type because a pointer to an int16_t member can't be held in an int32_t one. It needs
// no placed flag, as these fields describe the image and not a level object.
struct Int16Field {
    const char* name;
    int16_t RichGame::*field;
};

// The table has 32 rows, 14 of them placed. Both numbers are written into the expected case count
// at the end of the test, so a row added here changes that sum too.
const std::vector<Int32Field> kInt32Fields{
    {"frame width", &RichGame::frameWidth, false},
    {"frame height", &RichGame::frameHeight, false},
    {"virtual left", &RichGame::virtualLeft, false},
    {"virtual top", &RichGame::virtualTop, false},
    {"virtual right", &RichGame::virtualRight, false},
    {"virtual bottom", &RichGame::virtualBottom, false},
    {"back layer x coefficient", &RichGame::backXCoef, false},
    {"back layer y coefficient", &RichGame::backYCoef, false},
    {"front layer x coefficient", &RichGame::frontXCoef, false},
    {"front layer y coefficient", &RichGame::frontYCoef, false},
    {"backdrop x", &RichGame::backdropX, true},
    {"backdrop y", &RichGame::backdropY, true},
    {"wrapped backdrop x", &RichGame::wrappedX, true},
    {"wrapped backdrop y", &RichGame::wrappedY, true},
    {"quick backdrop x", &RichGame::quickX, true},
    {"quick backdrop y", &RichGame::quickY, true},
    {"active x", &RichGame::activeX, true},
    {"active y", &RichGame::activeY, true},
    {"ball x", &RichGame::ballX, true},
    {"ball y", &RichGame::ballY, true},
    {"counter x", &RichGame::counterX, true},
    {"counter y", &RichGame::counterY, true},
    {"string x", &RichGame::stringX, true},
    {"string y", &RichGame::stringY, true},
    {"backdrop width", &RichGame::backdropCx, false},
    {"backdrop height", &RichGame::backdropCy, false},
    {"quick backdrop width", &RichGame::quickCx, false},
    {"quick backdrop height", &RichGame::quickCy, false},
    {"counter width", &RichGame::counterCx, false},
    {"counter height", &RichGame::counterCy, false},
    {"string width", &RichGame::stringCx, false},
    {"string height", &RichGame::stringCy, false},
};
const std::vector<Int16Field> kInt16Fields{
    {"image width", &RichGame::imageWidth}, {"image height", &RichGame::imageHeight},
    {"hot spot x", &RichGame::xSpot},       {"hot spot y", &RichGame::ySpot},
    {"action point x", &RichGame::xAP},     {"action point y", &RichGame::yAP},
};
// The neighbours of the limits matter because negating kMin overflows while negating kMin + 1
// gives exactly kMax. 0x7FFF0000 is 32767 * 65536, the largest value whose low 16 bits are clear.
// 0 and -1 give empty and negative sizes.
const std::vector<int32_t> kInt32Limits{kMax,       kMin,        kMax - 1, kMin + 1,
                                        0x7FFF0000, -0x7FFF0000, 0,        -1};
const std::vector<int16_t> kInt16Limits{32767, -32768, 32766, -32767, 0, -1};

int16_t addImage(GameWriter& game, const RichGame& g) {
    // A size that leaves no pixels gets none.
    const int64_t stride = bankwriters::rowStride(0, g.imageWidth);
    // The sign test comes before the cast: a negative product turned into size_t would ask for an
    // enormous vector. A width of -1 gives 0 bytes, and so does a height of 0. The product is
    // taken in 64 bits.
    const int64_t bytes = g.imageWidth > 0 && g.imageHeight > 0 ? stride * g.imageHeight : 0;
    bankwriters::ImageRecord r = bankwriters::zlibImage(
        0, 0, g.imageWidth, g.imageHeight, std::vector<uint8_t>(static_cast<size_t>(bytes), 0xFF));
    r.xSpot = g.xSpot, r.ySpot = g.ySpot, r.xAP = g.xAP, r.yAP = g.yAP;
    return game.addImage(r);
}

// Builds the common part shared by the counter and the text; the caller passes the part that
// differs as ownData, which is moved into the record.
int16_t addShown(GameWriter& game, int16_t type, const char* name, objw::Bytes ownData) {
    objw::ObjectCommonRecord oc;
    oc.oeFlags = kOESprite;
    oc.flags2 = kVisibleAtStart;
    oc.ownData = std::move(ownData);
    // Only a counter carries this extra record; for the text it stays as default-constructed.
    if (type == kTypeCounter) oc.counter = objw::counterRecord(5, 0, 99);
    objw::ObjectInfoRecord oi;
    oi.type = type;
    oi.name = name;
    oi.definition = objw::objectCommon(oc);
    return game.addObject(std::move(oi));
}

// The image comes first because the backdrop, the active and the ball all refer to its handle, so
// one changed image field reaches all three. The objects must likewise be added before the frame
// can place them by handle.
GameWriter richGame(const RichGame& g) {
    GameWriter game;
    const int16_t image = addImage(game, g);
    const int16_t backdrop = game.addBackdrop("Wall", {1, 0, g.backdropCx, g.backdropCy, image});
    objw::QuickBackdropRecord quick{2, 1, g.quickCx, g.quickCy, {}};
    quick.shape.fillType = 1;
    quick.shape.color1 = 0x0080FF;
    objw::ObjectInfoRecord quickInfo;
    quickInfo.type = kTypeQuickBackdrop;
    quickInfo.name = "Floor";
    quickInfo.definition = objw::quickBackdrop(quick);
    const int16_t floor = game.addObject(std::move(quickInfo));
    const int16_t still = game.addActive("Still", {image}, 0, true);
    objw::MovementRecord ball;
    ball.type = 4;
    ball.dirAtStart = 0xFFFFFFFFu;
    ball.typeData = objw::shortFields({100, 0, 2, 0, 0});
    const int16_t mover = game.addMover("Ball", {image, image}, {ball});
    objw::CountersRecord display{g.counterCx, g.counterCy, 0, 2, 0, 0, {}, {}};
    display.shape.fillType = 1;
    const int16_t counter = addShown(game, kTypeCounter, "Count", objw::countersRecord(display));
    const int16_t words = addShown(game, kTypeText, "Words",
                                   objw::textsRecord(g.stringCx, g.stringCy, {{0, 0, 0xFF, "Hi"}}));
    GameFrame f;
    f.width = g.frameWidth;
    f.height = g.frameHeight;
    f.virtualRect =
        std::array<int32_t, 4>{g.virtualLeft, g.virtualTop, g.virtualRight, g.virtualBottom};
    f.layers.assign(2, LayerRecord{});
    f.layers[0].xCoef = g.backXCoef, f.layers[0].yCoef = g.backYCoef;
    f.layers[1].options = kLayerWrapped;
    f.layers[1].xCoef = g.frontXCoef, f.layers[1].yCoef = g.frontYCoef;
    // The last argument, where given, is the layer: the second copy of the backdrop and the ball
    // go on layer 1, the wrapped one, so the limits also meet the wrapping code.
    f.place(backdrop, g.backdropX, g.backdropY)
        .place(backdrop, g.wrappedX, g.wrappedY, 1)
        .place(floor, g.quickX, g.quickY)
        .place(still, g.activeX, g.activeY)
        .place(mover, g.ballX, g.ballY, 1)
        .place(counter, g.counterX, g.counterY)
        .place(words, g.stringX, g.stringY);
    game.addFrame(f);
    return game;
}

class BoundaryGame : public ScreenTest {
  protected:
    // Runs the game a few ticks, scrolled to both ends of the range; answers whether it ran
    // (a file the loader refuses does not).
    bool run(const RichGame& g) {
        const GameWriter game = richGame(g);
        // Each case gets a fresh harness, so no scroll, offset or moved object carries over from
        // the case before.
        h = std::make_unique<RunHarness>(game.build());
        // A refused file is no failure here: the caller just doesn't count it among the cases that
        // ran.
        if (!h->loaded) return false;
        h->app.renderer = renderer.get();
        if (!h->start()) return false;
        for (int tick = 0; tick < 3; ++tick) h->tick();
        // Each scroll is followed by its own tick, so the position is worked through before the
        // next call replaces it. The jump from kMax to kMin is wider than an int32_t can express
        // as a difference.
        for (int32_t to : {kMax, kMin, 0x7FFF0000, 0}) {
            h->run().setDisplay(to, to, 0, 3);
            h->tick();
            h->run().setDisplay(to, to, 1, 3);
            h->tick();
        }
        // The game offsets its layers (as the layer object does) and moves its objects there.
        for (int32_t offset : {kMax, kMin, 0}) {
            // The offsets end with 0, so the last round of moves meets layers that are back in
            // place. A run that completes makes 3 + 4 * 2 + 3 * (1 + 5) = 29 ticks.
            for (auto& layer : h->run().rhFrame->layers) layer->x = offset, layer->y = offset;
            h->tick();
            for (int32_t to : {kMax, kMin, kMax - 1, kMin + 1, -0x7FFF0000}) {
                for (auto& ho : h->run().rhObjectList)
                    if (ho) ho->setPosition(to, to == kMin ? kMax : -to);
                h->tick();
            }
        }
        return true;
    }
};

TEST_F(BoundaryGame, EveryPositionAndSizeAtTheLimitsRunsWithoutOverflow) {
    // The baseline is read once, before the first case. After one case logs a fault, the later
    // ones fail the comparison as well, so the first trace reported is the one to look at.
    const unsigned long faults = plog::faultCount();
    int cases = 0, ran = 0;
    // The trace lives as long as this call, so the label is attached to the failures of its own
    // case only.
    auto one = [&](const RichGame& g, const std::string& what) {
        SCOPED_TRACE(what);
        ++cases;
        if (run(g)) ++ran;
        EXPECT_EQ(plog::faultCount(), faults);
    };
    one(RichGame{}, "the plain game");
    for (const Int32Field& f : kInt32Fields)
        for (int32_t v : kInt32Limits) {
            RichGame g;
            g.*f.field = v;
            one(g, std::string(f.name) + " = " + std::to_string(v));
        }
    // Objects placed at the limits inside a frame that reaches them, where they live on.
    for (const Int32Field& f : kInt32Fields)
        for (int32_t v : kInt32Limits) {
            if (!f.placed) continue;
            RichGame g;
            // The left and top edges keep their 0, so the frame spans 0 to kMax. The assignment of
            // v comes afterwards so that the tested field has the last word.
            g.frameWidth = g.frameHeight = g.virtualRight = g.virtualBottom = kMax;
            g.*f.field = v;
            one(g, std::string(f.name) + " = " + std::to_string(v) + " in a frame at the limits");
        }
    for (const Int16Field& f : kInt16Fields)
        for (int16_t v : kInt16Limits) {
            RichGame g;
            g.*f.field = v;
            one(g, std::string(f.name) + " = " + std::to_string(v));
        }
    // Every field at once at each end (images stay small: their pixels are real), and the low
    // end with a frame that has a size (a frame of none is refused).
    auto allAt = [](int32_t v) {
        // The sign of v picks the 16-bit end: kMin sets the hot spot and action point to -32768,
        // kMax to 32767. The image keeps its default 8 by 8.
        RichGame g;
        for (const Int32Field& f : kInt32Fields) g.*f.field = v;
        for (const Int16Field& f : kInt16Fields)
            if (f.field != &RichGame::imageWidth && f.field != &RichGame::imageHeight)
                g.*f.field = static_cast<int16_t>(v < 0 ? -32768 : 32767);
        return g;
    };
    one(allAt(kMax), "every field at the top");
    one(allAt(kMin), "every field at the bottom");
    RichGame low = allAt(kMin);
    // Only the frame's size is restored; the virtual rectangle still has all four edges at kMin.
    low.frameWidth = 640, low.frameHeight = 480;
    one(low, "every field but the frame's size at the bottom");
    // One plain game, 256 single fields, 112 placed fields in the large frame, 36 image fields and
    // 3 combined cases make 408. The sum catches a table row or limit added or lost without
    // notice.
    EXPECT_EQ(cases, 1 + 32 * 8 + 14 * 8 + 6 * 6 + 3);
    std::printf("boundary game: %d cases, %d ran their ticks\n", cases, ran);
    // Refused games log no fault and would pass unnoticed, so more than 204 of the 408 must really
    // complete their ticks for the test to mean anything.
    EXPECT_GT(ran, cases / 2) << "most cases load and run";
}

}  // namespace
