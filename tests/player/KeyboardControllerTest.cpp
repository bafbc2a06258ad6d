// The keyboard as a game controller: its keys' joystick bits, and the controller it adds to the
// machine's while it is connected.

#include <gtest/gtest.h>

#include <vector>

#include "input/CJoystickGamepad.h"
#include "player/KeyboardController.h"
#include "player/ScriptedInputDevices.h"

namespace {

using Key = WindowEvent::Key;

TEST(KeyboardController, KeysHeldMakeTheirJoystickBits) {
    struct Press {
        Key key;
        bool down;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        int bits;
    };
    const Case cases[] = {
        {"arrow up", {{Key::Up, true}}, 1},
        {"W", {{Key::W, true}}, 1},
        {"arrow down", {{Key::Down, true}}, 2},
        {"S", {{Key::S, true}}, 2},
        {"arrow left", {{Key::Left, true}}, 4},
        {"A", {{Key::A, true}}, 4},
        {"arrow right", {{Key::Right, true}}, 8},
        {"D", {{Key::D, true}}, 8},
        {"Z", {{Key::Z, true}}, 16},
        {"Space", {{Key::Space, true}}, 16},
        {"Left Ctrl", {{Key::LeftCtrl, true}}, 16},
        {"X", {{Key::X, true}}, 32},
        {"Left Shift", {{Key::LeftShift, true}}, 32},
        {"up and right with fire 1", {{Key::W, true}, {Key::Right, true}, {Key::Space, true}}, 25},
        {"released", {{Key::Left, true}, {Key::Left, false}}, 0},
        // One of two keys of a direction released: the other still holds it.
        {"two keys of one direction", {{Key::A, true}, {Key::Left, true}, {Key::A, false}}, 4},
        {"fire 2 by both keys, one up",
         {{Key::X, true}, {Key::LeftShift, true}, {Key::X, false}},
         32},
        {"a key up that was never down", {{Key::D, false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardController keyboard;
        for (const Press& p : c.presses) EXPECT_TRUE(keyboard.press(p.key, p.down));
        EXPECT_EQ(keyboard.bits(), c.bits);
        keyboard.releaseAll();
        EXPECT_EQ(keyboard.bits(), 0);
    }
}

TEST(KeyboardController, OtherKeysAreNotTheControllers) {
    KeyboardController keyboard;
    for (Key key : {Key::Other, Key::Return, Key::Escape, Key::Tab, Key::Backspace, Key::F11}) {
        EXPECT_FALSE(keyboard.press(key, true));
        EXPECT_EQ(keyboardJoystickBit(key), 0);
    }
    EXPECT_EQ(keyboard.bits(), 0);
}

// Connected, the keyboard is one more controller: the on-screen joystick's test for a
// controller sees it, and its bits join the other controllers'.
TEST(KeyboardController, ConnectedKeyboardIsOneMoreController) {
    ScriptedInputDevices devices;
    CJoystickGamepad gamepad(nullptr, &devices);
    EXPECT_FALSE(gamepad.hasAnyGameControllerConnected());
    devices.setKeyboard(0);
    EXPECT_TRUE(gamepad.hasAnyGameControllerConnected());
    EXPECT_EQ(gamepad.getJoystick(), 0);
    devices.setKeyboard(8 | 16);
    EXPECT_EQ(gamepad.getJoystick(), 24);
    devices.setJoystickBits(1 | 32);  // a scripted controller beside it
    EXPECT_EQ(devices.controllers().size(), 2u);
    EXPECT_EQ(gamepad.getJoystick(), 1 | 8 | 16 | 32);
    devices.setKeyboard(std::nullopt);
    EXPECT_EQ(gamepad.getJoystick(), 1 | 32);
    EXPECT_EQ(devices.controllers().size(), 1u);
}

}  // namespace
