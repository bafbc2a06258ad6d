#pragma once
// A test that draws a running frame into a hidden 64 by 64 window and reads its pixels back.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../graphics/GLTestContext.h"
#include "RunFixture.h"
#include "graphics/CRenderer.h"

namespace runfix {

struct ScreenTest : public ::testing::Test {
    static constexpr int kScreen = 64;

    void SetUp() override {
        gl = std::make_unique<GLTestContext>(kScreen, kScreen);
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

    std::unique_ptr<GLTestContext> gl;
    std::unique_ptr<CRenderer> renderer;
    std::unique_ptr<RunHarness> h;
};

}  // namespace runfix
