#pragma once
// The game-controller joystick source: the joystick bits of every connected controller that
// offers the extended gamepad profile, ORed.

#include <cstdint>
#include <span>

class CRunApp;

// One connected controller as the platform reads it. Directions are joystick bits (1 up,
// 2 down, 4 left, 8 right).
struct GameControllerState {
    bool extendedProfile = true;
    uint8_t dpad = 0;
    uint8_t leftThumbstick = 0;
    uint8_t rightThumbstick = 0;
    bool buttonA = false, buttonB = false;
    bool leftShoulder = false, rightShoulder = false;
};

// The platform's list of connected game controllers.
class IGameControllers {
  public:
    virtual ~IGameControllers() = default;
    virtual std::span<const GameControllerState> controllers() const = 0;
};

class CJoystickGamepad {
  public:
    // controllers may be null: no controller is ever connected.
    CJoystickGamepad(CRunApp* app, const IGameControllers* controllers)
        : app(app), source(controllers) {}

    // The bits the connected controllers produce now.
    int getJoystick() const;
    bool hasAnyGameControllerConnected() const;

    CRunApp* app;  // not owned

  private:
    const IGameControllers* source;  // not owned
};
