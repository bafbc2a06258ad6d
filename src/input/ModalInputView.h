#pragma once
// Draws a text-input dialog over the game's picture: the picture dimmed, a panel in its centre
// with the title, the message, the inputs (a secure one masked, the focused one with a caret,
// an empty one with its placeholder) and the OK and cancel buttons. Its text is rasterised again
// only when the dialog changes.

#include <cstdint>
#include <memory>

class CFont;
class CRenderer;
class CTextSurface;
class ModalInput;

// A rectangle of the picture, in points.
struct ModalInputBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where each part of a dialog goes in a picture of the given size.
struct ModalInputLayout {
    ModalInputBox panel, title, message;
    ModalInputBox fields[2];
    ModalInputBox ok, cancel;
};
ModalInputLayout layOutModalInput(const ModalInput& input, float pictureWidth, float pictureHeight);

class ModalInputView {
  public:
    ModalInputView();
    ~ModalInputView();
    ModalInputView(const ModalInputView&) = delete;
    ModalInputView& operator=(const ModalInputView&) = delete;

    void draw(CRenderer& renderer, const ModalInput& input);
    // The dialog drawn last is gone: the next one is rasterised afresh.
    void forget() { drawn = nullptr; }

  private:
    void rasterise(const ModalInput& input, const ModalInputLayout& layout);

    std::unique_ptr<CFont> font;
    std::unique_ptr<CTextSurface> surface;
    const ModalInput* drawn = nullptr;
    uint64_t drawnRevision = 0;
};
