/*
 * Turns a dialog's state into pixels in two layers: plain rectangles filled on each draw, and one
 * text surface laid over them. A draw works out the layout from the picture's size, redoes the
 * text surface if the dialog or its revision differs from the one remembered, then dims the
 * picture and paints panel, boxes, lines and text in that order. The remembered dialog is a bare
 * address, so forget() has to be called when a dialog goes: a new one could get the same address
 * with an equal revision and show the old text.
 */
#include "input/ModalInputView.h"

#include <algorithm>
#include <string>

#include "graphics/CFont.h"
#include "graphics/CFontInfo.h"
#include "graphics/CRenderer.h"
#include "graphics/CTextSurface.h"
#include "graphics/TextDrawing.h"
#include "input/ModalInput.h"

namespace {

constexpr int kPanelWidth = 300, kPad = 12, kRow = 24, kFieldRow = 30, kButtonRow = 36;
// These three have equal bytes, so they look the same read as RRGGBB or as the bgr that fill
// takes; a tinted colour would depend on the byte order.
constexpr int32_t kPanelColour = 0x00F2F2F2, kFieldColour = 0x00FFFFFF, kFrameColour = 0x00B0B0B0;
constexpr int32_t kTextColour = 0x00202020, kPlaceholderColour = 0x00A0A0A0;
constexpr int32_t kButtonColour = 0x00007AFF;  // text colours are 0x00RRGGBB
constexpr int kDimTransparency = 70;           // of 128: the game shows through at 55%

void fill(CRenderer& renderer, const ModalInputBox& box, int32_t bgr) {
    GradientColor colours(bgr);
    renderer.renderGradient(colours, box.x, box.y, box.w, box.h, 0, 0);
}

// A box's place inside the panel, for drawing into the panel's text surface.
CRect inPanel(const ModalInputBox& box, const ModalInputBox& panel) {
    // Keeps text 4 points clear of the box's left and right edges: a box at x 182, 276 wide, in a
    // panel at 170 spans 16 to 284.
    return CRect(box.x - panel.x + 4, box.y - panel.y, box.x - panel.x + box.w - 4,
                 box.y - panel.y + box.h);
}

}  // namespace

ModalInputLayout layOutModalInput(const ModalInput& input, float pictureWidth,
                                  float pictureHeight) {
    ModalInputLayout l;
    const auto& fields = input.fields();
    const bool multiLine = !fields.empty() && fields[0].multiLine;
    const int fieldsHeight =
        multiLine ? ModalInput::kMultiLineHeight : kFieldRow * static_cast<int>(fields.size());
    const int width = multiLine ? ModalInput::kMultiLineWidth + 2 * kPad : kPanelWidth;
    // One single-line input gives 12 + 48 + 30 + 12 + 36 = 138; in a 640 by 480 picture that panel
    // starts at (170, 171).
    const int height = kPad + 2 * kRow + fieldsHeight + kPad + kButtonRow;
    l.panel = {static_cast<int>(pictureWidth) / 2 - width / 2,
               static_cast<int>(pictureHeight) / 2 - height / 2, width, height};
    int y = l.panel.y + kPad;
    l.title = {l.panel.x + kPad, y, width - 2 * kPad, kRow};
    y += kRow;
    l.message = {l.panel.x + kPad, y, width - 2 * kPad, kRow};
    y += kRow;
    // ModalInputLayout holds two input boxes, hence the limit of 2 here and in the loops of
    // rasterise and draw.
    for (size_t i = 0; i < std::min<size_t>(fields.size(), 2); ++i) {
        // A single-line input is 26 high in its row of 30, leaving a gap of 4 before the next.
        const int h = multiLine ? ModalInput::kMultiLineHeight : kFieldRow - 4;
        l.fields[i] = {l.panel.x + kPad, y, width - 2 * kPad, h};
        y += multiLine ? h : kFieldRow;
    }
    y += kPad;
    // OK first, then cancel, side by side along the bottom.
    l.ok = {l.panel.x, y, width / 2, kButtonRow};
    // Takes what the halving left over, so the two buttons fill the panel's width even if it is
    // odd.
    l.cancel = {l.panel.x + width / 2, y, width - width / 2, kButtonRow};
    return l;
}

ModalInputView::ModalInputView() {
    CFontInfo info;
    info.lfHeight = 14;
    info.lfFaceName = "DejaVu Sans";
    font = CFont::createFromFontInfo(info);
}

// Defined here because the header only forward-declares CFont and CTextSurface, and unique_ptr
// needs the complete types to delete them.
ModalInputView::~ModalInputView() = default;

void ModalInputView::rasterise(const ModalInput& input, const ModalInputLayout& l) {
    if (!surface || surface->getWidth() != l.panel.w || surface->getHeight() != l.panel.h)
        surface = std::make_unique<CTextSurface>(l.panel.w, l.panel.h);
    // The surface is reused while the panel keeps its size, so the previous text must be wiped
    // first.
    surface->manualClear(kPanelColour);
    using namespace textdrawing;
    const int16_t centred = kCentre | kVCentre | kSingleLine;
    surface->manualDrawText(input.title(), centred, inPanel(l.title, l.panel), kTextColour,
                            font.get());
    surface->manualDrawText(input.message(), centred, inPanel(l.message, l.panel), kTextColour,
                            font.get());
    const auto& fields = input.fields();
    for (size_t i = 0; i < std::min<size_t>(fields.size(), 2); ++i) {
        const ModalInputField& field = fields[i];
        std::string shown = input.displayText(i);
        // The caret is added after displayText has masked a secure input, so it stays visible as
        // itself.
        if (i == input.focusedField()) shown += "|";
        // A focused empty input shows its caret instead of the placeholder.
        const bool placeholder = field.text.empty() && i != input.focusedField();
        int16_t flags = field.multiLine ? 0 : kVCentre | kSingleLine;
        if (field.alignment == ModalInputField::Alignment::Right) flags |= kRight;
        surface->manualDrawText(placeholder ? field.placeholder : shown, flags,
                                inPanel(l.fields[i], l.panel),
                                placeholder ? kPlaceholderColour : kTextColour, font.get());
    }
    surface->manualDrawText(input.okButtonTitle(), centred, inPanel(l.ok, l.panel), kButtonColour,
                            font.get());
    surface->manualDrawText(input.cancelButtonTitle(), centred, inPanel(l.cancel, l.panel),
                            kButtonColour, font.get());
    surface->manualUploadTexture();
}

void ModalInputView::draw(CRenderer& renderer, const ModalInput& input) {
    const Vec2f picture = renderer.currentTarget.pictureSize;
    const ModalInputLayout l = layOutModalInput(input, picture.x, picture.y);
    // The picture's size is not part of this test: text is placed relative to the panel, whose
    // size depends only on the inputs, so a resize just moves the finished surface. The first draw
    // always rasterises, as drawn starts null, and that creates the surface used below.
    if (drawn != &input || drawnRevision != input.revision()) {
        rasterise(input, l);
        drawn = &input;
        drawnRevision = input.revision();
    }
    // Black at the dimming's opacity: a semi-transparent ink takes 128ths of transparency.
    GradientColor dim(0);
    renderer.renderGradient(dim, 0, 0, static_cast<int>(picture.x), static_cast<int>(picture.y), 0,
                            kDimTransparency);
    fill(renderer, l.panel, kPanelColour);
    for (size_t i = 0; i < std::min<size_t>(input.fields().size(), 2); ++i) {
        const ModalInputBox& f = l.fields[i];
        // A box one point larger on each side, painted first, leaves a one-point frame once the
        // input's own fill covers its middle.
        fill(renderer, {f.x - 1, f.y - 1, f.w + 2, f.h + 2}, kFrameColour);
        fill(renderer, f, kFieldColour);
    }
    fill(renderer, {l.panel.x, l.ok.y - 1, l.panel.w, 1}, kFrameColour);
    fill(renderer, {l.cancel.x, l.cancel.y, 1, l.cancel.h}, kFrameColour);
    surface->draw(renderer, l.panel.x, l.panel.y, 0, 0);
}
