#include <gtest/gtest.h>

#include "app/CRunApp.h"
#include "input/CJoystick.h"
#include "input/CJoystickAcc.h"
#include "input/CJoystickGamepad.h"
#include "platform/GameControllers.h"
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

// Knob offsets (the base is 40 x 40 at zoom 1.176: offsets clamped to 11, dead zone 8.5) and the
// bits they give. Axes cover 35 degrees either side, diagonals 10.
TEST(Joystick, AngleAndDeadZoneTable) {
    struct Case {
        int dx, dy, bits;
    };
    const Case cases[] = {
        {10, 0, 8},  {10, -6, 8}, {10, -8, 9}, {8, -10, 9}, {6, -10, 1}, {0, -10, 1},
        {-8, -8, 5}, {-10, 0, 4}, {-8, 8, 6},  {0, 10, 2},  {8, 8, 10},  {10, 6, 8},
        {5, 5, 0},   {8, 3, 8},   {8, 2, 0},   {0, 8, 0},   {-9, 0, 4},  {30, -30, 9},
    };
    OnScreen s;
    CJoystick joystick(&s.app, nullptr, s.images);
    joystick.reset(CJoystick::JOYSTICK);
    ASSERT_EQ(joystick.joyradsize, 34);
    for (const Case& c : cases) {
        joystick.joystickX = c.dx;
        joystick.joystickY = c.dy;
        joystick.setJoystickStateBasedOnXY();
        EXPECT_EQ(joystick.getJoystick(), c.bits) << c.dx << ", " << c.dy;
    }
}

// A touch that began on fire 1 and slid onto the stick holds both slots: its end frees both,
// and the fire bit with them.
TEST(Joystick, TouchSlidFromFireOntoStickReleasesBothOnEnd) {
    OnScreen s;
    CJoystick joystick(&s.app, nullptr, s.images);
    joystick.reset(CJoystick::JOYSTICK | CJoystick::FIRE1);
    const double cx = joystick.imagesX[0], cy = joystick.imagesY[0];
    const PlatformTouch onFire{5, double(joystick.imagesX[1]), double(joystick.imagesY[1])};
    ASSERT_TRUE(joystick.touchBegan(onFire));
    joystick.touchMoved({5, cx + 11, cy});
    EXPECT_EQ(joystick.getJoystick(), 16 | 8);
    joystick.touchEnded({5, cx + 11, cy});
    EXPECT_EQ(joystick.getJoystick(), 0);
    for (int64_t slot : joystick.touches) EXPECT_EQ(slot, -1);
    // The button answers a new touch normally.
    ASSERT_TRUE(joystick.touchBegan({6, onFire.x, onFire.y}));
    EXPECT_EQ(joystick.getJoystick(), 16);
}

// Past half the axis range, strictly; SDL's y axis grows downwards.
TEST(GameControllers, ThumbstickCountsPastHalfTheRange) {
    struct Case {
        int16_t x, y;
        uint8_t bits;
    };
    const Case cases[] = {
        {0, 0, 0},          {16384, 0, 0},       {16385, 0, 8},      {-16384, 0, 0},
        {-16385, 0, 4},     {0, -16385, 1},      {0, 16385, 2},      {32767, -32768, 9},
        {-32768, 32767, 6}, {-20000, -20000, 5}, {20000, 20000, 10}, {12000, -30000, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(thumbstickBits(c.x, c.y), c.bits) << c.x << ", " << c.y;
}

// SDL reads the push holding the device up (m/s²); the tilt source wants the acceleration in
// units of gravity: flat on a table, screen up, is z = -1, and a device tipped to its right
// reads x > 0, which is a right press.
TEST(GameControllers, AccelerometerInUnitsOfGravity) {
    const float flat[3] = {0.0f, 0.0f, 9.80665f};
    const AccelReading r = accelFromSensor(flat);
    EXPECT_NEAR(r.x, 0.0, 1e-6);
    EXPECT_NEAR(r.y, 0.0, 1e-6);
    EXPECT_NEAR(r.z, -1.0, 1e-6);
    const float tipped[3] = {-2.941995f, 1.96133f, 9.0f};
    const AccelReading t = accelFromSensor(tipped);
    EXPECT_NEAR(t.x, 0.3, 1e-6);
    EXPECT_NEAR(t.y, -0.2, 1e-6);
    FakeMotion motion(true);
    motion.reading = {t.x, t.y, t.z};
    CJoystickAcc acc(nullptr, &motion);
    EXPECT_EQ(acc.getJoystick(), 8 | 2);
}

// Without live devices or script lines nothing is connected and the tilt reads 0; the script's
// lines then take over.
TEST(GameControllers, ScriptStandsInForTheMachinesDevices) {
    ScriptedInputDevices devices;
    devices.attachLive(GameControllers::open());  // none on a test machine, or none at all
    devices.update();
    CJoystickAcc acc(nullptr, &devices);
    EXPECT_EQ(acc.getJoystick(), 0);
    devices.setAcceleration({-0.5, 0, 0});
    EXPECT_EQ(acc.getJoystick(), 4);
    devices.setJoystickBits(16);
    devices.update();
    CJoystickGamepad gamepad(nullptr, &devices);
    EXPECT_TRUE(gamepad.hasAnyGameControllerConnected());
    EXPECT_EQ(gamepad.getJoystick(), 16);
}

}  // namespace
