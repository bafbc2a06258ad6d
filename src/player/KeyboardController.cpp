/*
 * Several keys can share one joystick bit, so what is remembered is the keys held, and the bits
 * are gathered from them each time they are asked for.
 */
#include "player/KeyboardController.h"

namespace {

using Key = WindowEvent::Key;

constexpr int UP = 1, DOWN = 2, LEFT = 4, RIGHT = 8, FIRE1 = 16, FIRE2 = 32;

struct KeyBit {
    Key key;
    int bit;
};
constexpr KeyBit keyBits[] = {
    {Key::Up, UP},           {Key::W, UP},        {Key::Down, DOWN},      {Key::S, DOWN},
    {Key::Left, LEFT},       {Key::A, LEFT},      {Key::Right, RIGHT},    {Key::D, RIGHT},
    {Key::Z, FIRE1},         {Key::Space, FIRE1}, {Key::LeftCtrl, FIRE1}, {Key::X, FIRE2},
    {Key::LeftShift, FIRE2},
};

static_assert(static_cast<unsigned>(Key::F11) < 32,
              "every key has a bit of KeyboardController::held");

uint32_t heldMask(Key key) {
    return uint32_t{1} << static_cast<unsigned>(key);
}

}  // namespace

int keyboardJoystickBit(Key key) {
    for (const KeyBit& k : keyBits)
        if (k.key == key) return k.bit;
    return 0;
}

bool KeyboardController::press(Key key, bool down) {
    if (keyboardJoystickBit(key) == 0) return false;
    if (down)
        held |= heldMask(key);
    else
        held &= ~heldMask(key);
    return true;
}

int KeyboardController::bits() const {
    int bits = 0;
    // With W and Up both down, letting go of W leaves Up to give bit 1, so the direction holds
    // until the last of its keys is up.
    for (const KeyBit& k : keyBits)
        if (held & heldMask(k.key)) bits |= k.bit;
    return bits;
}
