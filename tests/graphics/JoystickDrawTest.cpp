// The on-screen joystick drawn with the player's own pictures: the base, the knob where the
// thumb put it and the fire buttons at their layout places, pressed or not; nothing at all
// while a game controller is connected.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "GLTestContext.h"
#include "app/CRunApp.h"
#include "graphics/CRenderer.h"
#include "input/CJoystick.h"
#include "input/CJoystickGamepad.h"
#include "input/JoystickImages.h"
#include "player/ScriptedInputDevices.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int32_t kBackgroundBGR = 0x204080;  // red 0x80, green 0x40, blue 0x20

struct Colour {
    int r, g, b;
};
constexpr Colour kBackground{0x80, 0x40, 0x20};
constexpr Colour kBase{0x60, 0x60, 0x60};
constexpr Colour kKnob{0xE0, 0xE0, 0xE0};
constexpr Colour kFire1{0xC0, 0x30, 0x30}, kFire1Pressed{0xFF, 0x80, 0x80};
constexpr Colour kFire2{0x30, 0xC0, 0x30};
constexpr Colour kArrow{0x80, 0x80, 0xC0}, kArrowPressed{0x40, 0x40, 0xFF};

class JoystickDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        gl = std::make_unique<GLTestContext>(kWidth, kHeight);
        ASSERT_TRUE(gl->ok()) << "no offscreen GL ES window (the log says why)";
        renderer = std::make_unique<CRenderer>(
            *gl, std::filesystem::path(PLAYER_SOURCE_RESOURCES) / "shaders");
        ASSERT_TRUE(renderer->isValid());
        app.gaCxWin = kWidth;
        app.gaCyWin = kHeight;
        auto images = loadJoystickImages(std::filesystem::path(PLAYER_SOURCE_RESOURCES));
        ASSERT_NE(images, nullptr);
        joystick = std::make_unique<CJoystick>(&app, &gamepad, std::move(images));
    }
    void TearDown() override {
        joystick.reset();
        renderer.reset();
        gl.reset();
    }
    void draw() {
        renderer->clearToBackground(kBackgroundBGR);
        joystick->draw(renderer.get());
    }
    void expectColour(int x, int y, Colour c) {
        const auto p = renderer->readPixels(x, y, 1, 1);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_TRUE(std::abs(p[0] - c.r) <= 2 && std::abs(p[1] - c.g) <= 2 &&
                    std::abs(p[2] - c.b) <= 2)
            << "at (" << x << ", " << y << "): got (" << int(p[0]) << ", " << int(p[1]) << ", "
            << int(p[2]) << "), expected (" << c.r << ", " << c.g << ", " << c.b << ")";
    }
    int x(int control) const { return joystick->imagesX[static_cast<size_t>(control)]; }
    int y(int control) const { return joystick->imagesY[static_cast<size_t>(control)]; }

    std::unique_ptr<GLTestContext> gl;
    std::unique_ptr<CRenderer> renderer;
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
    expectColour(x(0), y(0), kKnob);
    expectColour(x(0) + 20, y(0), kBase);
    expectColour(x(0) + 30, y(0), kBackground);
    expectColour(x(0), y(0) - 20, kBase);

    ASSERT_TRUE(joystick->touchBegan({1, double(x(0)), double(y(0))}));
    joystick->touchMoved({1, x(0) + 14.0, double(y(0))});
    ASSERT_EQ(joystick->getJoystick(), 8);
    draw();
    // The knob sits half the radius (40 / 2) to the right.
    expectColour(x(0) + 20, y(0), kKnob);
    expectColour(x(0) - 8, y(0), kBase);
}

TEST_F(JoystickDraw, FireButtonsShowTheirPressedPicture) {
    joystick->reset(CJoystick::JOYSTICK | CJoystick::FIRE1 | CJoystick::FIRE2);
    EXPECT_EQ(x(1), 270);
    EXPECT_EQ(y(1), 204);
    EXPECT_EQ(x(2), 284);
    EXPECT_EQ(y(2), 155);
    draw();
    expectColour(x(1), y(1), kFire1);
    expectColour(x(2), y(2), kFire2);
    ASSERT_TRUE(joystick->touchBegan({3, double(x(1)), double(y(1))}));
    draw();
    expectColour(x(1), y(1), kFire1Pressed);
    expectColour(x(2), y(2), kFire2);
    joystick->touchEnded({3, double(x(1)), double(y(1))});
    draw();
    expectColour(x(1), y(1), kFire1);
}

TEST_F(JoystickDraw, ArrowsAroundTheCentreLightUpWhenPressed) {
    joystick->reset(CJoystick::JOYSTICK | CJoystick::ARROWS);
    draw();
    // 24-pixel arrows scaled to 21: up above the centre, right of it, and so on (the points
    // lie where no other arrow's picture reaches).
    expectColour(x(0), y(0) - 14, kArrow);
    expectColour(x(0) + 14, y(0), kArrow);
    ASSERT_TRUE(joystick->touchBegan({1, x(0) + 12.0, double(y(0))}));
    ASSERT_EQ(joystick->getJoystick(), 8);
    draw();
    expectColour(x(0) + 14, y(0), kArrowPressed);
    expectColour(x(0), y(0) + 14, kArrow);
    expectColour(x(0), y(0) - 14, kArrow);
}

TEST_F(JoystickDraw, NothingIsDrawnWithAScriptedController) {
    joystick->reset(CJoystick::JOYSTICK | CJoystick::FIRE1);
    devices.setJoystickBits(0);  // the script's controller is connected from its first line
    draw();
    expectColour(x(0), y(0), kBackground);
    expectColour(x(1), y(1), kBackground);
    EXPECT_FALSE(joystick->touchBegan({1, double(x(1)), double(y(1))}));
    EXPECT_EQ(joystick->getJoystick(), 0);
}

}  // namespace
