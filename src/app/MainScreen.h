#pragma once
// The screen the game is shown on. On this platform it is the game's own window: its size in
// points, and how many pixels of its drawable make one point. The window never rotates.

// A size in points or pixels.
struct ScreenSize {
    double width = 0;
    double height = 0;
};

// A rectangle of the screen, in points.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The display the window is on: its mode's size in pixels and its density; 0 when unknown.
struct DisplayInfo {
    int width = 0;
    int height = 0;
    double ppi = 0;
};

class IMainScreen {
  public:
    virtual ~IMainScreen() = default;
    // The screen's bounds in points.
    virtual ScreenSize boundsSize() const = 0;
    // Pixels per point.
    virtual double scale() const = 0;
    // The display under the window; nothing known by default.
    virtual DisplayInfo display() const { return {}; }
};
