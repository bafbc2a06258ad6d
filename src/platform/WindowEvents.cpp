/*
 * Empties SDL's event queue and turns the events that the player acts on into WindowEvents. The
 * poll loop gives each SDL event to translate, which chooses by type and leaves window, finger and
 * key events to helpers. An empty optional means the event is dropped and the handler is not
 * called. No state is kept between polls.
 */
#include "platform/WindowEvents.h"

#include <SDL.h>

#include <cmath>
#include <optional>

namespace {

using Kind = WindowEvent::Kind;

std::optional<Kind> windowKind(uint8_t event) {
    switch (event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return Kind::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return Kind::FocusGained;
        case SDL_WINDOWEVENT_MINIMIZED:
            return Kind::Minimised;
        case SDL_WINDOWEVENT_RESTORED:
            return Kind::Restored;
        // SDL sends SIZE_CHANGED for changes made by the program as well as by the user, and
        // follows it with RESIZED for the latter. Taking RESIZED too would report one change
        // twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            return Kind::Resized;
        default:
            return std::nullopt;
    }
}

WindowEvent finger(Kind kind, const SDL_TouchFingerEvent& e) {
    WindowEvent out{kind};
    out.x = e.x;
    out.y = e.y;
    out.finger = static_cast<int64_t>(e.fingerId);
    // SDL stamps events in milliseconds: 1500 becomes 1.5.
    out.seconds = e.timestamp / 1000.0;
    return out;
}

// The keys that edit typed text (by their meaning in the keyboard's layout), the window's keys,
// and the keyboard controller's keys (by their position).
WindowEvent::Key playerKey(const SDL_Keysym& key) {
    using Key = WindowEvent::Key;
    // The meaning in the layout is looked at first, and a match here ends the search; the
    // positions below are tried for the remaining keys.
    switch (key.sym) {
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_F11:
            return Key::F11;
        default:
            break;
    }
    struct Position {
        SDL_Scancode code;
        Key key;
    };
    // Scancodes name places, not letters: on a French keyboard the key that types Z sits where a
    // US one has W, and it gives Key::W here.
    static constexpr Position positions[] = {
        {SDL_SCANCODE_UP, Key::Up},
        {SDL_SCANCODE_DOWN, Key::Down},
        {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_RIGHT, Key::Right},
        {SDL_SCANCODE_W, Key::W},
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_S, Key::S},
        {SDL_SCANCODE_D, Key::D},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_X, Key::X},
        {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_LCTRL, Key::LeftCtrl},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift},
    };
    for (const Position& p : positions)
        if (p.code == key.scancode) return p.key;
    return Key::Other;
}

WindowEvent keyEvent(const SDL_KeyboardEvent& e) {
    WindowEvent out{e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp};
    out.key = playerKey(e.keysym);
    // KMOD_ALT covers the left and the right Alt key.
    out.alt = (e.keysym.mod & KMOD_ALT) != 0;
    out.repeat = e.repeat != 0;
    return out;
}

// Our event for the SDL event, when the player acts on it.
std::optional<WindowEvent> translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return WindowEvent{Kind::Quit};
        case SDL_WINDOWEVENT:
            if (const auto kind = windowKind(event.window.event)) return WindowEvent{*kind};
            return std::nullopt;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            // SDL also makes mouse events from touches and marks them with this id. Passing them
            // on would report one touch twice, as a finger and as a click.
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return std::nullopt;
            WindowEvent out{event.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp};
            out.x = b.x;
            out.y = b.y;
            out.clicks = b.clicks;
            return out;
        }
        case SDL_MOUSEMOTION: {
            // Left out for the same reason as the clicks made from touches. Real motion is passed
            // on whether or not a button is held.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            WindowEvent out{Kind::MouseMoved};
            out.x = event.motion.x;
            out.y = event.motion.y;
            return out;
        }
        case SDL_FINGERDOWN:
            return finger(Kind::FingerDown, event.tfinger);
        case SDL_FINGERMOTION:
            return finger(Kind::FingerMoved, event.tfinger);
        case SDL_FINGERUP:
            return finger(Kind::FingerUp, event.tfinger);
        case SDL_TEXTINPUT: {
            WindowEvent out{Kind::TextInput};
            // The text lies in a buffer inside the SDL event, which the next poll overwrites; the
            // assignment makes a copy of it.
            out.text = event.text.text;
            return out;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return keyEvent(event.key);
        default:
            return std::nullopt;
    }
}

}  // namespace

void pollWindowEvents(double waitSeconds, const std::function<void(const WindowEvent&)>& handle) {
    SDL_Event event;
    // Rounded up so that a short wait stays a wait: 0.0004 s gives 1 ms, where cutting off would
    // give 0 and no wait. 0.0166 s gives 17 ms.
    const int waitMs = waitSeconds > 0 ? static_cast<int>(std::ceil(waitSeconds * 1000)) : 0;
    bool got = waitMs > 0 ? SDL_WaitEventTimeout(&event, waitMs) != 0 : SDL_PollEvent(&event) != 0;
    while (got) {
        // The first event ends the wait even when it is one that gets dropped, so a call can
        // return early without having called handle.
        if (const auto ours = translate(event)) handle(*ours);
        got = SDL_PollEvent(&event) != 0;
    }
}
