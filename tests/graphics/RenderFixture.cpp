/*
 * Opens an offscreen GL ES context with a renderer on it, cleared to the background colour, and
 * compares single pixels read back from it.
 */
#include "RenderFixture.h"

#include <cstdlib>

void RenderFixture::open(bool es2, int width, int height) {
    // The renderer is built on *gl, so it has to go before the context does.
    renderer.reset();
    gl.reset();
    gl = std::make_unique<GLTestContext>(width, height, es2 ? 2 : 3, es2);
    ASSERT_TRUE(gl->ok()) << "no offscreen GL ES window (the log says why)";
    renderer = std::make_unique<CRenderer>(
        *gl, std::filesystem::path(PLAYER_SOURCE_RESOURCES) / "shaders");
    ASSERT_TRUE(renderer->isValid());
    renderer->clearToBackground(kBackgroundBGR);
}

Rgba RenderFixture::pixel(int x, int y) {
    const auto p = renderer->readPixels(x, y, 1, 1);
    // -1 marks a failed read; at tolerance 0 it matches no real colour.
    if (p.size() != 4) return {-1, -1, -1, -1};
    return {p[0], p[1], p[2], p[3]};
}

// Only red, green and blue are compared; the alpha of expected is ignored.
void RenderFixture::expectPixel(int x, int y, Rgba expected, int tolerance) {
    const Rgba got = pixel(x, y);
    EXPECT_TRUE(std::abs(got.r - expected.r) <= tolerance &&
                std::abs(got.g - expected.g) <= tolerance &&
                std::abs(got.b - expected.b) <= tolerance)
        << "at (" << x << ", " << y << "): got (" << got.r << ", " << got.g << ", " << got.b
        << "), expected (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
}
