#include <gtest/gtest.h>

#include "app/CRunApp.h"
#include "input/CJoystick.h"
#include "input/CJoystickAcc.h"
#include "input/CJoystickGamepad.h"
#include "player/ScriptedInputDevices.h"

namespace {

class FakeControllers : public IGameControllers {
  public:
    std::span<const GameControllerState> controllers() const override { return list; }
    std::vector<GameControllerState> list;
};

class FakeMotion : public IMotionSource {
  public:
    explicit FakeMotion(bool available) : available(available) {}
    bool isAccelerometerAvailable() const override { return available; }
    void startAccelerometerUpdates() override { running = true; }
    void stopAccelerometerUpdates() override { running = false; }
    Acceleration accelerometerData() const override { return reading; }
    bool available;
    bool running = false;
    Acceleration reading;
};

TEST(JoystickAcc, TiltGivesDirectionsPastStrictThresholds) {
    struct Case {
        double x, y;
        int bits;
    };
    const Case cases[] = {{0, 0, 0},      {0.3, -0.2, 10}, {0.1, -0.1, 0},
                          {-0.5, 0.2, 5}, {0.11, 0, 8},    {0, -0.101, 2}};
    FakeMotion motion(true);
    CJoystickAcc acc(nullptr, &motion);
    EXPECT_TRUE(motion.running);
    for (const Case& c : cases) {
        motion.reading = {c.x, c.y, -1};
        EXPECT_EQ(acc.getJoystick(), c.bits) << c.x << "," << c.y;
        EXPECT_EQ(acc.joystick, c.bits);
    }
}

TEST(JoystickAcc, WithoutSensorAlwaysZeroAndReleaseStopsUpdates) {
    FakeMotion none(false);
    none.reading = {1, 1, 0};
    EXPECT_EQ(CJoystickAcc(nullptr, &none).getJoystick(), 0);
    EXPECT_EQ(CJoystickAcc(nullptr, nullptr).getJoystick(), 0);
    FakeMotion motion(true);
    { CJoystickAcc acc(nullptr, &motion); }
    EXPECT_FALSE(motion.running);
}

TEST(JoystickGamepad, OrsTheExtendedControllers) {
    FakeControllers pads;
    CJoystickGamepad gamepad(nullptr, &pads);
    EXPECT_EQ(gamepad.getJoystick(), 0);
    EXPECT_FALSE(gamepad.hasAnyGameControllerConnected());
    GameControllerState a, b, basic;
    a.buttonA = true;
    a.dpad = 4;
    b.buttonB = true;
    b.rightThumbstick = 8;
    basic.extendedProfile = false;
    basic.rightShoulder = true;
    pads.list = {a, b, basic};
    EXPECT_EQ(gamepad.getJoystick(), 16 + 32 + 4 + 8);
    pads.list = {basic};
    EXPECT_EQ(gamepad.getJoystick(), 0);
    EXPECT_TRUE(gamepad.hasAnyGameControllerConnected());
}

TEST(JoystickGamepad, ScriptedBitsComeBackAsTheyWereGiven) {
    ScriptedInputDevices devices;
    CJoystickGamepad gamepad(nullptr, &devices);
    for (int bits : {0, 1, 2, 4, 8, 16, 32, 63, 41}) {
        devices.setJoystickBits(bits);
        EXPECT_EQ(gamepad.getJoystick(), bits);
    }
}

// A 480 x 320 game with a 40 x 40 base and 30 x 30 fire buttons.
struct OnScreen {
    OnScreen() {
        app.gaCxWin = 480;
        app.gaCyWin = 320;
        images.joyBack = {40, 40};
        images.fire1U = images.fire2U = {30, 30};
    }
    CRunApp app;
    JoystickImageSizes images;
    FakeControllers pads;
};

TEST(Joystick, FireButtonTouchSetsAndClearsItsBit) {
    OnScreen s;
    CJoystickGamepad gamepad(&s.app, &s.pads);
    CJoystick joystick(&s.app, &gamepad, s.images);
    EXPECT_NEAR(joystick.zoom, 1.176, 0.001);
    joystick.reset(CJoystick::JOYSTICK | CJoystick::FIRE1);
    const PlatformTouch fire{7, double(joystick.imagesX[1]), double(joystick.imagesY[1])};
    EXPECT_TRUE(joystick.touchBegan(fire));
    EXPECT_EQ(joystick.getJoystick(), 16);
    EXPECT_FALSE(joystick.touchBegan({8, 240, 20}));  // not on a control
    joystick.touchEnded(fire);
    EXPECT_EQ(joystick.getJoystick(), 0);

    s.pads.list.emplace_back();  // a controller connects: touches go to the game
    EXPECT_FALSE(joystick.touchBegan(fire));
}

TEST(Joystick, StickMovesSetDirectionsOutsideTheDeadZone) {
    OnScreen s;
    CJoystick joystick(&s.app, nullptr, s.images);
    joystick.reset(CJoystick::JOYSTICK);
    const double cx = joystick.imagesX[0], cy = joystick.imagesY[0];
    EXPECT_TRUE(joystick.touchBegan({1, cx, cy}));
    EXPECT_EQ(joystick.getJoystick(), 0);  // base and knob: no direction before a move
    joystick.touchMoved({1, cx + 11, cy});
    EXPECT_EQ(joystick.getJoystick(), 8);
    joystick.touchMoved({1, cx, cy - 11});
    EXPECT_EQ(joystick.getJoystick(), 1);
    joystick.touchMoved({1, cx + 2, cy});  // inside the dead zone
    EXPECT_EQ(joystick.getJoystick(), 0);
    joystick.touchEnded({1, cx, cy});
    EXPECT_EQ(joystick.joystickX, 0);
}

}  // namespace
