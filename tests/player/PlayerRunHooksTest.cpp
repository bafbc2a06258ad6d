// The player's input reaches the frame runtime: joystick bits of the controllers, the
// application's on-screen and tilt joysticks, and its touch button.

#include <gtest/gtest.h>

#include "app/CRunApp.h"
#include "input/CJoystick.h"
#include "input/CJoystickAcc.h"
#include "input/CJoystickGamepad.h"
#include "player/PlayerRunHooks.h"
#include "player/ScriptedInputDevices.h"

namespace {

// Queries one hooks object before the application has a joystick or touch, then again after both
// joysticks exist and have input. The hooks are built first, so the later answers must come from
// the application's state at the time of the call.
TEST(PlayerRunHooks, AnswerTheApplicationsJoysticksAndTouchButton) {
    ScriptedInputDevices devices;
    CJoystickGamepad gamepad(nullptr, &devices);
    CRunApp app;
    app.gaCxWin = 480;
    app.gaCyWin = 320;
    app.joystickGamepad = &gamepad;
    app.motionSource = &devices;
    app.joystickImages.fire1U = {30, 30};
    PlayerRunHooks hooks(gamepad, app);
    // With no joystick created the answer is an empty optional, which is distinct from 0, a
    // joystick at rest.
    EXPECT_FALSE(hooks.onScreenJoystick().has_value());
    EXPECT_FALSE(hooks.tiltJoystick().has_value());
    EXPECT_FALSE(hooks.isMouseDown());

    app.createJoystick(true, CJoystick::FIRE1);
    app.createJoystickAcc(true);
    devices.setAcceleration({0.5, 0, 0});
    EXPECT_TRUE(app.joystick->touchBegan(
        {1, double(app.joystick->imagesX[1]), double(app.joystick->imagesY[1])}));
    app.mouseDown(true);
    // Only fire 1 is touched, so its bit, 16, stands alone with no direction bits.
    EXPECT_EQ(hooks.onScreenJoystick(), 16);
    // An x acceleration of 0.5 gives 8, the bit for right; y is 0 and adds none.
    EXPECT_EQ(hooks.tiltJoystick(), 8);
    EXPECT_TRUE(hooks.isMouseDown());
}

}  // namespace
