/*
 * Rebuilds the list of pads the game reads whenever a source reports: scripted bits, the live
 * controllers or the keyboard. Once scripted bits arrive they replace the live pads for good,
 * while the keyboard's pad stays last in either case.
 */
#include "player/ScriptedInputDevices.h"

namespace {

// Direction bits become the d-pad, fire 1 button A and fire 2 button B.
GameControllerState padWithBits(int bits) {
    GameControllerState pad;
    pad.dpad = static_cast<uint8_t>(bits & 0x0F);
    pad.buttonA = (bits & 0x10) != 0;
    pad.buttonB = (bits & 0x20) != 0;
    return pad;
}

}  // namespace

ScriptedInputDevices::ScriptedInputDevices() = default;
ScriptedInputDevices::~ScriptedInputDevices() = default;

void ScriptedInputDevices::setJoystickBits(int bits) {
    scriptedPad = true;
    scripted = padWithBits(bits);
    listPads();
}

void ScriptedInputDevices::setKeyboard(std::optional<int> bits) {
    keyboard.reset();
    if (bits) keyboard = padWithBits(*bits);
    listPads();
}

void ScriptedInputDevices::update() {
    // After the first scripted bits the live controllers are no longer polled, since listPads
    // would not use their readings.
    if (!live || scriptedPad) return;
    live->update();
    const std::span<const ControllerReading> readings = live->controllers();
    livePads.resize(readings.size());
    for (size_t i = 0; i < readings.size(); ++i) {
        const ControllerReading& r = readings[i];
        livePads[i] = {true,      r.dpad,    r.leftThumbstick, r.rightThumbstick,
                       r.buttonA, r.buttonB, r.leftShoulder,   r.rightShoulder};
    }
    listPads();
}

void ScriptedInputDevices::listPads() {
    if (scriptedPad)
        pads.assign(1, scripted);
    else
        pads.assign(livePads.begin(), livePads.end());
    if (keyboard) pads.push_back(*keyboard);
}

Acceleration ScriptedInputDevices::accelerometerData() const {
    // Tests the tilt alone, so scripted joystick bits leave the live sensor in use; without live
    // devices the stored reading is returned.
    if (scriptedTilt || !live) return acceleration;
    const AccelReading r = live->accelerometer();
    return {r.x, r.y, r.z};
}
