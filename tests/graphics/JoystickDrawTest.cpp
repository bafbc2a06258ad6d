// The on-screen joystick drawn with the player's own pictures: the base, the knob where the
// thumb put it and the fire buttons at their layout places, pressed or not; nothing at all
// while a game controller is connected.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "RenderFixture.h"
#include "app/CRunApp.h"
#include "input/CJoystick.h"
#include "input/CJoystickGamepad.h"
#include "input/JoystickImages.h"
#include "player/ScriptedInputDevices.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

constexpr Rgba kBackground{200, 100, 50, 255};
constexpr Rgba kBase{0x60, 0x60, 0x60, 255};
constexpr Rgba kKnob{0xE0, 0xE0, 0xE0, 255};
constexpr Rgba kFire1{0xC0, 0x30, 0x30, 255}, kFire1Pressed{0xFF, 0x80, 0x80, 255};
constexpr Rgba kFire2{0x30, 0xC0, 0x30, 255};
constexpr Rgba kArrow{0x80, 0x80, 0xC0, 255}, kArrowPressed{0x40, 0x40, 0xFF, 255};

class JoystickDraw : public RenderFixture {
  protected:
    void SetUp() override {
        open(false, kWidth, kHeight);
        app.gaCxWin = kWidth;
        app.gaCyWin = kHeight;
        auto images = loadJoystickImages(std::filesystem::path(PLAYER_SOURCE_RESOURCES));
        ASSERT_NE(images, nullptr);
        joystick = std::make_unique<CJoystick>(&app, &gamepad, std::move(images));
    }
    void TearDown() override { joystick.reset(); }
    void draw() {
        renderer->clearToBackground(kBackgroundBGR);
        joystick->draw(renderer.get());
    }
    int x(int control) const { return joystick->imagesX[static_cast<size_t>(control)]; }
    int y(int control) const { return joystick->imagesY[static_cast<size_t>(control)]; }

    CRunApp app;
    ScriptedInputDevices devices;
    CJoystickGamepad gamepad{&app, &devices};
    std::unique_ptr<CJoystick> joystick;
};

TEST_F(JoystickDraw, KnobFollowsTheThumbOverTheBase) {
    joystick->reset(CJoystick::JOYSTICK);
    // 320 x 240: zoom 0.882; the 64-pixel base centred 16 + 28 from the left, 16 + 28 from the
    // bottom.
    EXPECT_EQ(x(0), 44);
    EXPECT_EQ(y(0), 195);
    draw();
    expectPixel(x(0), y(0), kKnob);
    expectPixel(x(0) + 20, y(0), kBase);
    expectPixel(x(0) + 30, y(0), kBackground);
    expectPixel(x(0), y(0) - 20, kBase);

    ASSERT_TRUE(joystick->touchBegan({1, double(x(0)), double(y(0))}));
    joystick->touchMoved({1, x(0) + 14.0, double(y(0))});
    ASSERT_EQ(joystick->getJoystick(), 8);
    draw();
    // The knob sits half the radius (40 / 2) to the right.
    expectPixel(x(0) + 20, y(0), kKnob);
    expectPixel(x(0) - 8, y(0), kBase);
}

TEST_F(JoystickDraw, FireButtonsShowTheirPressedPicture) {
    joystick->reset(CJoystick::JOYSTICK | CJoystick::FIRE1 | CJoystick::FIRE2);
    EXPECT_EQ(x(1), 270);
    EXPECT_EQ(y(1), 204);
    EXPECT_EQ(x(2), 284);
    EXPECT_EQ(y(2), 155);
    draw();
    expectPixel(x(1), y(1), kFire1);
    expectPixel(x(2), y(2), kFire2);
    ASSERT_TRUE(joystick->touchBegan({3, double(x(1)), double(y(1))}));
    draw();
    expectPixel(x(1), y(1), kFire1Pressed);
    expectPixel(x(2), y(2), kFire2);
    joystick->touchEnded({3, double(x(1)), double(y(1))});
    draw();
    expectPixel(x(1), y(1), kFire1);
}

TEST_F(JoystickDraw, ArrowsAroundTheCentreLightUpWhenPressed) {
    joystick->reset(CJoystick::JOYSTICK | CJoystick::ARROWS);
    draw();
    // 24-pixel arrows scaled to 21: up above the centre, right of it, and so on (the points
    // lie where no other arrow's picture reaches).
    expectPixel(x(0), y(0) - 14, kArrow);
    expectPixel(x(0) + 14, y(0), kArrow);
    ASSERT_TRUE(joystick->touchBegan({1, x(0) + 12.0, double(y(0))}));
    ASSERT_EQ(joystick->getJoystick(), 8);
    draw();
    expectPixel(x(0) + 14, y(0), kArrowPressed);
    expectPixel(x(0), y(0) + 14, kArrow);
    expectPixel(x(0), y(0) - 14, kArrow);
}

TEST_F(JoystickDraw, NothingIsDrawnWithAScriptedController) {
    joystick->reset(CJoystick::JOYSTICK | CJoystick::FIRE1);
    devices.setJoystickBits(0);  // the script's controller is connected from its first line
    draw();
    expectPixel(x(0), y(0), kBackground);
    expectPixel(x(1), y(1), kBackground);
    EXPECT_FALSE(joystick->touchBegan({1, double(x(1)), double(y(1))}));
    EXPECT_EQ(joystick->getJoystick(), 0);
}

}  // namespace
