#include "platform/ButtonAlert.h"

#include <SDL.h>

#include "base/Log.h"

namespace {

size_t characters(std::string_view text) {
    size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// Appends one line of the text (no line break in it), its words placed greedily.
void wrapLine(std::string_view line, size_t columns, std::string& out) {
    size_t used = 0;    // characters on the output's current line
    bool first = true;  // no word placed on the current line yet
    while (true) {
        const size_t space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        const size_t length = characters(word);
        if (first) {
            used = length;
        } else if (used + 1 + length > columns) {
            out += '\n';
            used = length;
        } else {
            out += ' ';
            used += 1 + length;
        }
        out += word;
        first = false;
        if (space == std::string_view::npos) return;
        line.remove_prefix(space + 1);
    }
}

}  // namespace

std::string wrapText(std::string_view text, size_t columns) {
    std::string out;
    out.reserve(text.size());
    while (true) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        wrapLine(line, columns, out);
        if (end == std::string_view::npos) return out;
        out += '\n';
        text.remove_prefix(end + 1);
    }
}

ButtonAlert questionAlert(const std::string& appName, std::string_view question,
                          std::vector<std::string> buttons) {
    return {appName, wrapText(question, kAlertColumns), std::move(buttons)};
}

std::optional<int> showButtonAlert(const ButtonAlert& alert) {
    if (alert.buttons.empty()) return std::nullopt;
    std::vector<SDL_MessageBoxButtonData> data(alert.buttons.size());
    for (size_t i = 0; i < alert.buttons.size(); ++i) {
        SDL_MessageBoxButtonData& b = data[i];
        b.flags = 0;
        b.buttonid = static_cast<int>(i + 1);
        b.text = alert.buttons[i].c_str();
    }
    // A lone button is also what Return and Escape press.
    if (data.size() == 1)
        data[0].flags =
            SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = SDL_GL_GetCurrentWindow();
    box.title = alert.title.c_str();
    box.message = alert.message.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        LOG_ERROR("The question could not be shown: %s", SDL_GetError());
        return std::nullopt;
    }
    if (pressed < 1) return std::nullopt;
    return pressed;
}
