#pragma once
// The one renderer: the main framebuffer, the stack of render targets, projection and layer
// transform, the built-in and effect programs, a cache of GL state and the bookkeeping that
// lets unused textures be deleted. Everything is drawn as the unit square placed by an
// object matrix, textured by a texture matrix and coloured by the ink word. Textured draws
// without an effect program go through the quad batch with the program of their ink's family:
// consecutive quads that share program, texture, ink colour, blend state and target reach GL
// as one draw call, sent when something else is about to change GL state.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "graphics/Array.h"
#include "graphics/RenderTypes.h"

class CQuadBatch;
class CShader;
class CTexture;
class IRenderLayer;
class IRenderSurface;
class ProgramBinaryCache;

// Ink word bits: the effect in bits 0-11, the parameter kind and the image-alpha flag.
enum InkEffect : int32_t {
    kInkCopy = 0,
    kInkBlend = 1,
    kInkInvert = 2,
    kInkXor = 3,
    kInkAnd = 4,
    kInkOr = 5,
    kInkAdd = 9,
    kInkMono = 10,
    kInkSub = 11,
    kInkShader = 13,
    kInkEffectMask = 0xFFF,
    kInkRGBACoeff = 0x1000,
    kInkImageAlpha = 0x10000000
};

// One render target: the current one and each entry of the stack.
struct RenderTargetState {
    Vec2i textureSize;  // pixel size of the target's storage
    uint32_t framebuffer = 0;
    Vec2f pictureSize;  // the size the projection and viewport cover
    Mat3f transformMatrix;
    Mat3f projectionMatrix;
    // The layer whose transform is in force, so that a pop restores it with the transform.
    const IRenderLayer* layer = nullptr;
};

class CRenderer {
  public:
    // Built against the surface's context, which is made current here; shaderFolder holds the
    // "default" and "gradient" programs (ES 2 forms in its "es100" subfolder), compiled when
    // first used.
    // Linked programs are kept in programCacheFolder when one is given and the context is ES 3
    // (see ProgramBinaryCache).
    CRenderer(IRenderSurface& surface, const std::filesystem::path& shaderFolder,
              const std::filesystem::path& programCacheFolder = {});
    ~CRenderer();
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    // The renderer made last, or none.
    static CRenderer* getRenderer();
    // False when construction failed (no usable context or the built-in programs' sources
    // cannot be read).
    bool isValid() const { return valid; }

    // Context and main framebuffer.
    void makeCurrent();
    // Sizes the main framebuffer's storage to the picture; false when it is incomplete.
    [[nodiscard]] bool resizeFromLayer();
    // The game's picture and where it shows: the main framebuffer is w x h (0 x 0: the
    // drawable's size) and present() copies it into `shownAt` of the drawable (pixels, y down),
    // through the magnification filter, with black around it. An empty rectangle shows the
    // picture pixel for pixel at the top-left corner. The storage is remade (false when it is
    // incomplete) only when the size changes. A renderer that draws straight into the surface
    // (ES 2) keeps the drawable's size and shows its picture as it is.
    [[nodiscard]] bool setPictureLayout(Vec2i size, const CRect& shownAt);
    // Where the picture shows on the drawable (pixels, y down).
    CRect pictureShownAt() const;
    void present();
    // Shows the last picture again (after the drawable changed size), when the renderer has it
    // in its own framebuffer; a surface drawn into directly is left to the next tick.
    void presentAgain();
    // The drawable as the last present() showed it, RGBA rows from the top; its size in w, h.
    std::vector<uint8_t> readPresentedPixels(int& w, int& h);
    // The filter of the copy that presents the picture: linear, or nearest (the default).
    void setMagnificationFilter(bool linear) { magnifyLinear = linear; }
    void flush();
    // Sends the batched quads. Code that changes GL state behind the renderer (framebuffers,
    // texture contents or parameters, colour masks) calls it first.
    void flushBatch();
    // flushBatch on the current renderer, if any.
    static void flushPendingDraws();
    // Reads pixels of the main framebuffer as RGBA rows from the top; empty on a bad rectangle.
    std::vector<uint8_t> readPixels(int x, int y, int w, int h);

    // Targets, transforms and clipping.
    void pushRenderTarget();
    void popRenderTarget();
    void setViewport(int x, int y, int w, int h);
    void setFullViewport();
    void setCurrentLayer(const IRenderLayer* layer);
    const IRenderLayer* currentLayer() const { return currentTarget.layer; }
    void setOriginOffset(int x, int y) { originOffset = {x, y}; }
    void setClip(int x, int y, int w, int h);
    void resetClip();

    // GL state cache.
    void resetState();
    void rebindCurrentShader();
    void setBlending(bool enabled);
    bool isBlending() const { return blendingEnabled; }
    void setBlendEquation(uint32_t mode);
    void setBlendEquationSeparate(uint32_t colour, uint32_t alpha);
    void setBlendFunc(uint32_t source, uint32_t destination);
    // The blend state of an ink: additive for add, subtractive for subtract, alpha otherwise.
    void setInkBlend(int inkValue);

    // Clears colour and depth to a 0x00BBGGRR colour (the frame background, or the border
    // colour when no frame is loaded: the caller chooses), and the stencil: a new picture
    // starts unmasked.
    void clearToBackground(int32_t bgr);

    // Drawing, in pixels of the current target, y downwards.
    void renderImage(CTexture* texture, int x, int y, int w, int h, int inkEffect,
                     int inkEffectParam);
    void renderScaledRotatedImage(CTexture* texture, int hotX, int hotY, int x, int y, int w, int h,
                                  float angle, float scaleX, float scaleY, int inkEffect,
                                  int inkEffectParam);
    void renderSubImage(CTexture* texture, int x, int y, int w, int h, int srcX, int srcY, int srcW,
                        int srcH, int inkEffect, int inkEffectParam);
    void copyAlphaFrom(CTexture* texture);
    void renderPattern(CTexture* texture, int x, int y, int w, int h, int inkEffect,
                       int inkEffectParam);
    void renderTiledImage(CTexture* texture, int x, int y, int w, int h, int inkEffect,
                          int inkEffectParam, float scaleX, float scaleY, bool flipX, bool flipY);
    void renderGradient(GradientColor& colours, int x, int y, int w, int h, int inkEffect,
                        int inkEffectParam);
    void renderLine(int32_t bgr, float x1, float y1, float x2, float y2, float thickness);
    void copyScreenToTexture(CTexture* texture, int x, int y, int w, int h);
    // Draws the texture at once through a program of the caller's own (in ink 0) instead of the
    // ink programs; the program follows the renderer's contract for textured quads. The
    // renderer keeps no note of it afterwards, so it may be deleted at any time.
    void renderImageWithProgram(CShader* program, CTexture* texture, int x, int y, int w, int h);
    // Stencil masking (CRendererStencil.cpp). drawStencilMask sets the stencil to 1 where the
    // program keeps a fragment of the texture at (x, y, w, h), leaving the colours alone; later
    // draws then pass only where it is 1 (inside) or where it is not (outside). Masks add up
    // until endStencilMask clears the stencil and lets everything through again.
    void drawStencilMask(CShader* program, CTexture* texture, int x, int y, int w, int h,
                         bool inside);
    void endStencilMask();
    // Binds the effect program, or without one the general program (defaultProgram), and sends
    // the ink to it. The draw calls choose their ink family's program instead.
    void setInkEffect(int inkEffect, int inkEffectParam, CShader* effectShader);

    // Effect programs.
    int addShader(const std::string& name, const std::string& vertexSource,
                  const std::string& fragmentSource, const std::vector<std::string>& parameterNames,
                  bool usesTexture, bool usesColorMatrix);
    int addShaderFromBundle(const std::string& name, const std::vector<std::string>& parameterNames,
                            bool usesTexture, bool usesColorMatrix);
    void removeShader(int index);
    void selectEffectShader(int index);
    void clearEffectShader();
    void setEffectUniformInt(const std::string& uniformName, int value);
    void setEffectUniformFloat(const std::string& uniformName, float value);
    void setEffectUniformVec4(const std::string& uniformName, float x, float y, float z, float w);
    void setEffectTexture(CTexture* texture, const std::string& uniformName, int unit);
    void setShaderUsesBackground(int index);

    // Textures.
    void removeTexture(CTexture* texture, bool cleanAlso);
    // Forgets a texture that is being destroyed, so no list keeps a dangling pointer.
    void forgetTexture(CTexture* texture);
    void cleanMemory();
    // Answers the number of candidates.
    size_t collectPruneCandidates();
    void pruneTexture();

    // State that textures, programs and callers read.
    bool isES2 = false;
    int backingWidth = 0;
    int backingHeight = 0;
    int maxTextureSize = 0;
    int64_t textureMemory = 0;
    RenderTargetState currentTarget;
    uint32_t mainFramebuffer = 0;
    std::unique_ptr<ProgramBinaryCache> programCache;  // null: every program is compiled
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    int32_t boundTexture = -1;  // texture on unit 0, -1 unknown
    CShader* currentShader = nullptr;
    CShader* effectShader = nullptr;
    int effectShaderIndex = -1;

    size_t renderTargetDepth() const { return targetStack.size(); }
    size_t renderTargetCapacity() const { return targetStack.capacity(); }
    size_t effectSlotCount() const { return effectShaders.size(); }
    CShader* effectShaderAt(int index) const;
    // The general ink program, which takes the effect as a uniform; null if it does not compile.
    CShader* defaultProgram();
    CShader* gradientProgram();
    // The number of built-in programs compiled so far.
    int compiledProgramCount() const;
    // Render targets made for this renderer and not yet released.
    int liveRenderTargets = 0;
    bool isPrunable(const CTexture* texture) const {
        return prunable.count(const_cast<CTexture*>(texture)) != 0;
    }
    const std::vector<CTexture*>& pruneCandidates() const { return candidates; }

  private:
    // The built-in ink programs: the general one, then one per family, each without branches
    // on the effect (the values are the shaders' INK_FAMILY).
    enum InkFamily {
        kGeneralInk,
        kCopyInk,
        kBlendInk,
        kInvertInk,
        kBitwiseInk,
        kMonoInk,
        kInkFamilies
    };
    // A program compiled on first use; one that failed is not tried again.
    struct BuiltInProgram {
        std::unique_ptr<CShader> shader;
        bool failed = false;
    };
    // The ink word resolved into the effect value the shaders know and the blend colour.
    struct Ink {
        int value = 0;
        ColorRGBA colour;
    };
    static Ink resolveInk(int inkEffect, int inkEffectParam);
    CShader* builtIn(BuiltInProgram& slot, const std::string& name, bool texture, bool colorMatrix,
                     const std::string& defines);
    CShader* inkProgram(int family);
    // Sets the batch up for a quad of texture in this ink; false when its program is missing.
    bool batchInk(const CTexture* texture, int inkEffect, int inkEffectParam);
    // A textured quad in the ink: batched without an effect program, drawn at once with one.
    void drawTexturedQuad(CTexture* texture, const Mat3f& textureMatrix, const Mat3f& objectMatrix,
                          const CRect& area, int inkEffect, int inkEffectParam, CShader* effect);
    bool createMainFramebuffer();
    // Drawing may go straight into the surface: it keeps its picture after a present and the
    // picture fills it pixel for pixel.
    bool pictureFillsSurface();
    // Copies the picture into the framebuffer (the drawable's size) at pictureShownAt().
    void showPicture(uint32_t framebuffer, Vec2i drawable);
    // RGBA rows from the top of the bound read framebuffer, whose height is `height`.
    static std::vector<uint8_t> readRows(int x, int y, int w, int h, int height);
    void createGeometry();
    void sizeMainStorage();
    bool countUseAndUpload(CTexture* texture);
    bool uploadIfNeeded(CTexture* texture);
    // Each tile goes to the batch when shader is null, otherwise straight through shader.
    void drawTiles(CShader* shader, CTexture* texture, int x, int y, int w, int h, int tileW,
                   int tileH, float scaleX, float scaleY, bool flipX, bool flipY);
    void drawQuad(CShader* shader, const Mat3f& objectMatrix);
    void dropTexture(CTexture* texture, bool cleanAlso);
    int placeEffectShader(std::unique_ptr<CShader> shader);

    IRenderSurface& surface;
    std::filesystem::path shaderFolder;
    bool valid = false;
    // Drawing goes straight into the surface's default framebuffer: under ES 2, and under
    // ES 3 when the surface keeps its picture after a present.
    bool drawsIntoSurface = false;
    bool magnifyLinear = false;
    // The picture size asked for (0 x 0: the drawable's) and where it shows (empty: 1:1).
    Vec2i pictureRequest;
    CRect shownAt;
    uint32_t colorRenderbuffer = 0;
    uint32_t depthStencilRenderbuffer = 0;
    Vec2i originOffset;
    Array<RenderTargetState> targetStack;
    std::array<BuiltInProgram, kInkFamilies> inkPrograms;
    BuiltInProgram gradientShader;
    std::unique_ptr<CQuadBatch> batch;
    std::vector<std::unique_ptr<CShader>> effectShaders;
    int freeEffectSlots = 0;
    std::unordered_set<CTexture*> prunable;
    std::vector<CTexture*> candidates;
    // GL state cache; 0xFFFFFFFF means unknown.
    uint32_t blendEquationRGB = 0xFFFFFFFFu;
    uint32_t blendEquationAlpha = 0xFFFFFFFFu;
    uint32_t blendSource = 0xFFFFFFFFu;
    uint32_t blendDestination = 0xFFFFFFFFu;
    bool blendingEnabled = true;
    bool clipEnabled = false;
    // A stencil mask is in force (from drawStencilMask to endStencilMask).
    bool stencilMasking = false;
    Vec2i viewportOrigin;
    Vec2i viewportSize;
};
