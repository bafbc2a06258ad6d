// Counters drawn headless: their digit images and bars read back at chosen pixels.

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "run/CCounter.h"
#include "run/CScore.h"

using namespace screenfix;

namespace {

// The frame background takes one packed number with blue in the high byte and red in the low one,
// so 20, 40, 200 is written in reverse here. kSky must stay the same colour, since it is what the
// tests expect wherever nothing is drawn.
constexpr int32_t kSkyBGR = (200 << 16) | (40 << 8) | 20;
constexpr Colour kSky{20, 40, 200};
constexpr int16_t TYPE_LIVES = 6, TYPE_COUNTER = 7;

// Digit n is an 8 × 10 image of red 20 n, green 255 - 20 n.
Colour digitColour(int n) {
    // Digits 0 to 9 give red 0 to 180 and green 255 to 75, so the values fit a byte and one pixel
    // tells which digit was drawn.
    return {20 * n, 255 - 20 * n, 0};
}

struct CounterScreen : public Screen {
    CounterScreen() {
        PxtAppHeader header;
        header.widthSetting = kWindow;
        header.heightSetting = kWindow;
        game.pxt.header = header;
        frame.width = frame.height = kWindow;
        frame.background = kSkyBGR;
        frame.virtualRect = std::array<int32_t, 4>{0, 0, kWindow, kWindow};
        for (int n = 0; n < 10; ++n) {
            const Colour c = digitColour(n);
            digits.frames.push_back(
                game.addImage(8, 10, static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), 0));
        }
        digits.displayType = 1;
    }
    // The cast is to a reference, so an object that is not a counter throws std::bad_cast instead
    // of giving a null pointer.
    CCounter& counter(int n) { return dynamic_cast<CCounter&>(*h->object(n)); }

    GameWriter game;
    GameFrame frame;
    objw::CountersRecord digits;
};

TEST_F(CounterScreen, DigitsAndBarAreDrawnAndFollowTheValue) {
    // Digits end at their hot spot (40, 20); the bar starts at (0, 40).
    frame.place(game.addShownCounter("Digits", TYPE_COUNTER, digits, 12, 0, 99), 40, 20);
    objw::CountersRecord bar;
    bar.displayType = 3;
    bar.cx = 40;
    bar.cy = 6;
    bar.shape.fillType = 1;
    bar.shape.color1 = 0x0000FF;  // red
    frame.place(game.addShownCounter("Bar", TYPE_COUNTER, bar, 50, 0, 100), 0, 40);
    game.addFrame(frame);
    start(game);
    // With digits 8 wide ending at x 40, "12" puts the 1 on x 24 to 31 and the 2 on 32 to 39, so
    // 22 and 41 lie just outside. The bar shows 50 of 100 on 40 pixels, which is x 0 to 19.
    expectColour(27, 15, digitColour(1));
    expectColour(35, 15, digitColour(2));
    expectColour(22, 15, kSky);
    expectColour(41, 15, kSky);
    expectColour(10, 43, Colour{255, 0, 0});
    expectColour(25, 43, kSky);

    counter(0).cpt_Change(CValue(3));
    counter(1).cpt_Change(CValue(75));
    // The value 3 needs one digit, so the place of the old 1 must return to sky. The bar grows to
    // 75 * 40 / 100 = 30 pixels, covering x 25 but not 31.
    h->tick();
    expectColour(27, 15, kSky);
    expectColour(35, 15, digitColour(3));
    expectColour(25, 43, Colour{255, 0, 0});
    expectColour(31, 43, kSky);
}

TEST_F(CounterScreen, LivesImagesWrapIntoRows) {
    const int16_t life = game.addImage(10, 10, 255, 255, 0);
    objw::CountersRecord d;
    d.displayType = 4;
    d.player = 1;
    d.cx = 30;
    d.frames = {life};
    frame.place(game.addShownCounter("Lives", TYPE_LIVES, d), 0, 0);
    game.addFrame(frame);
    start(game);
    // Player 1's lives are entry 0. A box 30 wide holds three 10-pixel images, so 5 lives make a
    // row of three and a row of two, leaving the cell at (25, 15) and the third row empty.
    h->app.getLives()[0] = 5;
    h->tick();
    const Colour yellow{255, 255, 0};
    for (auto [x, y] : {std::pair{5, 5}, {15, 5}, {25, 5}, {5, 15}, {15, 15}})
        expectColour(x, y, yellow);
    expectColour(25, 15, kSky);
    expectColour(5, 25, kSky);
}

}  // namespace
