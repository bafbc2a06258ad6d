#pragma once
// The input devices of this machine as the game sees them: a game controller that appears once
// scripted joystick bits arrive, and a tilt sensor whose reading the script sets.

#include <vector>

#include "input/CJoystickAcc.h"
#include "input/CJoystickGamepad.h"

class ScriptedInputDevices : public IGameControllers, public IMotionSource {
  public:
    // Direction bits become the d-pad, fire 1 button A and fire 2 button B.
    void setJoystickBits(int bits);
    void setAcceleration(const Acceleration& reading) { acceleration = reading; }

    std::span<const GameControllerState> controllers() const override { return pads; }
    bool isAccelerometerAvailable() const override { return true; }
    void startAccelerometerUpdates() override {}
    void stopAccelerometerUpdates() override {}
    Acceleration accelerometerData() const override { return acceleration; }

  private:
    std::vector<GameControllerState> pads;
    Acceleration acceleration;
};
