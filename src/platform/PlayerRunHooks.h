#pragma once
// Connects the frame runtime to the player's input sources: the game controllers' joystick
// bits (scripted ones included) reach the player's input through here.

#include "run/CRunHooks.h"

class CJoystickGamepad;

class PlayerRunHooks : public CRunHooks {
  public:
    explicit PlayerRunHooks(const CJoystickGamepad& gamepad) : gamepad(&gamepad) {}

    std::optional<int> gamepadJoystick() const override;

  private:
    const CJoystickGamepad* gamepad;  // not owned
};
