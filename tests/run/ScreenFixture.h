#pragma once
// A harness that runs a generated game drawing into a hidden 64 by 64 window and reads pixels
// back at chosen points.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "../graphics/GLTestContext.h"
#include "GameWriter.h"
#include "RunFixture.h"
#include "graphics/CRenderer.h"

namespace screenfix {

struct Colour {
    int r, g, b;
};
constexpr int kWindow = 64;

struct Screen : public ::testing::Test {
    static constexpr int kScreen = kWindow;

    void SetUp() override {
        gl = std::make_unique<GLTestContext>(kWindow, kWindow);
        ASSERT_TRUE(gl->ok()) << "no offscreen GL ES window (the log says why)";
        renderer = std::make_unique<CRenderer>(
            *gl, std::filesystem::path(PLAYER_SOURCE_RESOURCES) / "shaders");
        ASSERT_TRUE(renderer->isValid());
    }
    void TearDown() override {
        h.reset();
        renderer.reset();
        gl.reset();
    }
    // Loads the game, starts its first frame and draws its first picture. The objects show
    // the images given in creation order (the animation part is what picks them in a game).
    void start(const GameWriter& game, const std::vector<int16_t>& images = {}) {
        h = std::make_unique<runfix::RunHarness>(game.build());
        ASSERT_TRUE(h->loaded);
        h->app.renderer = renderer.get();
        ASSERT_TRUE(h->start());
        for (size_t n = 0; n < images.size(); ++n) {
            CObject* ho = h->object(static_cast<int>(n));
            ASSERT_NE(ho, nullptr);
            ho->roc->rcImage = images[n];
            ho->roc->rcChanged = true;
        }
        h->tick();
    }
    void expectColour(int x, int y, Colour c) {
        const auto p = renderer->readPixels(x, y, 1, 1);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_TRUE(std::abs(p[0] - c.r) <= 2 && std::abs(p[1] - c.g) <= 2 &&
                    std::abs(p[2] - c.b) <= 2)
            << "at (" << x << ", " << y << "): got (" << int(p[0]) << ", " << int(p[1]) << ", "
            << int(p[2]) << "), expected (" << c.r << ", " << c.g << ", " << c.b << ")";
    }

    std::unique_ptr<GLTestContext> gl;
    std::unique_ptr<CRenderer> renderer;
    std::unique_ptr<runfix::RunHarness> h;
};

}  // namespace screenfix

namespace runfix {
using ScreenTest = screenfix::Screen;
}  // namespace runfix
