#pragma once
// The input devices of this machine as the game sees them: the game controllers and the
// accelerometer of the machine (when live devices are attached) and, in their place once the
// input script sends its lines, a scripted controller that appears with the first joystick
// bits and a tilt sensor whose reading the script sets; and after them the keyboard's
// controller while it is connected.

#include <memory>
#include <optional>
#include <vector>

#include "input/CJoystickAcc.h"
#include "input/CJoystickGamepad.h"
#include "platform/GameControllers.h"

class ScriptedInputDevices : public IGameControllers, public IMotionSource {
  public:
    ScriptedInputDevices();
    ~ScriptedInputDevices() override;

    // Direction bits become the d-pad, fire 1 button A and fire 2 button B.
    void setJoystickBits(int bits);
    void setAcceleration(const Acceleration& reading) {
        acceleration = reading;
        scriptedTilt = true;
    }
    // The machine's own devices, read while the script has sent no line of their kind.
    void attachLive(std::unique_ptr<GameControllers> devices) { live = std::move(devices); }
    // The machine's controllers, when attached (not owned by the caller).
    GameControllers* liveControllers() const { return live.get(); }
    // Follows the live controllers plugged or unplugged since the last call.
    void update();
    // The keyboard's controller: connected with these joystick bits, or not connected.
    void setKeyboard(std::optional<int> bits);

    std::span<const GameControllerState> controllers() const override { return pads; }
    bool isAccelerometerAvailable() const override { return true; }
    void startAccelerometerUpdates() override {}
    void stopAccelerometerUpdates() override {}
    Acceleration accelerometerData() const override;

  private:
    // The pads the game reads: the scripted or the live ones, then the keyboard's.
    void listPads();

    std::vector<GameControllerState> pads;
    GameControllerState scripted;
    std::vector<GameControllerState> livePads;
    std::optional<GameControllerState> keyboard;
    bool scriptedPad = false, scriptedTilt = false;
    Acceleration acceleration;
    std::unique_ptr<GameControllers> live;
};
