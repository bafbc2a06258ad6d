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
        default:
            return std::nullopt;
    }
}

WindowEvent finger(Kind kind, const SDL_TouchFingerEvent& e) {
    WindowEvent out{kind};
    out.x = e.x;
    out.y = e.y;
    out.finger = static_cast<int64_t>(e.fingerId);
    out.seconds = e.timestamp / 1000.0;
    return out;
}

// The keys that edit typed text.
std::optional<WindowEvent::Key> editingKey(SDL_Keycode key) {
    using Key = WindowEvent::Key;
    switch (key) {
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
            return Key::Escape;
        default:
            return std::nullopt;
    }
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
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return std::nullopt;
            WindowEvent out{event.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp};
            out.x = b.x;
            out.y = b.y;
            out.clicks = b.clicks;
            return out;
        }
        case SDL_MOUSEMOTION: {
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
            out.text = event.text.text;
            return out;
        }
        case SDL_KEYDOWN:
            if (const auto key = editingKey(event.key.keysym.sym)) {
                WindowEvent out{Kind::KeyDown};
                out.key = *key;
                return out;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

void pollWindowEvents(double waitSeconds, const std::function<void(const WindowEvent&)>& handle) {
    SDL_Event event;
    const int waitMs = waitSeconds > 0 ? static_cast<int>(std::ceil(waitSeconds * 1000)) : 0;
    bool got = waitMs > 0 ? SDL_WaitEventTimeout(&event, waitMs) != 0 : SDL_PollEvent(&event) != 0;
    while (got) {
        if (const auto ours = translate(event)) handle(*ours);
        got = SDL_PollEvent(&event) != 0;
    }
}
