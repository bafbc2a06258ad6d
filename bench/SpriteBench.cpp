// Drawing 10,000 sprites through the sprite manager, against the same images drawn straight
// through the renderer in the same run (the baseline). Headless, on the offscreen video driver.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "graphics/IRenderSurface.h"
#include "platform/GameWindow.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kLayers = 4;

class WindowSurface : public IRenderSurface {
  public:
    explicit WindowSurface(GameWindow& window) : window(window) {}
    void makeCurrent() override {}  // the window's context stays current on this thread
    void present() override { window.present(); }
    Vec2i size() override { return {window.width(), window.height()}; }
    bool isES2() override { return window.glMajorVersion() == 2; }

  private:
    GameWindow& window;
};

// A window, a renderer, an application with eight 32 x 32 images and a frame of four layers.
struct Scene {
    Scene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window = openOffscreenWindow("bench", 640, 480);
        if (!window) return;
        surface = std::make_unique<WindowSurface>(*window);
        renderer = std::make_unique<CRenderer>(
            *surface, std::filesystem::path(PLAYER_SOURCE_RESOURCES) / "shaders");
        app.imageBank = std::make_unique<CImageBank>(&app);
        for (int i = 0; i < 8; ++i) {
            CImage picture(32, 32);
            auto px = picture.mutablePixels();
            for (size_t at = 0; at < px.size(); at += 4) {
                px[at] = static_cast<uint8_t>(30 * i);
                px[at + 1] = static_cast<uint8_t>(at / 16);
                px[at + 3] = (at / 4) % 7 == 0 ? 0 : 255;
            }
            images[i] = app.imageBank->addImage(picture, 16, 16, 0, 0, 1);
        }
        frame = std::make_unique<CRunFrame>(&app);
        for (int i = 0; i < kLayers; ++i)
            frame->layers.push_back(std::make_unique<CLayer>(frame.get()));
        gen = std::make_unique<CSpriteGen>(app.imageBank.get(), &app);
        gen->setFrame(frame.get());
    }
    bool ok() const { return renderer && renderer->isValid(); }
    // Positions spread over the window; every fourth sprite turned, every third scaled.
    static int xOf(int i) { return (i * 37) % 640; }
    static int yOf(int i) { return (i * 53) % 480; }
    static float angleOf(int i) { return i % 4 == 0 ? static_cast<float>(i % 360) : 0.0f; }
    static float scaleOf(int i) { return i % 3 == 0 ? 1.5f : 1.0f; }
    // Every sprite moved by step pixels from its place.
    void moveAll(const std::vector<CSprite*>& sprites, int step) {
        for (int i = 0; i < kSprites; ++i)
            gen->modifSprite(sprites[static_cast<size_t>(i)], xOf(i) + step, yOf(i), images[i % 8]);
    }
    void sync() { benchmark::DoNotOptimize(renderer->readPixels(0, 0, 1, 1)); }

    std::unique_ptr<GameWindow> window;
    std::unique_ptr<WindowSurface> surface;
    std::unique_ptr<CRenderer> renderer;
    CRunApp app;
    std::unique_ptr<CRunFrame> frame;
    std::unique_ptr<CSpriteGen> gen;
    int16_t images[8] = {};
};

Scene& scene() {
    static Scene s;
    return s;
}

void perSprite(benchmark::State& state) {
    state.counters["per_sprite"] = benchmark::Counter(
        kSprites, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The baseline: the same images, positions, angles and scales drawn straight.
void BM_RendererDirect(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok()) return state.SkipWithError("no GL ES context");
    for (auto _ : state) {
        s.renderer->clearToBackground(0);
        for (int i = 0; i < kSprites; ++i) {
            CImage* image = s.app.imageBank->getImageFromHandle(s.images[i % 8]);
            s.renderer->renderScaledRotatedImage(image, 16, 16, Scene::xOf(i), Scene::yOf(i), 32,
                                                 32, Scene::angleOf(i), Scene::scaleOf(i),
                                                 Scene::scaleOf(i), kInkImageAlpha, 0);
        }
        s.sync();
    }
    perSprite(state);
}
BENCHMARK(BM_RendererDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

// One tick of the manager: every sprite moved, then clear, update and draw.
void BM_SpriteTick(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok()) return state.SkipWithError("no GL ES context");
    std::vector<CSprite*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        CSprite* sp = s.gen->addSprite(Scene::xOf(i), Scene::yOf(i), s.images[i % 8],
                                       static_cast<int16_t>(i % kLayers), i, 0, 0x20, nullptr);
        s.gen->modifSpriteEx(sp, Scene::xOf(i), Scene::yOf(i), s.images[i % 8], Scene::scaleOf(i),
                             Scene::scaleOf(i), false, Scene::angleOf(i), false);
        sprites.push_back(sp);
    }
    int step = 0;
    for (auto _ : state) {
        step ^= 1;
        s.moveAll(sprites, step);
        s.renderer->clearToBackground(0);
        s.gen->spriteClear();
        s.gen->spriteUpdate();
        s.gen->spriteDraw(*s.renderer);
        s.sync();
    }
    perSprite(state);
    for (CSprite* sp : sprites) s.gen->delSpriteFast(sp);
}
BENCHMARK(BM_SpriteTick)->Unit(benchmark::kMillisecond)->Iterations(3);

// The manager's own work without drawing: moves, clear and update, and a point test.
void BM_SpriteListOnly(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok()) return state.SkipWithError("no GL ES context");
    std::vector<CSprite*> sprites;
    for (int i = 0; i < kSprites; ++i)
        sprites.push_back(s.gen->addSprite(Scene::xOf(i), Scene::yOf(i), s.images[i % 8],
                                           static_cast<int16_t>(i % kLayers), i, 0, 0x20, nullptr));
    int step = 0;
    for (auto _ : state) {
        step ^= 1;
        s.moveAll(sprites, step);
        s.gen->spriteClear();
        s.gen->spriteUpdate();
        benchmark::DoNotOptimize(s.gen->spriteCol_TestPoint(nullptr, -1, 320, 240, 0));
    }
    perSprite(state);
    for (CSprite* sp : sprites) s.gen->delSpriteFast(sp);
}
BENCHMARK(BM_SpriteListOnly)->Unit(benchmark::kMillisecond);

}  // namespace
