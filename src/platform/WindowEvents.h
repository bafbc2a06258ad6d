#pragma once
// The window system's events that the player's loop acts on, in our own terms.

#include <cstdint>
#include <functional>
#include <string>

struct WindowEvent {
    enum class Kind {
        Quit,
        FocusLost,
        FocusGained,
        Minimised,
        Restored,
        // The left mouse button (mouse events that the window system makes from fingers are
        // left out: the fingers come as themselves).
        MouseDown,
        MouseMoved,
        MouseUp,
        FingerDown,
        FingerMoved,
        FingerUp,
        // The window's drawable changed size (a resize, full screen, another display).
        Resized,
        // Text typed on the keyboard (UTF-8), the keys that edit it, the keys of the keyboard
        // controller and the window's own keys; a key held down repeats its KeyDown.
        TextInput,
        KeyDown,
        KeyUp,
    };
    // Letter keys are positions on the keyboard (as on a US layout), whatever its layout.
    enum class Key {
        Other,
        Backspace,
        Tab,
        Return,
        Escape,
        Up,
        Down,
        Left,
        Right,
        W,
        A,
        S,
        D,
        Z,
        X,
        Space,
        LeftCtrl,
        LeftShift,
        F11,
    };
    Kind kind = Kind::Quit;
    // Mouse: window points. Fingers: fractions of the window (0 to 1).
    double x = 0, y = 0;
    int clicks = 0;        // MouseDown: the window system's count of quick clicks
    int64_t finger = 0;    // fingers: the window system's identifier of the finger
    double seconds = 0;    // fingers: when the event happened
    std::string text{};    // TextInput
    Key key = Key::Other;  // KeyDown, KeyUp
    bool alt = false;      // KeyDown: an Alt key is held
    bool repeat = false;   // KeyDown: the key's repeat while held
};

// Waits up to waitSeconds (not at all when 0) for a first event, then hands it and every other
// pending event to handle, in order. Events the player does not act on are dropped.
void pollWindowEvents(double waitSeconds, const std::function<void(const WindowEvent&)>& handle);
