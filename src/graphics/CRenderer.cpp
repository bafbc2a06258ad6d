/*
 * Holds the GL state that drawing shares: the main framebuffer, the built-in programs, a batch of
 * gathered quads, the current target and a stack of saved ones. Quads wait in the batch until
 * something they depend on is about to change, so the code here flushes before it changes
 * blending, clipping, the viewport or the target. Blend and viewport values are cached to skip
 * repeated GL calls, and resetState discards those records when they can no longer be relied on. A
 * frame ends in present, which flushes, copies the picture to the surface if it was drawn in a
 * framebuffer of the renderer's own, and then presents the surface.
 */
#include "graphics/CRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "base/Log.h"
#include "graphics/CQuadBatch.h"
#include "graphics/CShader.h"
#include "graphics/CTexture.h"
#include "graphics/IRenderLayer.h"
#include "graphics/IRenderSurface.h"
#include "graphics/ProgramBinaryCache.h"

namespace {

// The renderer constructed last, or null once that one is destroyed. Textures ask for it to learn
// whether their renderer still exists.
CRenderer* gRenderer = nullptr;

constexpr int kInitialEffectSlots = 50;
// Equals none of the blend values used here, so a cache entry holding it makes the next setter
// call reach GL.
constexpr uint32_t kUnknown = 0xFFFFFFFFu;

// The unit square as a four-vertex triangle strip.
constexpr float kUnitSquare[8] = {0, 0, 1, 0, 0, 1, 1, 1};

}  // namespace

CRenderer* CRenderer::getRenderer() {
    return gRenderer;
}

// For callers that may outlive the renderer, such as a render target's destructor; with no
// renderer it does nothing.
void CRenderer::flushPendingDraws() {
    if (gRenderer != nullptr) gRenderer->flushBatch();
}

CRenderer::CRenderer(IRenderSurface& drawable, const std::filesystem::path& shaders,
                     const std::filesystem::path& programCacheFolder)
    : surface(drawable), shaderFolder(shaders) {
    effectShaders.resize(kInitialEffectSlots);
    freeEffectSlots = kInitialEffectSlots;
    // GL calls need a current context, so this comes before the first of them.
    surface.makeCurrent();
    isES2 = surface.isES2();
    // Program binaries are core in ES 3 only.
    if (!programCacheFolder.empty() && !isES2)
        programCache = std::make_unique<ProgramBinaryCache>(programCacheFolder);
    const Vec2i logical = surface.size();
    // Runs before the batch and the programs exist: flushBatch returns on a null batch, and empty
    // program slots are passed over.
    resetState();
    gRenderer = this;

    if (!createMainFramebuffer()) return;
    glEnable(GL_BLEND);
    blendingEnabled = true;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    currentTarget.framebuffer = mainFramebuffer;
    currentTarget.transformMatrix = Mat3f::identity();
    currentTarget.projectionMatrix = Mat3f::orthogonalProjectionMatrix(0, 0, logical.x, logical.y);
    // Comes before the batch is made: on ES 3 the batch's constructor puts back the vertex array
    // binding it finds, which is the unit square's.
    createGeometry();
    batch = std::make_unique<CQuadBatch>(isES2);

    // The programs compile when first drawn with; a missing source is caught now.
    const std::filesystem::path folder = isES2 ? shaderFolder / "es100" : shaderFolder;
    // The loop goes on after a missing file, so the log names all that are missing; one is enough
    // to leave the renderer not valid.
    bool loaded = true;
    for (const char* file : {"default.vsh", "default.fsh", "gradient.vsh", "gradient.fsh"}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(folder / file, error)) continue;
        LOG_ERROR("Missing shader source %s", (folder / file).c_str());
        loaded = false;
    }

    LOG_INFO("OpenGL version is %s.", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    LOG_INFO("GLSL version is %s.",
             reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION)));
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        LOG_ERROR("Got OpenGL Error: %i", error);
    // The drawable already has its size: give the main framebuffer its storage now.
    valid = loaded && resizeFromLayer();
    // The plain copy program draws nearly every sprite of every frame: it is compiled now, the
    // others when first drawn with.
    if (valid) inkProgram(kCopyInk);
}

CRenderer::~CRenderer() {
    // The deletes below need this context. The batch and programs are released here rather than
    // with the other members, which are destroyed only after this body; quads still gathered are
    // dropped undrawn.
    surface.makeCurrent();
    batch.reset();
    for (auto& shader : effectShaders) shader.reset();
    for (auto& program : inkPrograms) program.shader.reset();
    gradientShader.shader.reset();
    if (vertexBuffer != 0) glDeleteBuffers(1, &vertexBuffer);
    if (vertexArray != 0) glDeleteVertexArrays(1, &vertexArray);
    if (mainFramebuffer != 0) glDeleteFramebuffers(1, &mainFramebuffer);
    if (colorRenderbuffer != 0) glDeleteRenderbuffers(1, &colorRenderbuffer);
    if (depthStencilRenderbuffer != 0) glDeleteRenderbuffers(1, &depthStencilRenderbuffer);
    // A renderer made later may have taken the pointer over, and then it must stay.
    if (gRenderer == this) gRenderer = nullptr;
}

// ES 3 draws into a framebuffer of its own (colour and depth-stencil renderbuffers) that
// present() copies to the surface, scaled into its place, so the last picture can always be
// read back; ES 2 draws straight into the surface's framebuffer, and so does ES 3 on a surface
// that keeps its picture after a present and that the picture fills pixel for pixel (the copy,
// and the shader it takes on a software rasteriser, are not needed).
bool CRenderer::createMainFramebuffer() {
    drawsIntoSurface = isES2 || pictureFillsSurface();
    if (drawsIntoSurface) {
        mainFramebuffer = 0;
        return true;
    }
    glGenFramebuffers(1, &mainFramebuffer);
    glGenRenderbuffers(1, &colorRenderbuffer);
    glGenRenderbuffers(1, &depthStencilRenderbuffer);
    // Storage first: a depth-stencil attachment needs a depth-stencil format.
    sizeMainStorage();
    glBindFramebuffer(GL_FRAMEBUFFER, mainFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              colorRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencilRenderbuffer);
    // Tells only that a name was obtained; resizeFromLayer checks that the framebuffer is
    // complete.
    return mainFramebuffer != 0;
}

void CRenderer::createGeometry() {
    if (!isES2) {
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
    }
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kUnitSquare), kUnitSquare, GL_STATIC_DRAW);
    // Two floats a corner, tightly packed. On ES 3 the vertex array bound above records this; on
    // ES 2 it is context state and lasts until attribute 0 is pointed elsewhere, as
    // CQuadBatch::draw does.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
}

CShader* CRenderer::builtIn(BuiltInProgram& slot, const std::string& name, bool texture,
                            bool colorMatrix, const std::string& defines) {
    // A slot is tried once. A failure is remembered too, so a broken program is not compiled again
    // at each draw; callers then get null.
    if (slot.shader || slot.failed) return slot.shader.get();
    auto shader = std::make_unique<CShader>(this);
    const std::filesystem::path folder = isES2 ? shaderFolder / "es100" : shaderFolder;
    if (!shader->loadShaderFromBundle(folder, name, texture, colorMatrix, defines)) {
        LOG_ERROR("The built-in program %s (%s) did not load; its draws are skipped", name.c_str(),
                  defines.c_str());
        slot.failed = true;
        return nullptr;
    }
    slot.shader = std::move(shader);
    return slot.shader.get();
}

CShader* CRenderer::inkProgram(int family) {
    BuiltInProgram& slot = inkPrograms[static_cast<size_t>(family)];
    // Repeats the test in builtIn so that the usual call builds no string. The family indexes the
    // array directly and must be in range; family 2, if not the general one, would compile with
    // "#define INK_FAMILY 2".
    if (slot.shader || slot.failed) return slot.shader.get();
    const std::string defines = family == kGeneralInk
                                    ? std::string()
                                    : "#define INK_FAMILY " + std::to_string(family) + "\n";
    return builtIn(slot, "default", true, false, defines);
}

CShader* CRenderer::defaultProgram() {
    return inkProgram(kGeneralInk);
}

CShader* CRenderer::gradientProgram() {
    return builtIn(gradientShader, "gradient", false, true, {});
}

// Slots that failed hold no shader and are not counted.
int CRenderer::compiledProgramCount() const {
    int count = gradientShader.shader ? 1 : 0;
    for (const auto& program : inkPrograms) count += program.shader ? 1 : 0;
    return count;
}

void CRenderer::flushBatch() {
    if (!batch || batch->empty()) return;
    const CQuadBatch::Key& key = batch->key();
    CShader* shader = key.program;
    // The key's own matrices are used, not the current target's: a new layer or projection may
    // have been set since these quads were gathered. The program must not be null.
    shader->bindShaderWith(key.projection, key.transform);
    shader->setInkUniform(key.inkValue);
    shader->setBlendColor(key.colour.r, key.colour.g, key.colour.b, key.colour.a);
    // After a reset boundTexture is -1, which forces the bind.
    if (static_cast<int32_t>(key.texture) != boundTexture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, key.texture);
        boundTexture = static_cast<int32_t>(key.texture);
    }
    batch->draw();
}

// Colour and depth-stencil storage both take the picture's size.
void CRenderer::sizeMainStorage() {
    // A request with a zero or negative side means the surface's size, as does drawing straight
    // into the surface.
    const bool ownSize = !drawsIntoSurface && pictureRequest.x > 0 && pictureRequest.y > 0;
    const Vec2i size = ownSize ? pictureRequest : surface.size();
    // A surface without area still gets one pixel of storage.
    backingWidth = std::max(size.x, 1);
    backingHeight = std::max(size.y, 1);
    if (drawsIntoSurface) return;
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencilRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, backingWidth, backingHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, backingWidth, backingHeight);
}

void CRenderer::makeCurrent() {
    surface.makeCurrent();
    // The quads go out while their own target is bound; the main framebuffer is bound after that.
    flushBatch();
    glBindFramebuffer(GL_FRAMEBUFFER, mainFramebuffer);
    if (!drawsIntoSurface) glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer);
}

bool CRenderer::resizeFromLayer() {
    surface.makeCurrent();
    flushBatch();
    // A surface that no longer holds the whole drawable (an offscreen window made larger than
    // it was made), or that the picture no longer fills pixel for pixel, is drawn through a
    // framebuffer of the renderer's from now on.
    if (drawsIntoSurface && !isES2 && !pictureFillsSurface()) {
        if (!createMainFramebuffer()) return false;
        currentTarget.framebuffer = mainFramebuffer;
    }
    sizeMainStorage();
    glBindFramebuffer(GL_FRAMEBUFFER, mainFramebuffer);
    // The sizes go into currentTarget, so the main target should be the current one when this
    // runs.
    currentTarget.textureSize = {backingWidth, backingHeight};
    currentTarget.pictureSize = {static_cast<float>(backingWidth),
                                 static_cast<float>(backingHeight)};
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LOG_ERROR("Failed to make complete framebuffer object %x", status);
        return false;
    }
    // Clears the cached viewport, so the call below reaches glViewport even at an unchanged size.
    resetState();
    setViewport(0, 0, backingWidth, backingHeight);
    return true;
}

bool CRenderer::pictureFillsSurface() {
    const Vec2i drawable = surface.size();
    // On a 640 x 480 surface a request of zero or of 640 x 480 passes, and 320 x 240 does not.
    const bool sized = pictureRequest == Vec2i::zero || pictureRequest == drawable;
    const bool inPlace =
        shownAt.isNull() || shownAt == CRect::fromXYWH(0, 0, drawable.x, drawable.y);
    return surface.keepsPictureAfterPresent() && sized && inPlace;
}

bool CRenderer::setPictureLayout(Vec2i size, const CRect& where) {
    const bool resized = !(size == pictureRequest);
    pictureRequest = size;
    shownAt = where;
    // A move alone needs no new storage, since the place is read at each copy. The exception is a
    // picture drawn straight into the surface that no longer fills it: resizeFromLayer then
    // switches to a framebuffer of the renderer's.
    if (!resized && (isES2 || !drawsIntoSurface || pictureFillsSurface())) return true;
    return resizeFromLayer();
}

CRect CRenderer::pictureShownAt() const {
    // A rectangle without area counts as no placement, and the picture is shown at its own size
    // from the top-left corner.
    if (drawsIntoSurface || shownAt.width() <= 0 || shownAt.height() <= 0)
        return CRect::fromXYWH(0, 0, backingWidth, backingHeight);
    return shownAt;
}

void CRenderer::showPicture(uint32_t framebuffer, Vec2i drawable) {
    // The blit obeys the scissor test: lift it for the copy.
    if (clipEnabled) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mainFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Its rows count from the top and are turned round for the blit: on a drawable 480 high, top 0
    // and bottom 400 become GL rows 80 to 480.
    const CRect r = pictureShownAt();
    if (!(r == CRect::fromXYWH(0, 0, drawable.x, drawable.y))) {
        glClearColor(0, 0, 0, 1);  // the bars around the picture
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // GL rows run bottom-up.
    glBlitFramebuffer(0, 0, backingWidth, backingHeight, r.left, drawable.y - r.bottom, r.right,
                      drawable.y - r.top, GL_COLOR_BUFFER_BIT,
                      magnifyLinear ? GL_LINEAR : GL_NEAREST);
    // GL_FRAMEBUFFER sets the read and the draw binding together, undoing both of the binds above.
    glBindFramebuffer(GL_FRAMEBUFFER, currentTarget.framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer);
    if (clipEnabled) glEnable(GL_SCISSOR_TEST);
}

void CRenderer::present() {
    flushBatch();
    if (!drawsIntoSurface) showPicture(0, surface.size());
    surface.present();
    // Hands the frame's commands to the driver now. A surface in memory presents without waiting
    // for anything, and a software rasteriser would otherwise queue the commands of every frame
    // run back to back: memory would grow with the tick count.
    glFlush();
}

void CRenderer::presentAgain() {
    // When drawing goes straight into the surface there is no separate picture to copy again.
    if (drawsIntoSurface) return;
    surface.makeCurrent();
    present();
}

std::vector<uint8_t> CRenderer::readPresentedPixels(int& w, int& h) {
    if (drawsIntoSurface) {
        w = backingWidth;
        h = backingHeight;
        return readPixels(0, 0, w, h);
    }
    flushBatch();
    // The copy that present() makes, made again into a framebuffer that can be read.
    const Vec2i drawable = surface.size();
    w = std::max(drawable.x, 1);
    h = std::max(drawable.y, 1);
    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    showPicture(framebuffer, {w, h});
    // showPicture ends with the current target bound, so the copy has to be bound again before it
    // is read.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::vector<uint8_t> pixels = readRows(0, 0, w, h, h);
    // Bound before the deletes, because deleting a bound framebuffer would drop the binding to 0.
    glBindFramebuffer(GL_FRAMEBUFFER, currentTarget.framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

void CRenderer::flush() {
    flushBatch();
    glFlush();
}

// Reads the main picture whichever target is current, with x and y from its top-left corner. A
// rectangle not wholly inside gives an empty vector: with 640 columns and x = 600, w may be 40 at
// most.
std::vector<uint8_t> CRenderer::readPixels(int x, int y, int w, int h) {
    // Compared without a sum that could overflow.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || w > backingWidth - x || h > backingHeight - y)
        return {};
    flushBatch();
    glBindFramebuffer(GL_FRAMEBUFFER, mainFramebuffer);
    std::vector<uint8_t> pixels = readRows(x, y, w, h, backingHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, currentTarget.framebuffer);
    return pixels;
}

// Reads the framebuffer bound at the call; height is that framebuffer's, needed to count rows from
// the bottom. With height 480, y = 10 and h = 20 the read starts at GL row 450.
std::vector<uint8_t> CRenderer::readRows(int x, int y, int w, int h, int height) {
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    for (int r = 0; r < h; ++r) {
        // The last row read is the top one: with h = 20, output row 0 comes from row 19.
        std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(h - 1 - r)),
                    row, topDown.begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(r)));
    }
    return topDown;
}

void CRenderer::pushRenderTarget() {
    // A caller that binds another framebuffer before this call must flush before its bind, as
    // CRenderToTexture does, or the quads would land in the new one.
    flushBatch();
    targetStack.push(currentTarget);
}

void CRenderer::popRenderTarget() {
    // An unbind without a matching bind leaves the current target as it is.
    if (targetStack.empty()) return;
    // Must come before the restore, while the target being left is still bound.
    flushBatch();
    currentTarget = targetStack.pop();
    glBindFramebuffer(GL_FRAMEBUFFER, currentTarget.framebuffer);
    setViewport(0, 0, static_cast<int>(currentTarget.pictureSize.x),
                static_cast<int>(currentTarget.pictureSize.y));
    resetState();
}

void CRenderer::setViewport(int x, int y, int w, int h) {
    // Set even when the viewport is unchanged, as the target may be a new one. It needs no flush,
    // because a batch keeps its own copy of the projection.
    currentTarget.projectionMatrix = Mat3f::orthogonalProjectionMatrix(x, y, w, h);
    const Vec2i origin{x, y};
    const Vec2i size{w, h};
    if (origin == viewportOrigin && size == viewportSize) return;
    flushBatch();
    glViewport(x, y, w, h);
    viewportOrigin = origin;
    viewportSize = size;
}

// Unlike setViewport, leaves the target's projection alone.
void CRenderer::setFullViewport() {
    const Vec2i size{backingWidth, backingHeight};
    if (viewportOrigin == Vec2i::zero && viewportSize == size) return;
    flushBatch();
    glViewport(0, 0, backingWidth, backingHeight);
    viewportOrigin = Vec2i::zero;
    viewportSize = size;
}

// No flush is needed: quads already gathered carry the transform in their key.
void CRenderer::setCurrentLayer(const IRenderLayer* layer) {
    currentTarget.layer = layer;
    currentTarget.transformMatrix =
        layer != nullptr ? layer->getTransformMatrix() : Mat3f::identity();
}

// The scissor box is measured from the bottom of the current target's picture (rows run
// bottom-up in GL), so clipping lands in the same place in render targets as on screen.
void CRenderer::setClip(int x, int y, int w, int h) {
    flushBatch();
    glEnable(GL_SCISSOR_TEST);
    clipEnabled = true;
    const int clippedH = std::min(h, currentTarget.textureSize.y);
    const int clippedW = std::min(w, currentTarget.textureSize.x);
    const int pictureHeight = static_cast<int>(currentTarget.pictureSize.y);
    // With a picture 480 high, y = 100 and h = 50 the box starts 480 - 150 = 330 rows from the
    // bottom.
    glScissor(std::max(x, 0), pictureHeight - (clippedH + std::max(y, 0)), clippedW, clippedH);
}

void CRenderer::resetClip() {
    if (!clipEnabled) return;
    flushBatch();
    glDisable(GL_SCISSOR_TEST);
    clipEnabled = false;
}

// For use when the GL state may differ from the records, as after a change of target. The blending
// and clip flags are kept, so those two must not be changed behind the renderer's back.
void CRenderer::resetState() {
    flushBatch();
    boundTexture = -1;
    blendEquationRGB = blendEquationAlpha = blendSource = blendDestination = kUnknown;
    viewportOrigin = viewportSize = Vec2i::zero;
    for (auto& program : inkPrograms) {
        if (program.shader) program.shader->resetCache();
    }
    if (gradientShader.shader) gradientShader.shader->resetCache();
    rebindCurrentShader();
}

void CRenderer::rebindCurrentShader() {
    CShader* shader = currentShader;
    // Cleared first, so that no shader is on record as bound when bindShader runs.
    currentShader = nullptr;
    if (shader != nullptr) shader->bindShader();
}

void CRenderer::setBlending(bool enabled) {
    if (enabled == blendingEnabled) return;
    flushBatch();
    if (enabled) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    blendingEnabled = enabled;
}

// glBlendEquation sets both equations, so both cache entries follow it.
void CRenderer::setBlendEquation(uint32_t mode) {
    if (mode == blendEquationRGB && mode == blendEquationAlpha) return;
    flushBatch();
    glBlendEquation(mode);
    blendEquationRGB = blendEquationAlpha = mode;
}

void CRenderer::setBlendEquationSeparate(uint32_t colour, uint32_t alpha) {
    if (colour == blendEquationRGB && alpha == blendEquationAlpha) return;
    flushBatch();
    glBlendEquationSeparate(colour, alpha);
    blendEquationRGB = colour;
    blendEquationAlpha = alpha;
}

void CRenderer::setBlendFunc(uint32_t source, uint32_t destination) {
    if (source == blendSource && destination == blendDestination) return;
    flushBatch();
    glBlendFunc(source, destination);
    blendSource = source;
    blendDestination = destination;
}

// With source colour 0.4, source alpha 0.5 and 0.6 in the target, add gives 0.6 + 0.2 = 0.8,
// subtract gives 0.6 - 0.2 = 0.4, and the other inks mix to 0.2 + 0.3 = 0.5. Subtract still adds
// the alpha channel, so the target's alpha is not lowered.
void CRenderer::setInkBlend(int inkValue) {
    if (inkValue == kInkAdd) {
        setBlendEquation(GL_FUNC_ADD);
        setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else if (inkValue == kInkSub) {
        setBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
        setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        setBlendEquation(GL_FUNC_ADD);
        setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// Red is in the low byte here, the reverse of CRenderToTexture's colours: 0xFF8000 gives red 0,
// green 128/255 and blue 1. Quads gathered earlier are drawn first, so the clear covers them
// instead of their appearing on top of it.
void CRenderer::clearToBackground(int32_t bgr) {
    flushBatch();
    if (stencilMasking) endStencilMask();
    glClearColor(static_cast<float>(bgr & 0xFF) / 255.0f,
                 static_cast<float>((bgr >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((bgr >> 16) & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Makes the next batch bind its texture again.
    boundTexture = -1;
}
