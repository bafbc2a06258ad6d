// The window over the level: asked-for positions, scrolling with the first layer's
// coefficients, the activity area, showing and hiding a layer's objects, the screen update
// and the layers' ladders.

#include <algorithm>
#include <cmath>

#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "graphics/CRenderer.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {
// In both pairs the KEEP_MASK value is its partner with bit 0x10 added; the callers below choose
// between them.
constexpr int32_t REDRAW_FULL = 0x84, REDRAW_FULL_KEEP_MASK = 0x94;
constexpr int32_t REDRAW_CHANGED_LAYERS = 0x86;
constexpr int32_t REDRAW_SCROLL_REBUILD = 0x02, REDRAW_SCROLL_KEEP_MASK = 0x12;

// A scroll position clamped into the level: the window never passes the far edge nor 0.
int32_t clampToLevel(int32_t position, int32_t level, int32_t window) {
    // The sum is made in 64 bits so that a large position cannot wrap. With a level of 1000 and a
    // window of 640, position 500 gives 1000 < 1140 and becomes 360. A level smaller than the
    // window gives a negative difference, which the last line turns into 0.
    if (level < int64_t{window} + std::max(position, 0)) position = saturating::sub(level, window);
    return std::max(position, 0);
}

// Old and new positions at the coefficient; rounded (halves away from zero) or truncated.
int32_t scaled(int32_t value, double coef, bool round) {
    if (coef == 1.0) return value;
    // 5 at 0.5 is 2.5, which gives 3 rounded and 2 truncated.
    const double v = value * coef;
    return saturating::toInt32(round ? std::round(v) : std::trunc(v));
}
}  // namespace

// Asks for the window to be centred on a point; bit 1 of flags admits x and bit 2 admits y. Only
// the request is stored here: rhWindowX and rhWindowY stay as they are until screen_Update acts on
// it.
void CRun::setDisplay(int32_t x, int32_t y, int32_t layer, int32_t flags) {
    float cx = static_cast<float>(int64_t{x} - rh3WindowSx / 2);
    float cy = static_cast<float>(int64_t{y} - rh3WindowSy / 2);
    if (const CLayer* l = getLayer(layer)) {
        // On a layer that scrolls faster than the window, the distance still to travel is divided
        // by the coefficient. From window position 100, a target of 500 at coefficient 2 becomes
        // 300. Coefficients of 1 or less leave the target alone.
        if (l->xCoef > 1.0)
            cx = static_cast<float>((cx - rhWindowX) / l->xCoef) + static_cast<float>(rhWindowX);
        if (l->yCoef > 1.0)
            cy = static_cast<float>((cy - rhWindowY) / l->yCoef) + static_cast<float>(rhWindowY);
    }
    const int32_t px = clampToLevel(saturating::toInt32(cx), rhLevelSx, rh3WindowSx);
    const int32_t py = clampToLevel(saturating::toInt32(cy), rhLevelSy, rh3WindowSy);
    if ((flags & 1) && px != rhWindowX) {
        rh3DisplayX = px;
        rh3Scrolling |= SCROLL_MOVE;
    }
    if ((flags & 2) && py != rhWindowY) {
        rh3DisplayY = py;
        rh3Scrolling |= SCROLL_MOVE;
    }
    // The pending flag is tested, not this call's result, so a call that changes nothing still
    // counts while an earlier move waits.
    if (rh3Scrolling & SCROLL_MOVE) ++rhApp->nWindowUpdate;
}

// Carries out the pending request by precedence: a full redraw covers a move, and a move covers
// changed layers. Sprites are updated and drawn after the level, so what the redraw did to them
// shows in the same frame.
void CRun::screen_Update() {
    CRenderer* renderer = rhApp->renderer;
    if (renderer && rhFrame) renderer->clearToBackground(rhFrame->leBackground);
    if (rh3Scrolling != 0 && rhFrame) {
        if (rh3Scrolling & SCROLL_FULL) {
            if (rhFrame->leX != rh3DisplayX || rhFrame->leY != rh3DisplayY) updateScrollLevelPos();
            for (auto& layer : rhFrame->layers) layer->scrollToX(rhFrame->leX, rhFrame->leY);
            int32_t flags = REDRAW_FULL;
            if (!(rh3Scrolling & SCROLL_REBUILD_MASK) && (rhFrame->leFlags & 0x20))
                flags = REDRAW_FULL_KEEP_MASK;
            redrawLevel(flags);
            // Read after the redraw, so the next request starts from the window position then in
            // force.
            rh3DisplayX = rhWindowX;
            rh3DisplayY = rhWindowY;
        } else if (rh3Scrolling & SCROLL_MOVE) {
            if (rhFrame->leX != rh3DisplayX || rhFrame->leY != rh3DisplayY) scrollLevel();
        } else {
            redrawLevel(REDRAW_CHANGED_LAYERS);
        }
    }
    spriteGen->spriteClear();
    spriteGen->spriteUpdate();
    if (renderer) {
        spriteGen->spriteDraw(*renderer);
        draw_QuickDisplay(renderer);
    }
    // Cleared on every path, even without a frame, so no request lasts beyond one update.
    rh3Scrolling = 0;
}

void CRun::transitionDrawFrame() {
    // Makes screen_Update redraw even when nothing was pending; a waiting full redraw or move is
    // kept and still goes first.
    rh3Scrolling |= SCROLL_CHANGED_LAYERS;
    screen_Update();
}

// Needs a frame, which screen_Update checks before calling.
void CRun::scrollLevel() {
    const CLayer* first = getLayer(0);
    const double xCoef = first ? first->xCoef : 1.0;
    const double yCoef = first ? first->yCoef : 1.0;
    CRunFrame& frame = *rhFrame;
    // The last scroll position advances only when its scaled value changes, so small moves add up
    // instead of being lost. At coefficient 0.25, going from 0 to 1 still scales to 0 and keeps 0
    // as the start; reaching 2 gives 0.5, rounded to 1, and counts as one pixel.
    const int32_t oldX = scaled(frame.leLastScrlX, xCoef, true);
    const int32_t newX = scaled(rh3DisplayX, xCoef, true);
    const int64_t movedX = std::abs(int64_t{newX} - oldX);
    if (oldX != newX) frame.leLastScrlX = rh3DisplayX;
    // Vertical positions are truncated, so at 0.25 the first pixel comes at 4, not at 2.
    const int32_t oldY = scaled(frame.leLastScrlY, yCoef, false);
    const int32_t newY = scaled(rh3DisplayY, yCoef, false);
    const int64_t movedY = std::abs(int64_t{newY} - oldY);
    if (oldY != newY) frame.leLastScrlY = rh3DisplayY;
    frame.leX = rh3DisplayX;
    frame.leY = rh3DisplayY;
    spriteGen->activeSprite(nullptr, 1, CRect());
    for (size_t i = 0; i < frame.layers.size(); ++i) {
        CLayer& layer = *frame.layers[i];
        layer.scrollToX(frame.leX, frame.leY);
        if (layer.dwOptions & CLayer::FLOPT_TOSHOW) f_ShowAllObjects(static_cast<int32_t>(i), true);
        if (layer.dwOptions & CLayer::FLOPT_TOHIDE)
            f_ShowAllObjects(static_cast<int32_t>(i), false);
    }
    f_UpdateWindowPos(frame.leX, frame.leY);
    // What remains in view of the old picture is compared with a quarter of the edit window. With
    // both widths 640, a move of 480 leaves 160 and rebuilds, while 479 leaves 161 and does not.
    if (rh3WindowSx - movedX <= frame.leEditWinWidth / 4 ||
        rh3WindowSy - movedY <= frame.leEditWinHeight / 4) {
        redrawLevel(REDRAW_SCROLL_REBUILD);
        return;
    }
    if (movedX != 0) redrawLevel(REDRAW_SCROLL_KEEP_MASK);
    if (movedY != 0) redrawLevel(REDRAW_SCROLL_KEEP_MASK);
    // The position changed although the first layer's scaled one did not, so one redraw is still
    // made.
    if (movedX == 0 && movedY == 0 && !frame.layers.empty()) redrawLevel(REDRAW_SCROLL_KEEP_MASK);
}

// Same bookkeeping as scrollLevel but without drawing, as the full redraw follows in
// screen_Update.
void CRun::updateScrollLevelPos() {
    CRunFrame& frame = *rhFrame;
    const CLayer* first = getLayer(0);
    const double xCoef = first ? first->xCoef : 1.0;
    const double yCoef = first ? first->yCoef : 1.0;
    if (scaled(frame.leLastScrlX, xCoef, true) != scaled(rh3DisplayX, xCoef, true))
        frame.leLastScrlX = rh3DisplayX;
    if (scaled(frame.leLastScrlY, yCoef, false) != scaled(rh3DisplayY, yCoef, false))
        frame.leLastScrlY = rh3DisplayY;
    frame.leX = rh3DisplayX;
    frame.leY = rh3DisplayY;
}

void CRun::f_UpdateWindowPos(int32_t x, int32_t y) {
    bool moved = x != rhWindowX || y != rhWindowY;
    // A layer offset still to be applied counts as movement even when the window stays where it
    // is.
    if (!moved && rhFrame)
        for (const auto& layer : rhFrame->layers)
            if (layer->dx != 0 || layer->dy != 0) moved = true;
    rhWindowX = x;
    rhWindowY = y;
    spriteGen->setWindowPosition(x, y);
    setActiveArea(x, y);
    if (moved) rhObjectGrid.invalidate();
    // Positions are all shifted in this first pass, so the refresh in the second pass never meets
    // an object still waiting for its shift.
    for (auto& slot : rhObjectList) {
        CObject* ho = slot.get();
        if (!ho) continue;
        if (moved && (ho->hoOEFlags & CObject::OEFLAG_SCROLLINGINDEPENDANT)) {
            if (const CLayer* layer = getLayer(ho->hoLayer)) {
                ho->hoX = saturating::add(ho->hoX, layer->dx);
                ho->hoY = saturating::add(ho->hoY, layer->dy);
                ho->wake();
            }
        }
    }
    for (auto& slot : rhObjectList) {
        CObject* ho = slot.get();
        if (!ho || (ho->hoOEFlags & CObject::OEFLAG_BACKGROUND)) continue;
        if (moved)
            ho->modif();
        else
            ho->display();
    }
    // The offsets have been applied; left in place, they would shift the same objects again at the
    // next call.
    if (rhFrame)
        for (auto& layer : rhFrame->layers) layer->dx = layer->dy = 0;
}

void CRun::setActiveArea(int32_t x, int32_t y) {
    // Near a level edge the kill limit replaces the margin, so the active area reaches as far as
    // that limit there.
    rh3XMinimum = x < ACTIVE_MARGIN_X ? rh3XMinimumKill : x - ACTIVE_MARGIN_X;
    rh3YMinimum = y < ACTIVE_MARGIN_Y ? rh3YMinimumKill : y - ACTIVE_MARGIN_Y;
    rh3XMaximum = saturating::toInt32(int64_t{x} + rh3WindowSx + ACTIVE_MARGIN_X);
    if (rh3XMaximum > rhLevelSx) rh3XMaximum = rh3XMaximumKill;
    rh3YMaximum = saturating::toInt32(int64_t{y} + rh3WindowSy + ACTIVE_MARGIN_Y);
    if (rh3YMaximum > rhLevelSy) rh3YMaximum = rh3YMaximumKill;
}

// Layer -1 means every layer; objects without a sprite part are passed over.
void CRun::f_ShowAllObjects(int32_t layerIndex, bool show) {
    for (auto& slot : rhObjectList) {
        CObject* ho = slot.get();
        if (!ho || !ho->ros) continue;
        if (layerIndex != -1 && ho->hoLayer != layerIndex) continue;
        CRSpr& ros = *ho->ros;
        CSprite* sprite = ho->roc ? ho->roc->rcSprite : nullptr;
        if (sprite) spriteGen->activeSprite(sprite, 1, CRect());
        if (show) {
            CLayer* layer = getLayer(ho->hoLayer);
            // An object whose own visible flag is off stays hidden when its layer is shown.
            if ((ros.rsFlags & CRSpr::RSFLAG_VISIBLE) && layer) {
                // For the length of obShow the layer reads as visible with no show or hide
                // pending. Its real options are then put back, so the pending bits are still there
                // for the objects and code that follow.
                const uint32_t kept = layer->dwOptions;
                layer->dwOptions =
                    (kept & ~(CLayer::FLOPT_TOHIDE | CLayer::FLOPT_TOSHOW)) | CLayer::FLOPT_VISIBLE;
                ros.obShow();
                layer->dwOptions = kept;
            }
        } else {
            ros.obHide();
        }
        // Flashing ends whether the object was shown, hidden or left as it was.
        ros.rsFlash = 0;
    }
}
