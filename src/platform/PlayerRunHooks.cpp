/*
 * Reads the gamepad's joystick on each call; the gamepad must outlive this object.
 */
#include "platform/PlayerRunHooks.h"

#include "input/CJoystickGamepad.h"

std::optional<int> PlayerRunHooks::gamepadJoystick() const {
    return gamepad->getJoystick();
}
