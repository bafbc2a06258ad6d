#pragma once
// A renderer over a hidden 64x64 window, cleared to a known background, with pixel read-back.

#include <gtest/gtest.h>

#include <memory>

#include "GLTestContext.h"
#include "RenderTestTexture.h"
#include "graphics/CRenderer.h"

// The background every drawing test starts from: red 200, green 100, blue 50.
constexpr int32_t kBackgroundBGR = (50 << 16) | (100 << 8) | 200;

class RenderFixture : public ::testing::Test {
  protected:
    void SetUp() override { open(false); }

    // Builds the renderer on an ES 3 context, or on the ES 2 path when es2 is set, over a
    // hidden window of that size.
    void open(bool es2, int width = 64, int height = 64);
    Rgba pixel(int x, int y);
    void expectPixel(int x, int y, Rgba expected, int tolerance = 2);

    std::unique_ptr<GLTestContext> gl;
    std::unique_ptr<CRenderer> renderer;
};
