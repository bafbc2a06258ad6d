#include "player/ScriptedInputDevices.h"

ScriptedInputDevices::ScriptedInputDevices() = default;
ScriptedInputDevices::~ScriptedInputDevices() = default;

void ScriptedInputDevices::setJoystickBits(int bits) {
    if (!scriptedPad) pads.assign(1, GameControllerState{});
    scriptedPad = true;
    GameControllerState& pad = pads.front();
    pad.dpad = static_cast<uint8_t>(bits & 0x0F);
    pad.buttonA = (bits & 0x10) != 0;
    pad.buttonB = (bits & 0x20) != 0;
}

void ScriptedInputDevices::update() {
    if (!live || scriptedPad) return;
    live->update();
    const std::span<const ControllerReading> readings = live->controllers();
    pads.resize(readings.size());
    for (size_t i = 0; i < readings.size(); ++i) {
        const ControllerReading& r = readings[i];
        pads[i] = {true,      r.dpad,    r.leftThumbstick, r.rightThumbstick,
                   r.buttonA, r.buttonB, r.leftShoulder,   r.rightShoulder};
    }
}

Acceleration ScriptedInputDevices::accelerometerData() const {
    if (scriptedTilt || !live) return acceleration;
    const AccelReading r = live->accelerometer();
    return {r.x, r.y, r.z};
}
