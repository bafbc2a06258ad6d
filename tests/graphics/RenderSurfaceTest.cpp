// The renderer over a surface that keeps its picture after a present (drawn into directly) and
// over one that does not (drawn into a framebuffer of its own), and the linked programs it
// keeps on disk between runs.
#include <GLES3/gl3.h>

#include <fstream>

#include "RenderFixture.h"
#include "graphics/CRenderToTexture.h"
#include "graphics/CShader.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRed = 0xFF0000FF;
constexpr Rgba kRedPixel{255, 0, 0, 255};
constexpr Rgba kBackground{200, 100, 50, 255};

const fs::path kShaders = fs::path(PLAYER_SOURCE_RESOURCES) / "shaders";

class RenderSurface : public RenderFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        gl = std::make_unique<GLTestContext>(64, 64, 3, false, GetParam());
        ASSERT_TRUE(gl->ok());
        renderer = std::make_unique<CRenderer>(*gl, kShaders);
        ASSERT_TRUE(renderer->isValid());
        renderer->clearToBackground(kBackgroundBGR);
    }
};

TEST_P(RenderSurface, PictureReadsBackAfterPresentAndCopiesToATexture) {
    EXPECT_EQ(renderer->mainFramebuffer == 0, GetParam());
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    renderer->renderImage(&image, 0, 0, 16, 16, kInkCopy, -1);
    renderer->present();
    expectPixel(4, 4, kRedPixel);
    expectPixel(40, 40, kBackground);
    EXPECT_EQ(pixel(4, 4).a, 255);

    // The screen from (8, 8) copied into a texture and drawn at (40, 40).
    CRenderToTexture copy(16, 16, renderer.get());
    renderer->copyScreenToTexture(&copy, 8, 8, 16, 16);
    renderer->renderSubImage(&copy, 40, 40, 16, 16, 0, 0, 16, 16, kInkCopy, -1);
    renderer->present();
    expectPixel(42, 42, kRedPixel);
    expectPixel(52, 52, kBackground);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The offscreen window's surface keeps the size it was made with: once the window grows, the
// renderer draws through a framebuffer of its own, and every pixel of the new size reads back.
TEST_P(RenderSurface, GrownWindowReadsBackEveryPixel) {
    gl->resize(100, 80);
    ASSERT_TRUE(renderer->resizeFromLayer());
    EXPECT_NE(renderer->mainFramebuffer, 0u);
    renderer->clearToBackground(kBackgroundBGR);
    PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
    renderer->renderImage(&image, 70, 66, 20, 10, kInkCopy, -1);
    renderer->present();
    expectPixel(80, 70, kRedPixel);
    expectPixel(95, 5, kBackground);
}

// A 16 x 16 picture shown twice its size at (8, 24) of the 64 x 64 drawable: the presented
// drawable has the picture's pixels as 2 x 2 blocks there (nearest filtering) and black bars
// around it, while the picture itself still reads back at its own size.
TEST_P(RenderSurface, PictureShowsScaledInItsPlaceWithBlackBars) {
    ASSERT_TRUE(renderer->setPictureLayout({16, 16}, CRect(8, 24, 40, 56)));
    EXPECT_EQ(renderer->backingWidth, 16);
    EXPECT_NE(renderer->mainFramebuffer, 0u);
    renderer->clearToBackground(kBackgroundBGR);
    PixelTexture red(2, 2, PixelTexture::solid(2, 2, kRed));
    renderer->renderImage(&red, 0, 0, 7, 16, kInkCopy, -1);
    renderer->present();
    expectPixel(6, 6, kRedPixel);
    expectPixel(7, 6, kBackground);

    int w = 0, h = 0;
    const std::vector<uint8_t> shown = renderer->readPresentedPixels(w, h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 64);
    const auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
        return Rgba{shown[i], shown[i + 1], shown[i + 2], shown[i + 3]};
    };
    const Rgba black{0, 0, 0, 255};
    struct Probe {
        int x, y;
        Rgba colour;
    };
    const Probe probes[] = {
        {8, 24, kRedPixel}, {21, 55, kRedPixel}, {22, 24, kBackground}, {39, 55, kBackground},
        {7, 30, black},     {40, 30, black},     {20, 23, black},       {20, 56, black},
        {0, 0, black},      {63, 63, black},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        const Rgba c = at(p.x, p.y);
        EXPECT_EQ(c.r, p.colour.r);
        EXPECT_EQ(c.g, p.colour.g);
        EXPECT_EQ(c.b, p.colour.b);
    }
    // Shown pixel for pixel at the top-left corner again, the renderer may draw into the
    // surface directly; either way what it shows is the picture.
    ASSERT_TRUE(renderer->setPictureLayout({64, 64}, CRect(0, 0, 64, 64)));
    EXPECT_EQ(renderer->backingWidth, 64);
}

INSTANTIATE_TEST_SUITE_P(KeepsPicture, RenderSurface, ::testing::Bool());

class ProgramCache : public RenderFixture {
  protected:
    void SetUp() override {
        folder = fs::path(PLAYER_TEST_TMP) / "program-cache";
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A new context and a renderer on it that keeps its programs in the folder.
    void start() {
        renderer.reset();
        gl.reset();  // one window at a time: closing one stops the video system
        gl = std::make_unique<GLTestContext>();
        ASSERT_TRUE(gl->ok());
        renderer = std::make_unique<CRenderer>(*gl, kShaders, folder);
        ASSERT_TRUE(renderer->isValid());
        renderer->clearToBackground(kBackgroundBGR);
    }
    int entries() const {
        int count = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            count += entry.path().extension() == ".bin" ? 1 : 0;
        return count;
    }
    void drawsRed() {
        PixelTexture image(2, 2, PixelTexture::solid(2, 2, kRed));
        renderer->renderImage(&image, 0, 0, 16, 16, kInkCopy, -1);
        expectPixel(4, 4, kRedPixel);
        expectPixel(40, 40, kBackground);
    }

    fs::path folder;
};

TEST_F(ProgramCache, SecondStartLoadsTheLinkedProgramsAndDrawsTheSame) {
    start();
    ASSERT_NE(renderer->defaultProgram(), nullptr);
    EXPECT_NE(renderer->defaultProgram()->vertexShader, 0u);  // compiled from its sources
    EXPECT_EQ(entries(), 2);  // the copy program and the general one
    drawsRed();

    start();
    ASSERT_NE(renderer->defaultProgram(), nullptr);
    EXPECT_EQ(renderer->defaultProgram()->vertexShader, 0u);  // no stage compiled
    drawsRed();
    EXPECT_EQ(entries(), 2);
}

TEST_F(ProgramCache, DamagedEntriesAreCompiledAgainAndReplaced) {
    start();
    ASSERT_NE(renderer->defaultProgram(), nullptr);
    renderer.reset();
    // One entry cut short, the other overwritten in the middle of the binary.
    bool cut = true;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto size = fs::file_size(entry.path());
        if (cut) {
            fs::resize_file(entry.path(), size / 2);
        } else {
            std::fstream file(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(size - size / 4));
            const std::string garbage(64, '\x5a');
            file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
        }
        cut = false;
    }

    start();
    ASSERT_NE(renderer->defaultProgram(), nullptr);
    drawsRed();
    start();
    ASSERT_NE(renderer->defaultProgram(), nullptr);
    EXPECT_EQ(renderer->defaultProgram()->vertexShader, 0u);
    drawsRed();
}

}  // namespace
