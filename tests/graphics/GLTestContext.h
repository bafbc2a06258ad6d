#pragma once
// A hidden window with a GL ES context for drawing tests (the platform's offscreen window), and
// the render surface over it that the renderer is built against.

#include <memory>

#include "graphics/IRenderSurface.h"
#include "platform/GameWindow.h"

class GLTestContext : public IRenderSurface {
  public:
    // Requests an ES context of that major version; ok() tells whether one was made. claimES2
    // makes the renderer take the ES 2 path whatever the context is; keepsPicture passes on the
    // window's own answer to keepsPictureAfterPresent(), which otherwise is no.
    explicit GLTestContext(int width = 64, int height = 64, int majorVersion = 3,
                           bool claimES2 = false, bool keepsPicture = false);

    bool ok() const { return window != nullptr; }

    void makeCurrent() override { window->makeCurrent(); }
    void present() override;
    Vec2i size() override { return {window->width(), window->height()}; }
    bool isES2() override { return es2; }
    bool keepsPictureAfterPresent() override {
        return keepsPicture && window->keepsPictureAfterPresent();
    }

    void resize(int width, int height) { window->resize(width, height); }
    int presentCount = 0;

  private:
    std::unique_ptr<GameWindow> window;
    bool es2 = false;
    bool keepsPicture = false;
};
