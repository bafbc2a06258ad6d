#include "player/ScriptedInputDevices.h"

void ScriptedInputDevices::setJoystickBits(int bits) {
    if (pads.empty()) pads.emplace_back();
    GameControllerState& pad = pads.front();
    pad.dpad = static_cast<uint8_t>(bits & 0x0F);
    pad.buttonA = (bits & 0x10) != 0;
    pad.buttonB = (bits & 0x20) != 0;
}
