/*
 * Fits the run view into the screen rectangle and maps between the two. layoutSubviews() stores
 * the scale, origin, view size and pixel density; locationInRunView() and presentationRect() only
 * read them, so both answer for the last layout and need a new one after a size changes.
 */
#include "app/MainView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/CRunApp.h"
#include "base/Log.h"
#include "graphics/CRenderer.h"

namespace {

constexpr int VIEWMODE_STRETCH = 5;

// A coordinate of the drawable, rounded and inside the int range.
int32_t pixel(double v) {
    // Half the int range, so that the distance between two clamped edges still fits in an int.
    constexpr double high = std::numeric_limits<int32_t>::max() / 2;
    return static_cast<int32_t>(std::lround(std::clamp(v, -high, high)));
}

}  // namespace

void MainView::layoutSubviews() {
    if (!runApp) return;
    screenRect = runApp->screenRect;
    const IMainScreen* screen = runApp->mainScreen;
    pixelsPerPoint = screen && screen->scale() > 0 ? screen->scale() : 1.0;
    // The run view is the game's window: the renderer's picture takes its size.
    CRenderer* renderer = runApp->renderer;
    if (renderer && !renderer->setPictureLayout({runApp->gaCxWin, runApp->gaCyWin}, {}))
        LOG_ERROR("The game's picture cannot be made %dx%d", runApp->gaCxWin, runApp->gaCyWin);
    viewSize = runApp->runViewSize();
    const ScreenSize& view = viewSize;
    // Without this exit an empty view would divide by zero below. Scale 1 and origin 0 keep
    // locationInRunView() usable.
    if (view.width <= 0 || view.height <= 0 || screenRect.width <= 0 || screenRect.height <= 0) {
        viewScaleX = viewScaleY = 1.0f;
        originX = originY = 0;
        return;
    }
    double sx = screenRect.width / view.width, sy = screenRect.height / view.height;
    // The smaller factor keeps the whole view visible. A 400x400 view on an 800x600 screen has
    // factors 2 and 1.5, so it shows at 600x600 with originX 100 and originY 0; the screen point
    // (400, 300) then maps to (200, 200).
    if (runApp->viewMode != VIEWMODE_STRETCH) sx = sy = std::min(sx, sy);
    viewScaleX = static_cast<float>(sx);
    viewScaleY = static_cast<float>(sy);
    // Centred on the screen rectangle, which is the application's window size.
    originX = (screenRect.width - view.width * sx) / 2;
    originY = (screenRect.height - view.height * sy) / 2;
    // Comes last because presentationRect() reads the scale and origin set above.
    if (renderer &&
        !renderer->setPictureLayout({runApp->gaCxWin, runApp->gaCyWin}, presentationRect()))
        LOG_ERROR("The game's picture cannot be shown");
}

RunViewPoint MainView::locationInRunView(double x, double y) const {
    return {(x - originX) / viewScaleX, (y - originY) / viewScaleY};
}

CRect MainView::presentationRect() const {
    const double p = pixelsPerPoint;
    const int32_t left = pixel(originX * p), top = pixel(originY * p);
    const int32_t right = pixel((originX + viewSize.width * viewScaleX) * p);
    const int32_t bottom = pixel((originY + viewSize.height * viewScaleY) * p);
    return {left, top, right, bottom};
}
