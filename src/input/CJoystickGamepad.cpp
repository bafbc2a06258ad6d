/*
 * Merges the state of the connected controllers into one joystick word, asking the source afresh
 * at each call.
 */
#include "input/CJoystickGamepad.h"

int CJoystickGamepad::getJoystick() const {
    if (!source) return 0;
    int bits = 0;
    for (const GameControllerState& c : source->controllers()) {
        if (!c.extendedProfile) continue;
        // The mask keeps higher bits from passing as fire buttons.
        bits |= (c.dpad | c.leftThumbstick | c.rightThumbstick) & 0x0F;
        if (c.buttonA || c.rightShoulder) bits |= 0x10;
        if (c.buttonB || c.leftShoulder) bits |= 0x20;
    }
    return bits;
}

bool CJoystickGamepad::hasAnyGameControllerConnected() const {
    return source && !source->controllers().empty();
}
