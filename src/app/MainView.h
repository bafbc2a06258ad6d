#pragma once
// The window's root view: it fits the run view into the screen rectangle, scaled by the same
// factor both ways (or stretched unevenly in view mode 5) and centred, with black bars around
// it, and answers where a point of the screen falls in the run view.

#include "app/MainScreen.h"
#include "graphics/RenderTypes.h"

class CRunApp;
class IModalInputPresenter;

// A point in run-view coordinates.
struct RunViewPoint {
    double x = 0;
    double y = 0;
};

class MainView {
  public:
    explicit MainView(CRunApp* runApp) : runApp(runApp) {}

    // Takes the application's screen rectangle and lays the run view out in it; the renderer's
    // picture takes the game's window size and shows at presentationRect().
    void layoutSubviews();
    // The run-view coordinates of a point of the screen (points).
    RunViewPoint locationInRunView(double x, double y) const;
    // Where the run view shows, in pixels of the window's drawable (y down).
    CRect presentationRect() const;

    CRunApp* runApp;  // not owned
    // Presents text-input dialogs over the game; not owned, null when there is none.
    IModalInputPresenter* modalInputPresenter = nullptr;
    ScreenRect screenRect;
    float viewScaleX = 1.0f;
    float viewScaleY = 1.0f;
    // The run view's top-left corner on the screen.
    double originX = 0;
    double originY = 0;
    // Drawable pixels per point, and the run view's size, at the last layout.
    double pixelsPerPoint = 1;
    ScreenSize viewSize;
};
