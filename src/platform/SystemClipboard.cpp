/*
 * Backs the clipboard interface with SDL's text clipboard, copying text both ways.
 */
#include "platform/SystemClipboard.h"

#include <SDL.h>

#include <string>

namespace {

class SdlClipboard : public IClipboard {
  public:
    std::string getText() override {
        if (!SDL_HasClipboardText()) return {};
        char* text = SDL_GetClipboardText();
        if (!text) return {};
        // SDL allocated the text, so it is copied before SDL_free gives it back.
        std::string copy(text);
        SDL_free(text);
        return copy;
    }
    void setText(std::string_view text) override {
        // A string_view need not end in a zero byte, which SDL_SetClipboardText relies on.
        const std::string terminated(text);
        SDL_SetClipboardText(terminated.c_str());
    }
};

}  // namespace

std::unique_ptr<IClipboard> openSystemClipboard() {
    return std::make_unique<SdlClipboard>();
}
