#include "app/MainView.h"

#include <algorithm>

#include "app/CRunApp.h"

namespace {
constexpr int VIEWMODE_STRETCH = 5;
}

void MainView::layoutSubviews() {
    if (!runApp) return;
    screenRect = runApp->screenRect;
    const ScreenSize view = runApp->runViewSize();
    if (view.width <= 0 || view.height <= 0 || screenRect.width <= 0 || screenRect.height <= 0) {
        viewScaleX = viewScaleY = 1.0f;
        originX = originY = 0;
        return;
    }
    double sx = screenRect.width / view.width, sy = screenRect.height / view.height;
    if (runApp->viewMode != VIEWMODE_STRETCH) sx = sy = std::min(sx, sy);
    viewScaleX = static_cast<float>(sx);
    viewScaleY = static_cast<float>(sy);
    // Centred on the screen rectangle, which is the application's window size.
    originX = (screenRect.width - view.width * sx) / 2;
    originY = (screenRect.height - view.height * sy) / 2;
}

RunViewPoint MainView::locationInRunView(double x, double y) const {
    return {(x - originX) / viewScaleX, (y - originY) / viewScaleY};
}
