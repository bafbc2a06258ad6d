#pragma once
// The keyboard as one more game controller: the arrow keys and W A S D are its directions, Z,
// Space and Left Ctrl its fire 1, X and Left Shift its fire 2. It only makes joystick bits; the
// game's own key conditions never see these keys.

#include <cstdint>

#include "platform/WindowEvents.h"

// The joystick bit of a controller key (1 up, 2 down, 4 left, 8 right, 16 fire 1, 32 fire 2);
// 0 for any other key.
int keyboardJoystickBit(WindowEvent::Key key);

class KeyboardController {
  public:
    // A key went down or up; false when it is not one of the controller's keys.
    bool press(WindowEvent::Key key, bool down);
    // Every key up (the window lost the keyboard, or a dialog took it).
    void releaseAll() { held = 0; }
    // The joystick bits of the keys held.
    int bits() const;

  private:
    uint32_t held = 0;  // one bit per WindowEvent::Key
};
