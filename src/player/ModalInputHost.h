#pragma once
// The player's presenter of text-input dialogs: it keeps the one dialog showing, hands it the
// script's `text` and `answer` lines, and in a window draws it over the game and gives it the
// keyboard's text. Headless, the dialog exists only for the script.

#include <memory>
#include <string_view>

#include "input/ModalInput.h"
#include "input/ModalInputView.h"

class CRenderer;
struct WindowEvent;

class ModalInputHost : public IModalInputPresenter {
  public:
    ModalInputHost();
    // A dialog still showing is told that its presenter is gone.
    ~ModalInputHost() override;
    ModalInputHost(const ModalInputHost&) = delete;
    ModalInputHost& operator=(const ModalInputHost&) = delete;

    bool present(ModalInput& input) override;
    void dismiss(ModalInput& input) override;
    // Draws the dialog showing over the game's picture, in a window only.
    void drawOver(CRenderer& renderer) override;

    // The dialog showing, null when none.
    ModalInput* showing() const { return shown; }
    // Draws the dialog and takes the keyboard (a window), or not (headless).
    void setWindowed(bool on) { windowed = on; }

    // A script's `text` line: fills the next input of the dialog showing; false (logged by the
    // caller) when no dialog shows or every input is filled.
    bool scriptText(std::string_view text);
    // A script's `answer` line: presses OK (1) or cancel (2); false when no dialog shows or the
    // button is not one of those.
    bool scriptAnswer(int button);
    // The keyboard while a dialog shows in a window: typed text goes to the focused input, Tab
    // moves on, Return presses OK (a new line in a multi-line input), Escape cancels, and every
    // other key press is the dialog's too (it does nothing). False when the event is not for
    // the dialog.
    bool handleWindowEvent(const WindowEvent& event);
    // A click at a point of the run view while a dialog shows in a window: presses the button
    // there. False when no dialog shows there.
    bool click(double x, double y);

  private:
    ModalInput* shown = nullptr;  // not owned; it takes itself off when it goes
    std::unique_ptr<ModalInputView> view;
    ModalInputLayout layout;  // where the dialog was drawn last
    bool drawnOnce = false;
    bool windowed = false;
};
