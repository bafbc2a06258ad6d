// Orientation settings, the window and screen sizes, and the fitting of the game's window to the
// screen by view mode, and the placing of controls over frame objects. The screen is the game's
// own window, which never rotates: its sides are taken as they are, whatever the orientation.

#include <algorithm>
#include <limits>

#include "app/CRunApp.h"
#include "app/MainView.h"
#include "graphics/CRenderer.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

// Interface orientations.
constexpr int PORTRAIT = 1, PORTRAIT_UPSIDE_DOWN = 2, LANDSCAPE_RIGHT = 3, LANDSCAPE_LEFT = 4;

// Orientation settings of the second header and the interface orientations each allows, as a
// mask of bits 1 << orientation.
struct OrientationSetting {
    int setting;
    int mask;
};
constexpr OrientationSetting orientationSettings[] = {
    {1, 1 << LANDSCAPE_LEFT},
    {2, 1 << LANDSCAPE_RIGHT},
    {3, 1 << PORTRAIT},
    {4, (1 << LANDSCAPE_LEFT) | (1 << LANDSCAPE_RIGHT)},
    {5, (1 << PORTRAIT) | (1 << PORTRAIT_UPSIDE_DOWN)},
};

// View modes.
constexpr int VIEWMODE_SCREEN = 1, VIEWMODE_ENLARGE = 3, VIEWMODE_REDUCE = 4;

// A window side as an integer: truncated, at least 1 and inside the int range.
int windowSide(double v) {
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, 1.0, high));
}

}  // namespace

int CRunApp::supportedOrientations() const {
    for (const OrientationSetting& s : orientationSettings)
        if (s.setting == orientation) return s.mask;
    return 1 << PORTRAIT;
}

bool CRunApp::supportsOrientation(int interfaceOrientation) const {
    if (interfaceOrientation < PORTRAIT || interfaceOrientation > LANDSCAPE_LEFT) return false;
    return (supportedOrientations() & (1 << interfaceOrientation)) != 0;
}

ScreenSize CRunApp::windowSize() const {
    return mainScreen ? mainScreen->boundsSize() : ScreenSize{};
}

ScreenSize CRunApp::screenSize() const {
    const ScreenSize points = windowSize();
    const double scale = mainScreen ? mainScreen->scale() : 1.0;
    return {points.width * scale, points.height * scale};
}

// The run view is the renderer's picture: the game's window, or the drawable itself when the
// renderer draws straight into it (ES 2). Without a renderer it is the game's window.
ScreenSize CRunApp::runViewSize() const {
    if (renderer) return {double(renderer->backingWidth), double(renderer->backingHeight)};
    return {double(gaCxWin), double(gaCyWin)};
}

void CRunApp::UpdateViewport() {
    const ScreenSize screen = screenSize();
    // Without a screen (or with an empty header window) there is no ratio to fit to.
    if (screen.width > 0 && screen.height > 0 && widthSetting > 0 && heightSetting > 0) {
        // Products before the division, so that an exact ratio gives an exact size.
        const bool screenIsWider = screen.width * heightSetting > widthSetting * screen.height;
        if (viewMode == VIEWMODE_REDUCE) {
            if (screenIsWider)
                gaCyWin = windowSide(widthSetting * screen.height / screen.width);
            else
                gaCxWin = windowSide(heightSetting * screen.width / screen.height);
        } else if (viewMode == VIEWMODE_ENLARGE) {
            if (screenIsWider)
                gaCxWin = windowSide(heightSetting * screen.width / screen.height);
            else
                gaCyWin = windowSide(widthSetting * screen.height / screen.width);
        } else if (viewMode == VIEWMODE_SCREEN) {
            gaCxWin = windowSide(screen.width);
            gaCyWin = windowSide(screen.height);
        }
    }
    const ScreenSize window = windowSize();
    screenRect = {0, 0, window.width, window.height};
    if (mainView) mainView->layoutSubviews();
}

bool CRunApp::frameIsOutsideVisibleArea(const ScreenRect& frame) const {
    if (!(frame.width > 0 && frame.height > 0)) return false;
    const ScreenSize view = runViewSize();
    const bool intersects = frame.x < view.width && frame.x + frame.width > 0 &&
                            frame.y < view.height && frame.y + frame.height > 0;
    return !intersects;
}

void CRunApp::positionUIElement(OverlayView* view, const CObject* object) const {
    if (!view || !object) return;
    const double sx = object->controlScaleX, sy = object->controlScaleY;
    double ox = parentX, oy = parentY;
    for (const CRunApp* app = parentApp; app && app->parentApp; app = app->parentApp) {
        ox += app->parentX;
        oy += app->parentY;
    }
    const CRun* run = getRun();
    const double x = ox + object->hoX - (run ? run->rhWindowX : 0);
    const double y = oy + object->hoY - (run ? run->rhWindowY : 0);
    const ScreenRect frame{x, y, sx * object->hoImgWidth, sy * object->hoImgHeight};
    if (frameIsOutsideVisibleArea(view->frame) && frameIsOutsideVisibleArea(frame)) return;
    view->frame = frame;
    // A zero scale would make the view infinitely large; it is then shown unscaled.
    view->transformScaleX = sx != 0 ? 1 / sx : 1;
    view->transformScaleY = sy != 0 ? 1 / sy : 1;
}

RunViewPoint CRunApp::adjustPoint(RunViewPoint point) const {
    for (const CRunApp* app = this; app; app = app->parentApp) {
        if (const CRun* run = app->getRun()) {
            point.x -= run->rhWindowX;
            point.y -= run->rhWindowY;
        }
    }
    return point;
}
