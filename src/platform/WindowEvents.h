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
        // Text typed on the keyboard (UTF-8), and the keys that edit it.
        TextInput,
        KeyDown,
    };
    enum class Key { Other, Backspace, Tab, Return, Escape };
    Kind kind = Kind::Quit;
    // Mouse: window points. Fingers: fractions of the window (0 to 1).
    double x = 0, y = 0;
    int clicks = 0;        // MouseDown: the window system's count of quick clicks
    int64_t finger = 0;    // fingers: the window system's identifier of the finger
    double seconds = 0;    // fingers: when the event happened
    std::string text{};    // TextInput
    Key key = Key::Other;  // KeyDown
};

// Waits up to waitSeconds (not at all when 0) for a first event, then hands it and every other
// pending event to handle, in order. Events the player does not act on are dropped.
void pollWindowEvents(double waitSeconds, const std::function<void(const WindowEvent&)>& handle);
