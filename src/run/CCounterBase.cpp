// The display shared by counters, scores and lives: digit images, text, box and font.

#include "run/CCounterBase.h"

#include <algorithm>

#include "app/CDefCounters.h"
#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "graphics/CFont.h"
#include "graphics/CFontBank.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "graphics/CTextSurface.h"
#include "graphics/TextDrawing.h"
#include "run/CRun.h"

namespace {
// Entries of the digit images after the ten digits.
constexpr size_t MINUS_IMAGE = 10, PLUS_IMAGE = 11, POINT_IMAGE = 12, EXPONENT_IMAGE = 13;
}  // namespace

CCounterBase::CCounterBase() = default;
CCounterBase::~CCounterBase() = default;

// Both digitsZone and drawDigits look characters up here, so the measured box and the drawn digits
// come from the same images.
int16_t CCounterBase::digitImage(const std::vector<int16_t>& frames, char c) {
    size_t entry = 0;
    if (c >= '0' && c <= '9')
        entry = static_cast<size_t>(c - '0');
    else if (c == '-')
        entry = MINUS_IMAGE;
    else if (c == '+')
        entry = PLUS_IMAGE;
    else if (c == '.')
        entry = POINT_IMAGE;
    else if (c == 'e' || c == 'E')
        entry = EXPONENT_IMAGE;
    else
        return 0;
    // A list of only ten images still shows plain numbers: '7' gives frames[7], while '-' asks for
    // entry 10 and gets -1.
    return entry < frames.size() ? frames[entry] : int16_t{-1};
}

int16_t CCounterBase::displayType() const {
    return definition ? definition->odDisplayType : DISPLAY_NONE;
}

// The defaults are set before the early return, so an object without a display record keeps a 1 by
// 1 box, colour 0 and no font of its own. The definition points into oc's counter record, which
// must therefore outlive this object.
void CCounterBase::initDisplay(CObjectCommon* oc) {
    rsFont = -1;
    rsColor1 = 0;
    hoImgWidth = hoImgHeight = 1;
    rsBoxCx = rsBoxCy = 1;
    definition = oc ? oc->ocCounters.get() : nullptr;
    if (!definition) return;
    rsBoxCx = hoImgWidth = definition->odCx;
    rsBoxCy = hoImgHeight = definition->odCy;
    displayFlags = definition->odDisplayFlags;
    rsColor1 = definition->ocColor1;
    // Made after the box has been read, because the surface takes its size from it. Other display
    // types get no surface, and drawText then draws nothing.
    if (definition->odDisplayType == DISPLAY_TEXT)
        textSurface = std::make_unique<CTextSurface>(rsBoxCx, rsBoxCy);
}

void CCounterBase::modif() {
    if (ros) ros->modifRoutine();
}

void CCounterBase::display() {
    if (ros) ros->displayRoutine();
}

void CCounterBase::markChanged() {
    if (roc) roc->rcChanged = true;
}

// The flag is tested after the sprite part's step, so a change marked during that step is
// refreshed in the same call. It is cleared before modif, so a mark made during the refresh stays
// for the next call.
void CCounterBase::handleDisplay() {
    if (ros) ros->handle();
    if (roc && roc->rcChanged) {
        roc->rcChanged = false;
        modif();
    }
}

// The position and bank arguments are ignored: the drawing helpers here place everything by
// hoRect, and images come from bank().
void CCounterBase::spriteDraw(CRenderer* renderer, CSprite*, CImageBank*, int, int) {
    if (renderer) draw(renderer);
}

CImageBank* CCounterBase::bank() const {
    return hoAdRunHeader && hoAdRunHeader->rhApp ? hoAdRunHeader->rhApp->imageBank.get() : nullptr;
}

// A font set at run time wins over the record's font; with neither, the result is -1.
int16_t CCounterBase::fontHandle() const {
    return rsFont != -1 || !definition ? rsFont : definition->odFont;
}

CFont* CCounterBase::font() const {
    const CRunApp* app = hoAdRunHeader ? hoAdRunHeader->rhApp : nullptr;
    return app && app->fontBank ? app->fontBank->getFontFromHandle(fontHandle()) : nullptr;
}

std::optional<CFontInfo> CCounterBase::getFont() const {
    if (displayType() != DISPLAY_TEXT) return std::nullopt;
    const CFont* f = font();
    if (!f) return std::nullopt;
    return f->getFontInfo();
}

void CCounterBase::setFont(const CFontInfo& info, const CRect& rect) {
    if (displayType() != DISPLAY_TEXT) return;
    CRunApp* app = hoAdRunHeader ? hoAdRunHeader->rhApp : nullptr;
    // The new handle is no longer -1, so fontHandle stops falling back on the record's font.
    if (app && app->fontBank) rsFont = app->fontBank->addFont(info);
    if (!rect.isNull()) {
        rsBoxCx = hoImgWidth = rect.width();
        rsBoxCy = hoImgHeight = rect.height();
    }
    // Refreshes at once, and the mark makes the next handleDisplay refresh once more.
    modif();
    markChanged();
}

void CCounterBase::setFontColor(int32_t colour) {
    rsColor1 = colour;
    modif();
    markChanged();
}

// Widths add up and the tallest image sets the height: images of 8x12, 8x12 and 4x3 give a box of
// 20x12 with the hot spot at (20, 12). An empty string gives 0x0. The definition must be set,
// since its frames are read without a check.
void CCounterBase::digitsZone() {
    const CImageBank* images = bank();
    int32_t width = 0, height = 0;
    for (char c : cachedString) {
        const CImage* image =
            images ? images->getImageFromHandle(digitImage(definition->frames, c)) : nullptr;
        if (!image) continue;
        width += image->width;
        height = std::max(height, image->height);
    }
    hoImgWidth = width;
    hoImgHeight = height;
    hoImgXSpot = width;
    hoImgYSpot = height;
}

void CCounterBase::textZone(bool measure) {
    // The box is kept to 16 bits, as the sprite's rectangle is.
    hoImgWidth = static_cast<int16_t>(rsBoxCx);
    hoImgHeight = static_cast<int16_t>(rsBoxCy);
    hoImgXSpot = hoImgYSpot = 0;
    // The height of the last measure stays in ht between calls, so a change of text, font or box
    // affects the hot spot only when measure is true.
    if (measure) {
        const CRect rect = CRect::fromXYWH(hoX, hoY, rsBoxCx, rsBoxCy);
        ht = cachedString.empty() ? 0
                                  : textdrawing::drawText(nullptr, cachedString, TEXT_MEASURE_FLAGS,
                                                          rect, 0, font());
    }
    // A height of 0, as for an empty string, leaves the hot spot at the top-left corner.
    if (ht != 0) {
        hoImgXSpot = rsBoxCx;
        hoImgYSpot = rsBoxCy;
    }
}

void CCounterBase::pasteImage(CRenderer& renderer, int16_t image, int x, int y) {
    if (!hoAdRunHeader || !hoAdRunHeader->spriteGen) return;
    const int effect = ros ? ros->rsEffect : 0;
    const int effectParam = ros ? ros->rsEffectParam : 0;
    const int shader = ros ? ros->rsEffectShader : -1;
    hoAdRunHeader->spriteGen->pasteSpriteEffect(renderer, image, x, y, 0, effect, effectParam,
                                                shader);
}

// Places the images left to right, aligned at the top: widths 8, 8 and 4 go at offsets 0, 8 and 16
// from hoRect.left. A character without an image takes no room, just as in digitsZone, so the row
// keeps to the measured width.
void CCounterBase::drawDigits(CRenderer& renderer) {
    const CImageBank* images = bank();
    if (!images) return;
    int x = hoRect.left;
    for (char c : cachedString) {
        const int16_t handle = digitImage(definition->frames, c);
        const CImage* image = images->getImageFromHandle(handle);
        if (!image) continue;
        pasteImage(renderer, handle, x, hoRect.top);
        x += image->width;
    }
}

void CCounterBase::drawText(CRenderer& renderer) {
    if (!textSurface || hoRect.bottom == hoRect.top) return;
    // The surface takes 0x00RRGGBB; the object's colour is 0x00BBGGRR.
    const auto c = static_cast<uint32_t>(rsColor1);
    // Swaps the red and blue bytes and sets full alpha: 0x00112233 becomes 0xFF332211.
    const auto colour =
        static_cast<int32_t>(0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF));
    textSurface->setText(cachedString, TEXT_DRAW_FLAGS, colour, font());
    textSurface->draw(renderer, hoRect.left, hoRect.top, ros ? ros->rsEffect : 0,
                      ros ? ros->rsEffectParam : 0);
}
