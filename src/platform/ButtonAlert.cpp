#include "platform/ButtonAlert.h"

#include <SDL.h>

#include "base/Log.h"

std::optional<int> showButtonAlert(const std::string& title,
                                   const std::vector<std::string>& buttons) {
    if (buttons.empty()) return std::nullopt;
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        SDL_MessageBoxButtonData& b = data[i];
        b.flags = 0;
        b.buttonid = static_cast<int>(i + 1);
        b.text = buttons[i].c_str();
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = SDL_GL_GetCurrentWindow();
    box.title = title.c_str();
    box.message = "";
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
