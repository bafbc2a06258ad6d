#pragma once
// The window's root view: it fits the run view into the screen rectangle, scaled by the same
// factor both ways (or stretched unevenly in view mode 5) and centred, and answers where a point
// of the screen falls in the run view.

#include "app/MainScreen.h"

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

    // Takes the application's screen rectangle and lays the run view out in it.
    void layoutSubviews();
    // The run-view coordinates of a point of the screen (points).
    RunViewPoint locationInRunView(double x, double y) const;

    CRunApp* runApp;  // not owned
    // Presents text-input dialogs over the game; not owned, null when there is none.
    IModalInputPresenter* modalInputPresenter = nullptr;
    ScreenRect screenRect;
    float viewScaleX = 1.0f;
    float viewScaleY = 1.0f;
    // The run view's top-left corner on the screen.
    double originX = 0;
    double originY = 0;
};
