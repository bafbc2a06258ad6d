// The perspective extension's drawing: the picture (the screen under the object, a frozen copy
// or the image of an active object) drawn back at the object's place through the effect program.
#include <algorithm>

#include "app/CLayer.h"
#include "app/CRunApp.h"
#include "base/IntMath.h"
#include "extensions/CExtension.h"
#include "extensions/persp/CRunPersp.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CRenderToTexture.h"
#include "graphics/CRenderer.h"
#include "graphics/CSprite.h"
#include "run/CRun.h"

namespace {

// The program of each effect and the uniforms it takes, in the order they are set.
struct EffectProgram {
    const char* name;
    // prepareShader hands these names over when it loads the program, and displayRunObject later
    // sets the values by name, so a name changed here must also change in effectUniforms.
    std::vector<std::string> uniforms;
};
const EffectProgram* effectProgram(int32_t effect) {
    static const EffectProgram programs[] = {
        {"panorama_ext", {"fB", "pDir"}},
        {"persp_ext", {"fA", "fB", "pDir"}},
        {"sinewave_ext", {"Zoom", "WaveIncrement", "Offset", "pDir"}},
        {"sineoffset_ext", {"Zoom", "WaveIncrement", "Offset", "pDir"}},
    };
    // An effect outside 0 to 3 gives null, which prepareShader takes as nothing to load.
    return effect >= 0 && effect < 4 ? &programs[effect] : nullptr;
}

// Puts the renderer's blending back as it was, whichever way the display ends.
class BlendingKept {
  public:
    // The old state is read before blending is switched off, so the destructor can restore it on
    // each return of displayRunObject, including the one where there is no picture to draw.
    explicit BlendingKept(CRenderer& r) : renderer(r), was(r.isBlending()) {
        renderer.setBlending(false);
    }
    ~BlendingKept() { renderer.setBlending(was); }
    // A copy would restore the state a second time when it is destroyed, perhaps after someone
    // else has changed it.
    BlendingKept(const BlendingKept&) = delete;
    BlendingKept& operator=(const BlendingKept&) = delete;

  private:
    CRenderer& renderer;
    bool was;
};

}  // namespace

int32_t CRunPerspective::backgroundRGB() const {
    // The frame keeps red in the low byte while the clear call gets red in the high one, so the
    // outer bytes change places: 0x332211 becomes 0x112233. Without a frame the colour is 0.
    const int32_t bgr = rh && rh->rhFrame ? rh->rhFrame->leBackground : 0;
    return (bgr & 0xFF00) | ((bgr >> 16) & 0xFF) | ((bgr & 0xFF) << 16);
}

bool CRunPerspective::drawableSize(const CRenderer& renderer, int32_t w, int32_t h) const {
    // The smaller of the two limits counts, and a renderer limit of 0 or less is ignored. With a
    // limit of 4096 a side of 5000 is refused although it is below kMaxPictureSide.
    int32_t cap = kMaxPictureSide;
    if (renderer.maxTextureSize > 0) cap = std::min(cap, renderer.maxTextureSize);
    return w > 0 && h > 0 && w <= cap && h <= cap;
}

void CRunPerspective::prepareShader(CRenderer& renderer) {
    // A change of effect takes hold here, at the next display, and not where it is asked for: the
    // old program is removed first, then the one for the current Effect is loaded below.
    if (bRemoveShader && idxShader != -1) {
        bRemoveShader = false;
        renderer.removeShader(idxShader);
        idxShader = -1;
        // Uniform values belong to the program just removed, so no effect may still count as
        // having its values set.
        oncePano = oncePers = onceSine = onceOffs = false;
    }
    if (idxShader != -1) return;
    const EffectProgram* program = effectProgram(Effect);
    if (!program) return;
    // While idxShader is -1 each display tries again to load the program, and displayRunObject
    // draws nothing.
    idxShader = renderer.addShaderFromBundle(program->name, program->uniforms, true, false);
    clearCurrentUniformFlag();
}

void CRunPerspective::displayRunObject(CRenderer* renderer) {
    if (!renderer || !ho || !rh || !ho->ros || !(ho->ros->rsFlags & CRSpr::RSFLAG_VISIBLE)) return;
    const int32_t sx = intmath::wrapSub(ho->getX(), rh->rhWindowX);
    const int32_t sy = intmath::wrapSub(ho->getY(), rh->rhWindowY);
    // The position is stored before the later exits, so posX and posY follow the object even when
    // nothing is drawn.
    posX = sx;
    posY = sy;
    if (isOpenGL2) return;
    const int32_t w = ho->hoImgWidth, h = ho->hoImgHeight;
    // An empty or oversized rectangle has no picture.
    if (!drawableSize(*renderer, w, h)) return;
    // The texture is made at the first display with a drawable size and then kept. It must exist
    // before choosePicture, which returns it while paused and copies the screen into it otherwise.
    if (!TempImage) TempImage = std::make_unique<CRenderToTexture>(w, h, rh->rhApp, renderer);
    prepareShader(*renderer);
    if (ho->hoOEFlags & 0x800) {
        // Only the drawing position moves with the layer; sx and sy stay as they are for reading
        // the picture. With sx 100, xCoef 0.5, rhWindowX 40 and layer x 10, posX becomes 100 + 20
        // + 10 = 130.
        if (const CLayer* layer = rh->getLayer(ho->hoLayer)) {
            posX = intmath::doubleToInt(posX + layer->xCoef * rh->rhWindowX + layer->x);
            posY = intmath::doubleToInt(posY + layer->yCoef * rh->rhWindowY + layer->y);
        }
    }
    // This comes before choosePicture because activePicture draws too, and its image must also be
    // written without blending.
    BlendingKept blending(*renderer);
    CTexture* picture = choosePicture(*renderer, sx, sy, w, h);
    if (!picture || idxShader == -1) return;
    // The values are sent once and then stay in the program. A new zoom, offset, direction or size
    // therefore shows only after the flag of the current effect has been cleared.
    if (bool* flag = currentUniformFlag(); flag && !*flag) {
        renderer->selectEffectShader(idxShader);
        const Uniforms u = effectUniforms(w, h);
        for (int k = 0; k < u.count; ++k) {
            const Uniform& v = u.values[static_cast<size_t>(k)];
            if (v.isInt)
                renderer->setEffectUniformInt(v.name, v.i);
            else
                renderer->setEffectUniformFloat(v.name, v.f);
        }
        renderer->clearEffectShader();
        *flag = true;
    }
    // The program is selected for this one draw and cleared straight after, so that objects drawn
    // later do not pass through the distortion.
    renderer->selectEffectShader(idxShader);
    renderer->renderImage(picture, posX, posY, w, h, 0, 0);
    renderer->clearEffectShader();
}

CTexture* CRunPerspective::choosePicture(CRenderer& renderer, int32_t sx, int32_t sy, int32_t w,
                                         int32_t h) {
    // Pausing wins over a chosen object: TempImage is returned without being written, so it keeps
    // showing its last contents.
    if (pauseReadingBckg) return TempImage.get();
    if (object != 0) {
        CObject* source = pictureObject();
        // Only an active object's image can be shown; a gone object shows nothing.
        if (!source || source->hoType != 2) return nullptr;
        return activePicture(renderer, *source, sx, sy, w, h);
    }
    return screenPicture(renderer, sx, sy, w, h);
}

CTexture* CRunPerspective::activePicture(CRenderer& renderer, CObject& source, int32_t sx,
                                         int32_t sy, int32_t w, int32_t h) {
    const CSprite* sprite = source.roc ? source.roc->rcSprite : nullptr;
    CImageBank* bank = rh->rhApp ? rh->rhApp->imageBank.get() : nullptr;
    CImage* image = sprite && bank ? bank->getImageFromHandle(sprite->sprImg) : nullptr;
    if (!image) return nullptr;
    // A sprite with this flag is placed by its top left corner, so the image's hot spot must not
    // be subtracted below.
    const bool noHotSpot = (sprite->getSpriteFlags() & CSprite::SPR_NOHOTSPOT) != 0;
    const int32_t hx = noHotSpot ? 0 : image->xSpot;
    const int32_t hy = noHotSpot ? 0 : image->ySpot;
    // The differences are taken in 64 bits so that extreme sprite coordinates cannot overflow.
    const int64_t sw = int64_t{sprite->sprX2new} - sprite->sprX1new;
    const int64_t sh = int64_t{sprite->sprY2new} - sprite->sprY1new;
    // The object must cover the whole rectangle.
    if (sw <= 0 || sh <= 0 || w > sw || h > sh) return nullptr;
    if (!renderToTexture)
        renderToTexture = std::make_unique<CRenderToTexture>(w, h, rh->rhApp, &renderer);
    // Everything drawn from here to unbindFrameBuffer lands in the texture and not on the screen.
    // The clear removes what the previous display left there.
    renderToTexture->bindFrameBuffer();
    renderToTexture->clearColorChannelWithColor(backgroundRGB());
    // The image where it shows on screen, relative to the rectangle.
    const int64_t left = int64_t{source.hoX} - rh->rhWindowX - hx - sx;
    // With hoY 300, rhWindowY 100, a hot spot of 20 and sy 150, top is 30: the image starts 30
    // pixels below the top of the rectangle.
    const int64_t top = int64_t{source.hoY} - rh->rhWindowY - hy - sy;
    // The 64-bit values are limited before they are narrowed to int: positions to -32768 through
    // 8192, sizes to at most 32768.
    renderer.renderTiledImage(
        image, static_cast<int>(std::clamp<int64_t>(left, -kMaxPictureSide * 4, kMaxPictureSide)),
        static_cast<int>(std::clamp<int64_t>(top, -kMaxPictureSide * 4, kMaxPictureSide)),
        static_cast<int>(std::min<int64_t>(sw, kMaxPictureSide * 4)),
        static_cast<int>(std::min<int64_t>(sh, kMaxPictureSide * 4)), 0, 0, 1.0f, 1.0f, false,
        false);
    renderToTexture->unbindFrameBuffer();
    return renderToTexture.get();
}

CTexture* CRunPerspective::screenPicture(CRenderer& renderer, int32_t sx, int32_t sy, int32_t w,
                                         int32_t h) {
    // Draws still waiting in the batch must reach the screen first, or the copy would miss them.
    renderer.flushBatch();
    // The background colour fills the texture once before its first copy, so parts that a copy
    // does not reach have a defined colour.
    if (cleanTexture) {
        cleanTexture = false;
        TempImage->bindFrameBuffer();
        TempImage->clearColorChannelWithColor(backgroundRGB());
        TempImage->unbindFrameBuffer();
    }
    // Only a rectangle that meets the screen is copied; elsewhere the picture stays as it was.
    const bool onScreen = sx < renderer.backingWidth && sy < renderer.backingHeight &&
                          int64_t{sx} + w > 0 && int64_t{sy} + h > 0;
    // With sx -50 and w 40 the right edge is at -10, so nothing is copied and the last picture is
    // drawn again.
    if (onScreen) renderer.copyScreenToTexture(TempImage.get(), sx, sy, w, h);
    return TempImage.get();
}
