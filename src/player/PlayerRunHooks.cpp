#include "player/PlayerRunHooks.h"

#include "app/CRunApp.h"
#include "input/CJoystick.h"
#include "input/CJoystickAcc.h"
#include "input/CJoystickGamepad.h"

std::optional<int> PlayerRunHooks::gamepadJoystick() const {
    return gamepad->getJoystick();
}

std::optional<int> PlayerRunHooks::onScreenJoystick() const {
    if (!app->joystick) return std::nullopt;
    return app->joystick->getJoystick();
}

std::optional<int> PlayerRunHooks::tiltJoystick() const {
    if (!app->joystickAcc) return std::nullopt;
    return app->joystickAcc->getJoystick();
}

bool PlayerRunHooks::isMouseDown() const {
    return app->bMouseDown;
}
