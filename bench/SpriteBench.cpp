// Drawing sprites through the renderer and the sprite manager, against a batched GL ES loop
// on the same context (the baselines, in the same run). Headless, on the offscreen video driver.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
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

// Times sprite drawing at several depths on one shared offscreen scene: straight renderer calls,
// the sprite manager's tick with and without drawing, and sprites sent through custom effect
// programs. scene() builds the window, renderer, images and manager once, so a benchmark that adds
// sprites or shaders takes them out again before it returns. Sprites are created outside the timed
// loop, and a pass that draws ends by reading back a pixel, which brings the GPU's work into the
// measured time. BatchedQuads draws the same quads with plain GL calls, and BM_DrawSprites starts
// timing only after both pictures match byte for byte.
constexpr int kSprites = 10000;
constexpr int kLayers = 4;

// Adapts a GameWindow to the surface the renderer draws on. It keeps only a reference, so the
// window has to outlive it; Scene declares the window first for that reason.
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
    // Without a window the constructor returns early and leaves renderer, frame, gen and the image
    // bank null. Callers therefore test ok() before they touch anything else in the scene.
    Scene() {
        // The last argument 0 keeps a driver already set in the environment, so a run can choose
        // another one from outside.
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
            // at is a byte offset that steps one four-byte pixel at a time. The 32 x 32 picture
            // has 4096 bytes, so at / 16 climbs from 0 to 255 without wrapping, and the first
            // channel, 30 * i, tells the eight images apart (0 to 210). Every seventh pixel gets
            // alpha 0, so the images have holes.
            for (size_t at = 0; at < px.size(); at += 4) {
                px[at] = static_cast<uint8_t>(30 * i);
                px[at + 1] = static_cast<uint8_t>(at / 16);
                px[at + 3] = (at / 4) % 7 == 0 ? 0 : 255;
            }
            images[i] = app.imageBank->addImage(picture, 16, 16, 0, 0, 1);
        }
        frame = std::make_unique<CRunFrame>(&app);
        // Sprites are put on layer i % kLayers, so the frame needs an entry for each of 0 to 3.
        for (int i = 0; i < kLayers; ++i)
            frame->layers.push_back(std::make_unique<CLayer>(frame.get()));
        gen = std::make_unique<CSpriteGen>(app.imageBank.get(), &app);
        gen->setFrame(frame.get());
    }
    // The null test covers the constructor's early return; isValid() covers a renderer that was
    // made but cannot be used.
    bool ok() const { return renderer && renderer->isValid(); }
    // Positions spread over the window; every fourth sprite turned, every third scaled.
    static int xOf(int i) { return (i * 37) % 640; }
    static int yOf(int i) { return (i * 53) % 480; }
    // Sprite 4 gets angle 4, sprite 360 gets 0 again, and sprite 5 stays unturned. Sprite 12 is
    // divisible by both 4 and 3, so it is turned by 12 and also scaled by 1.5.
    static float angleOf(int i) { return i % 4 == 0 ? static_cast<float>(i % 360) : 0.0f; }
    static float scaleOf(int i) { return i % 3 == 0 ? 1.5f : 1.0f; }
    // Every sprite moved by step pixels from its place.
    void moveAll(const std::vector<CSprite*>& sprites, int step) {
        // Runs to kSprites whatever the vector's size, so the caller must pass at least that many
        // sprites. The step is added to the fixed starting place, not to the last position, so
        // sprites do not drift over many iterations.
        for (int i = 0; i < kSprites; ++i)
            gen->modifSprite(sprites[static_cast<size_t>(i)], xOf(i) + step, yOf(i), images[i % 8]);
    }
    // GL calls may return before the GPU has done the work. Handing back a pixel's value needs the
    // drawing to be finished, so one pixel is enough to make the timed pass include it.
    void sync() { benchmark::DoNotOptimize(renderer->readPixels(0, 0, 1, 1)); }

    // Members are destroyed from the last to the first: the manager goes before the frame,
    // application and image bank it was given, and the renderer goes before its surface and the
    // window that owns the context. Keep this order when adding members.
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<WindowSurface> surface;
    std::unique_ptr<CRenderer> renderer;
    CRunApp app;
    std::unique_ptr<CRunFrame> frame;
    std::unique_ptr<CSpriteGen> gen;
    int16_t images[8] = {};
};

Scene& scene() {
    // Built on the first call and kept until the program exits, so all benchmarks share one GL
    // context and one sprite manager.
    static Scene s;
    return s;
}

// The two flags together turn the count into time per iteration divided by kSprites, in seconds.
// An iteration of 5 ms over 10,000 sprites reads as 500n.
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
            // The 16, 16 pair matches the one given to addImage, and the angle and scale come from
            // the same functions BM_SpriteTick uses, so both draw comparable sprites.
            s.renderer->renderScaledRotatedImage(image, 16, 16, Scene::xOf(i), Scene::yOf(i), 32,
                                                 32, Scene::angleOf(i), Scene::scaleOf(i),
                                                 Scene::scaleOf(i), kInkImageAlpha, 0);
        }
        s.sync();
    }
    perSprite(state);
}
// A fixed count of three passes replaces the library's own search for an iteration count.
BENCHMARK(BM_RendererDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

// One tick of the manager: every sprite moved, then clear, update and draw.
void BM_SpriteTick(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok()) return state.SkipWithError("no GL ES context");
    std::vector<CSprite*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        CSprite* sp = s.gen->addSprite(Scene::xOf(i), Scene::yOf(i), s.images[i % 8],
                                       static_cast<int16_t>(i % kLayers), i, 0, 0x20, nullptr);
        // Scale and angle are set once here, before timing; the timed loop passes only position
        // and image.
        s.gen->modifSpriteEx(sp, Scene::xOf(i), Scene::yOf(i), s.images[i % 8], Scene::scaleOf(i),
                             Scene::scaleOf(i), false, Scene::angleOf(i), false);
        sprites.push_back(sp);
    }
    int step = 0;
    for (auto _ : state) {
        // Flips between 1 and 0, so each pass gives every sprite a position one pixel away from
        // its last one and no move repeats the current place.
        step ^= 1;
        s.moveAll(sprites, step);
        s.renderer->clearToBackground(0);
        s.gen->spriteClear();
        s.gen->spriteUpdate();
        s.gen->spriteDraw(*s.renderer);
        s.sync();
    }
    perSprite(state);
    // The manager is shared, so sprites left behind would be updated and drawn by the benchmarks
    // that run next.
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
        // Tests the middle of the 640 x 480 window. DoNotOptimize keeps the result in use, so the
        // call cannot be dropped. There is no sync() in this loop because it draws nothing.
        benchmark::DoNotOptimize(s.gen->spriteCol_TestPoint(nullptr, -1, 320, 240, 0));
    }
    perSprite(state);
    for (CSprite* sp : sprites) s.gen->delSpriteFast(sp);
}
BENCHMARK(BM_SpriteListOnly)->Unit(benchmark::kMillisecond);

// N blended 32 x 32 sprites of one image, drawn through the renderer.
constexpr int kDrawSize = 32;

// Positions arrive in the renderer's pixel coordinates and are projected here, while the texture
// coordinates have already been through the texture matrix on the CPU in draw().
const char* const kBatchVertex = R"(#version 300 es
in vec2 position;
in vec2 texPosition;
uniform mat3 projectionMatrix;
out vec2 texCoord;
void main() {
    gl_Position = vec4(projectionMatrix * vec3(position, 1.0), 1.0);
    texCoord = texPosition;
})";

const char* const kBatchFragment = R"(#version 300 es
precision mediump float;
in vec2 texCoord;
uniform sampler2D imgTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(imgTexture, texCoord);
})";

// The plain loop the renderer is measured against: one program, one vertex buffer rebuilt
// every frame, one draw call for all quads, the same texture and blending.
class BatchedQuads {
  public:
    // Needs a current GL context. Compile results are not read one by one: a stage that failed to
    // compile makes the link fail, which leaves ok false.
    BatchedQuads() {
        program = glCreateProgram();
        for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, kBatchVertex},
                                    std::pair{GL_FRAGMENT_SHADER, kBatchFragment}}) {
            const GLuint stage = glCreateShader(type);
            glShaderSource(stage, 1, &source, nullptr);
            glCompileShader(stage);
            glAttachShader(program, stage);
            // An attached shader is only marked for deletion, so the program can still link with
            // it; GL frees it once the program lets go of it.
            glDeleteShader(stage);
        }
        // Attribute locations take effect at link time, so these calls come before glLinkProgram.
        // draw() relies on 0 being the position and 1 the texture coordinate.
        glBindAttribLocation(program, 0, "position");
        glBindAttribLocation(program, 1, "texPosition");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        ok = linked != 0;
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &buffer);
    }
    // The context must still be current here. Instances are locals of functions that already hold
    // the scene, and the scene lives until exit.
    ~BatchedQuads() {
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteProgram(program);
    }
    // A copy would hold the same GL names, and both destructors would delete them.
    BatchedQuads(const BatchedQuads&) = delete;
    BatchedQuads& operator=(const BatchedQuads&) = delete;

    // Quads at the places xOf and yOf, textured by the whole of texture.
    void draw(const CTexture& texture, int count, const Mat3f& projection) {
        // clear() keeps the capacity, so after the first frame of a given count the vector is
        // refilled without allocating.
        vertices.clear();
        const Mat3f& t = texture.textureMatrix;
        // The corners of the unit square go through the texture matrix once for all quads, in the
        // order top left, top right, bottom left, bottom right. The array p below must keep the
        // same order, since one index reads both.
        const std::array<Vec2f, 4> uv{
            Mat3f::transformPoint(t, 0, 0), Mat3f::transformPoint(t, 1, 0),
            Mat3f::transformPoint(t, 0, 1), Mat3f::transformPoint(t, 1, 1)};
        for (int i = 0; i < count; ++i) {
            const auto x = static_cast<float>(Scene::xOf(i));
            const auto y = static_cast<float>(Scene::yOf(i));
            const std::array<Vec2f, 4> p{Vec2f{x, y}, Vec2f{x + kDrawSize, y},
                                         Vec2f{x, y + kDrawSize},
                                         Vec2f{x + kDrawSize, y + kDrawSize}};
            // Two triangles, 0-1-2 and 2-1-3, share the edge between corners 1 and 2. Each quad
            // adds 6 vertices of 4 floats, so 10,000 quads fill 240,000 floats.
            for (int corner : {0, 1, 2, 2, 1, 3}) {
                vertices.insert(vertices.end(),
                                {p[corner].x, p[corner].y, uv[corner].x, uv[corner].y});
            }
        }
        // glUniform calls act on the program in use, so it has to be selected before the matrix
        // and the sampler are set.
        glUseProgram(program);
        glUniformMatrix3fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE,
                           projection.values().data());
        glUniform1i(glGetUniformLocation(program, "imgTexture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture.textureId);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // Specifying the whole store anew each frame lets the driver hand out fresh memory instead
        // of waiting for a draw that still reads the old data.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                     vertices.data(), GL_STREAM_DRAW);
        // A vertex is 16 bytes: x and y at offset 0, then the texture coordinate at offset 8.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glDrawArrays(GL_TRIANGLES, 0, count * 6);
    }

    bool ok = false;

  private:
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    std::vector<float> vertices;
};

// One image with holes in its alpha, shared by every sprite of the draw benchmarks.
CImage& drawImage() {
    // Made on first use, after the scene its callers already hold, so at exit it is destroyed
    // before the scene and its context.
    static const std::unique_ptr<CImage> image = [] {
        auto picture = std::make_unique<CImage>(kDrawSize, kDrawSize);
        auto px = picture->mutablePixels();
        for (size_t at = 0; at < px.size(); at += 4) {
            // at / 8 reaches 511 and wraps once in the byte, while 255 - at / 16 falls from 255 to
            // 0 without wrapping.
            px[at] = static_cast<uint8_t>(at / 8);
            px[at + 1] = static_cast<uint8_t>(255 - at / 16);
            px[at + 2] = 90;
            // The alpha mixes clear, half and opaque pixels, so blending errors show in the
            // comparison. Pixel 5 gets 128, pixel 6 gets 255, and pixel 35 gets 0 because the test
            // for 7 comes first.
            px[at + 3] = (at / 4) % 7 == 0 ? 0 : ((at / 4) % 5 == 0 ? 128 : 255);
        }
        return picture;
    }();
    return *image;
}

// The clear colour, positions and size must stay equal to those of drawBaseline, or sameAsBaseline
// fails.
void drawThroughRenderer(Scene& s, int count) {
    s.renderer->clearToBackground(0x203040);
    for (int i = 0; i < count; ++i) {
        s.renderer->renderImage(&drawImage(), Scene::xOf(i), Scene::yOf(i), kDrawSize, kDrawSize,
                                kInkImageAlpha, 0);
    }
}

void drawBaseline(Scene& s, BatchedQuads& quads, int count) {
    s.renderer->clearToBackground(0x203040);
    // Borrowing the renderer's current projection puts the loop's quads on the same pixels as the
    // renderer's.
    quads.draw(drawImage(), count, s.renderer->currentTarget.projectionMatrix);
    // The loop bypassed the renderer's record of GL state.
    s.renderer->resetState();
}

std::vector<uint8_t> wholeFrame(Scene& s) {
    return s.renderer->readPixels(0, 0, s.renderer->backingWidth, s.renderer->backingHeight);
}

// The renderer's picture must be the loop's, pixel for pixel.
bool sameAsBaseline(Scene& s, int count) {
    BatchedQuads quads;
    drawThroughRenderer(s, count);
    // Read back before the baseline clears and draws over the same target.
    const std::vector<uint8_t> ours = wholeFrame(s);
    drawBaseline(s, quads, count);
    // The test for an empty result matters: if both reads returned nothing, the two vectors would
    // compare equal.
    return quads.ok && !ours.empty() && ours == wholeFrame(s);
}

void BM_DrawSprites(benchmark::State& state) {
    Scene& s = scene();
    // The comparison loop's shaders are written for GLSL ES 3.00, so an ES 2 context is skipped.
    if (!s.ok() || s.renderer->isES2) return state.SkipWithError("no GL ES 3 context");
    const auto count = static_cast<int>(state.range(0));
    if (!sameAsBaseline(s, count))
        return state.SkipWithError("the picture differs from the batched loop's");
    for (auto _ : state) {
        drawThroughRenderer(s, count);
        s.sync();
    }
}
BENCHMARK(BM_DrawSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Baseline_BatchedQuads(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok() || s.renderer->isES2) return state.SkipWithError("no GL ES 3 context");
    const auto count = static_cast<int>(state.range(0));
    // The program and buffers are made before timing starts; filling and uploading the vertices is
    // part of each timed pass.
    BatchedQuads quads;
    if (!quads.ok) return state.SkipWithError("the loop's program did not link");
    for (auto _ : state) {
        drawBaseline(s, quads, count);
        s.sync();
    }
}
BENCHMARK(BM_Baseline_BatchedQuads)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Effect programs: a tint with two parameters, and one that reads the picture under the sprite.
const char* const kEffectVertex = R"(#version 300 es
in vec2 position;
uniform mat3 projectionMatrix;
uniform mat3 transformMatrix;
uniform mat3 objectMatrix;
uniform mat3 textureMatrix;
out vec2 texCoord;
void main() {
    vec3 p = projectionMatrix * transformMatrix * objectMatrix * vec3(position, 1.0);
    gl_Position = vec4(p, 1.0);
    texCoord = (textureMatrix * vec3(position, 1.0)).xy;
})";

// Mixes the texel's colour towards cTint by fAmount and keeps its alpha. With the values
// effectProgram sets, 0.5 and green, a texel of (0.8, 0.4, 0.2) becomes (0.4, 0.7, 0.1).
const char* const kTintFragment = R"(#version 300 es
precision mediump float;
in vec2 texCoord;
uniform sampler2D imgTexture;
uniform float fAmount;
uniform vec4 cTint;
uniform float fPixelWidth;
out vec4 fragColor;
void main() {
    vec4 c = texture(imgTexture, texCoord + vec2(fPixelWidth, 0.0));
    fragColor = vec4(mix(c.rgb, cTint.rgb, fAmount), c.a);
})";

// Averages the sprite's colour with the background texture's, so 0.6 over 0.2 gives 0.4. The
// output alpha is fixed at 1.0, whatever the texel's own alpha.
const char* const kUnderFragment = R"(#version 300 es
precision mediump float;
in vec2 texCoord;
uniform sampler2D imgTexture;
uniform sampler2D bckgTexture;
out vec4 fragColor;
void main() {
    vec4 c = texture(imgTexture, texCoord);
    fragColor = vec4(mix(texture(bckgTexture, texCoord).rgb, c.rgb, 0.5), 1.0);
})";

// count sprites of the scene, drawn by the manager through the effect program (-1: none).
void drawSpritesWithEffect(benchmark::State& state, int count, int effect) {
    // The caller must have checked ok() already. Unlike BM_SpriteTick, the sprites stay where they
    // are and are neither turned nor scaled.
    Scene& s = scene();
    std::vector<CSprite*> sprites;
    for (int i = 0; i < count; ++i) {
        CSprite* sp = s.gen->addSprite(Scene::xOf(i), Scene::yOf(i), s.images[i % 8],
                                       static_cast<int16_t>(i % kLayers), i, 0, 0x20, nullptr);
        s.gen->modifSpriteEffect(sp, effect != -1 ? kInkShader : 0, -1, effect);
        sprites.push_back(sp);
    }
    for (auto _ : state) {
        s.renderer->clearToBackground(0x203040);
        s.gen->spriteUpdate();
        s.gen->spriteDraw(*s.renderer);
        s.sync();
    }
    // Divides by count instead of calling perSprite(), which assumes kSprites; the background
    // benchmark draws only 1,000.
    state.counters["per_sprite"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The sprites go before the caller removes the shader, so none of them is left in the manager
    // with the index of a removed program.
    for (CSprite* sp : sprites) s.gen->delSpriteFast(sp);
}

// Returns the index of the new program, which the caller must pass to removeShader, or -1 if it
// could not be added.
int effectProgram(Scene& s, const char* fragment, bool background) {
    const int index =
        s.renderer->addShader("bench", kEffectVertex, fragment, {"fAmount", "cTint"}, true, false);
    if (index == -1) return -1;
    if (background) s.renderer->setShaderUsesBackground(index);
    // The parameters are set while the program is selected, and once only, so the timed loop
    // contains no parameter changes of its own.
    s.renderer->selectEffectShader(index);
    s.renderer->setEffectUniformFloat("fAmount", 0.5f);
    s.renderer->setEffectUniformVec4("cTint", 0, 1, 0, 1);
    s.renderer->clearEffectShader();
    return index;
}

// 10,000 sprites through one effect program; the baseline is the same sprites without it.
void BM_EffectSprites(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok() || s.renderer->isES2) return state.SkipWithError("no GL ES 3 context");
    const int index = effectProgram(s, kTintFragment, false);
    if (index == -1) return state.SkipWithError("the effect did not build");
    drawSpritesWithEffect(state, kSprites, index);
    s.renderer->removeShader(index);
}
BENCHMARK(BM_EffectSprites)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Baseline_EffectSpritesPlain(benchmark::State& state) {
    // No ES 3 test is needed here, because effect -1 leaves the sprites with ink 0 and adds no
    // custom program.
    if (!scene().ok()) return state.SkipWithError("no GL ES context");
    drawSpritesWithEffect(state, kSprites, -1);
}
BENCHMARK(BM_Baseline_EffectSpritesPlain)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 sprites whose effect reads the picture under each of them.
void BM_BackgroundEffectSprites(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok() || s.renderer->isES2) return state.SkipWithError("no GL ES 3 context");
    // Passing true marks the program as one that uses the background, which kUnderFragment reads
    // through bckgTexture.
    const int index = effectProgram(s, kUnderFragment, true);
    if (index == -1) return state.SkipWithError("the effect did not build");
    drawSpritesWithEffect(state, 1000, index);
    s.renderer->removeShader(index);
}
BENCHMARK(BM_BackgroundEffectSprites)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
