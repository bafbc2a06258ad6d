#pragma once
// A hidden SDL window with a GL ES context for drawing tests (offscreen video driver), and the
// render surface over it that the renderer is built against.

#include <SDL.h>

#include <memory>

#include "graphics/IRenderSurface.h"

class GLTestContext : public IRenderSurface {
  public:
    // Requests an ES context of that major version; ok() tells whether one was made.
    explicit GLTestContext(int width = 64, int height = 64, int majorVersion = 3,
                           bool claimES2 = false);
    ~GLTestContext() override;
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    bool ok() const { return context != nullptr; }

    void makeCurrent() override;
    void present() override;
    Vec2i size() override;
    bool isES2() override { return es2; }

    void resize(int width, int height);
    int presentCount = 0;

  private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool es2 = false;
};
