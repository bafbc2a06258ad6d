/*
 * Keeps a pointer to the one dialog showing and passes window events, script lines and clicks on
 * to it, each refused while none shows. A dialog comes in through present() and leaves through
 * dismiss(); both forget what was drawn of the one before. In a window drawOver() also records
 * where the buttons are, and click() relies on that.
 */
#include "player/ModalInputHost.h"

#include "base/Log.h"
#include "graphics/CRenderer.h"
#include "platform/WindowEvents.h"

ModalInputHost::ModalInputHost() = default;

ModalInputHost::~ModalInputHost() {
    if (shown) shown->presenterGone();
}

bool ModalInputHost::present(ModalInput& input) {
    // The same dialog may be presented again; it then starts with fresh drawing state.
    if (shown && shown != &input) {
        LOG_INFO("Text dialog \"%s\" not shown: another one shows", input.title().c_str());
        return false;
    }
    shown = &input;
    // Until this dialog is drawn, layout still holds the last one's buttons, and a click must not
    // be tested against them.
    drawnOnce = false;
    if (view) view->forget();
    return true;
}

void ModalInputHost::dismiss(ModalInput& input) {
    // A dialog that was refused may still be dismissed and must not take the other one off.
    if (shown != &input) return;
    shown = nullptr;
    drawnOnce = false;
    if (view) view->forget();
}

void ModalInputHost::drawOver(CRenderer& renderer) {
    if (!shown || !windowed) return;
    if (!view) view = std::make_unique<ModalInputView>();
    view->draw(renderer, *shown);
    const Vec2f picture = renderer.currentTarget.pictureSize;
    layout = layOutModalInput(*shown, picture.x, picture.y);
    drawnOnce = true;
}

bool ModalInputHost::click(double x, double y) {
    if (!shown || !windowed || !drawnOnce) return false;
    const auto inside = [x, y](const ModalInputBox& b) {
        // The right and bottom edges are outside: x 10 and width 20 take in 10 up to, not
        // including, 30.
        return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
    };
    if (inside(layout.ok)) return shown->press(ModalInputAction::Ok);
    if (inside(layout.cancel)) return shown->press(ModalInputAction::Cancel);
    return false;
}

bool ModalInputHost::scriptText(std::string_view text) {
    return shown && shown->fillNextField(text);
}

bool ModalInputHost::scriptAnswer(int button) {
    return shown && shown->pressButton(button);
}

bool ModalInputHost::handleWindowEvent(const WindowEvent& event) {
    if (!shown || !windowed) return false;
    using Kind = WindowEvent::Kind;
    using Key = WindowEvent::Key;
    if (event.kind == Kind::TextInput) {
        shown->typeText(event.text);
        return true;
    }
    if (event.kind != Kind::KeyDown) return false;
    const bool multiLine = shown->fields()[shown->focusedField()].multiLine;
    switch (event.key) {
        case Key::Backspace:
            shown->deleteBackward();
            break;
        case Key::Tab:
            shown->focusNextField();
            break;
        case Key::Return:
            if (multiLine)
                shown->typeText("\n");
            else
                shown->press(ModalInputAction::Ok);
            break;
        case Key::Escape:
            shown->press(ModalInputAction::Cancel);
            break;
        default:  // every other key is the dialog's too: it does nothing with it
            break;
    }
    return true;
}
