#pragma once
// The window the game is drawn in, with its GL ES context current on the main thread.

#include <functional>
#include <memory>
#include <string>

#include "app/MainScreen.h"
#include "graphics/IRenderSurface.h"

// The renderer draws into it through IRenderSurface; the application sees it as its screen.
class GameWindow : public IRenderSurface, public IMainScreen {
  public:
    // Size of the drawable area in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Major version of the GL ES context: 3, or 2 when only that was available.
    virtual int glMajorVersion() const = 0;
    // Shows what was drawn since the last call.
    void present() override = 0;
    // Changes the size of the window (in window points) and centres it on its display.
    virtual void resize(int width, int height) = 0;
    // Covers the display the window is on (the desktop's own mode, never a mode switch), or
    // goes back to the window it was; false (logged) when the window system refuses.
    virtual bool setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;

    // The scale the window opens at when none is asked for (see defaultWindowScale); 1 for a
    // window drawn in memory, whose picture is the game's size.
    virtual int defaultScale(int gameWidth, int gameHeight) const = 0;

    Vec2i size() override { return {width(), height()}; }
    bool isES2() override { return glMajorVersion() < 3; }
};

// The largest scale of a window: 32 times the game already passes any display.
constexpr int kMaxWindowScale = 32;

// The window's default scale: the largest whole number of times the game's size that fits 90%
// of the display both ways, from 1 to kMaxWindowScale; 1 when the display is unknown.
int defaultWindowScale(const DisplayInfo& display, int gameWidth, int gameHeight);

// Opens a window of the given size in points (resizable, its drawable in the display's own
// pixels); null (with a log line) when that is impossible.
using WindowOpener =
    std::function<std::unique_ptr<GameWindow>(const std::string& title, int width, int height)>;

// A window on the user's display, titled `title`.
std::unique_ptr<GameWindow> openDisplayWindow(const std::string& title, int width, int height);
// An invisible window drawn in memory (SDL's "offscreen" video driver), for runs without a
// display: the game still runs and draws exactly as it would on screen.
std::unique_ptr<GameWindow> openOffscreenWindow(const std::string& title, int width, int height);
// The same with a GL ES context of the given major version at most: 2 makes an ES 2 context
// from the start (how the renderer's ES 2 path is exercised).
std::unique_ptr<GameWindow> openOffscreenWindowES(const std::string& title, int width, int height,
                                                  int glMajor);
