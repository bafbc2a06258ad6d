// The tick passes of the sprite manager: clearing deleted sprites, committing pending values
// and drawing the list back to front.

#include "app/CRunFrame.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "graphics/IDrawable.h"

void CSpriteGen::spriteClear() {
    if (!deletePending) return;
    deletePending = false;
    CSprite* s = firstSprite;
    while (s != nullptr) {
        CSprite* next = s->objNext;
        if ((s->sprFlags & CSprite::SPR_DELETED) != 0) killSprite(s, false);
        s = next;
    }
}

namespace {
// The commit waits on memory when many sprites moved: the fields it reads of the sprites further
// on in the queue are fetched while one is committed. A commit takes a few nanoseconds and a
// load from memory about a hundred, so the fetch runs 32 sprites ahead. Each sprite was changed in
// this tick with its object, and below 2,048 objects (about 800 bytes each with their parts and
// sprite) the tick's state stays in the core's own caches, as the object walk's fetches also
// assume: fewer queued sprites than that are committed without fetches, which would cost
// instructions without hiding misses.
constexpr size_t kCommitFetchAhead = 32;
constexpr size_t kCommitFetchMinSprites = 2048;
}  // namespace

void CSpriteGen::spriteUpdate() {
    // Committing is idempotent: after a commit, every pending value equals its committed one
    // until a call of the manager writes a new one, and each such call files its sprite (or,
    // changing every sprite, asks for the whole list), unless the commit walks every slot.
    // A sprite's values, the queue mark aside.
    const auto commitValues = [this](CSprite& s) {
        // Most committed sprites are image sprites that moved or showed another image: one test.
        constexpr int32_t kPlainTests =
            CSprite::SPR_CHANGED | CSprite::SPR_OWNERDRAW | CSprite::SPR_RECALC;
        if ((s.sprFlags & kPlainTests) == CSprite::SPR_CHANGED) [[likely]] {
            s.commitPlace();
            return;
        }
        if ((s.sprFlags & CSprite::SPR_CHANGED) != 0) {
            if ((s.sprFlags & CSprite::SPR_OWNERDRAW) == 0)
                s.commitPlace();
            else
                s.commitPosition();
        }
        if ((s.sprFlags & CSprite::SPR_RECALC) != 0) {
            s.sprFlags &= ~CSprite::SPR_RECALC;
            recalcSpriteSurface(&s);
        }
    };
    const auto commit = [&commitValues](CSprite& s) {
        s.sprCommitQueued = false;
        commitValues(s);
    };
    if (commitAll) {
        commitAll = false;
        for (CSprite* s = firstSprite; s != nullptr; s = s->objNext) commit(*s);
    }
    CSprite* const* queue = commitQueue.get();
    const auto n = static_cast<size_t>(commitEnd - queue);
    size_t i = 0;
    for (; n >= kCommitFetchMinSprites && i + kCommitFetchAhead < n; ++i) {
        const auto* ahead = reinterpret_cast<const char*>(queue[i + kCommitFetchAhead]);
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + kSpriteHotBytes - 1);
        commit(*queue[i]);
    }
    for (; i < n; ++i) commit(*queue[i]);
    commitEnd = commitQueue.get();
    const size_t slots = blocks.size() * kBlockSize;
    if (!walkBlocks) {
        walkBlocks =
            n >= kWalkMinSprites && n * kWalkEnterDenominator >= slots * kWalkEnterNumerator;
        return;
    }
    // Every slot is committed: nothing was filed. A slot not in use holds a cleared sprite,
    // which commits nothing. When fewer changes than half of the slots were made, filing them
    // costs less again.
    for (const auto& block : blocks) {
        CSprite* const end = block.get() + kBlockSize;
        for (CSprite* s = block.get(); s != end; ++s) commitValues(*s);
    }
    walkBlocks = walkChanges * kWalkLeaveDenominator >= slots * kWalkLeaveNumerator;
    walkChanges = 0;
}

const CLayer* CSpriteGen::frameLayer(int index) const {
    if (frame == nullptr || index < 0 || static_cast<size_t>(index) >= frame->layers.size())
        return nullptr;
    return frame->layers[static_cast<size_t>(index)].get();
}

const SpriteLayerView* CSpriteGen::layerView(int index) {
    const CLayer* layer = frameLayer(index);
    if (layer == nullptr) return nullptr;
    // Rebuilt only when the frame's layers changed.
    const size_t count = frame->layers.size();
    if (layerViews.size() != count || layerViews[static_cast<size_t>(index)].getLayer() != layer) {
        releaseLayerViews();
        layerViews.reserve(count);
        for (const auto& l : frame->layers) layerViews.emplace_back(l.get(), &window);
    }
    return &layerViews[static_cast<size_t>(index)];
}

void CSpriteGen::winDrawSprites(CRenderer& renderer) {
    bool layerSet = false;
    int currentLayer = 0;
    for (CSprite* s = firstSprite; s != nullptr; s = s->objNext) {
        if ((s->sprFlags & (CSprite::SPR_HIDDEN | CSprite::SPR_INVISIBLE)) != 0) continue;
        const int layer = s->sprLayer / 2;
        if (!layerSet || layer != currentLayer) {
            renderer.setCurrentLayer(layerView(layer));
            currentLayer = layer;
            layerSet = true;
        }
        if ((s->sprFlags & CSprite::SPR_OWNERDRAW) != 0 && s->sprRout != nullptr) {
            if (s->sprEffectShader != -1) {
                renderer.selectEffectShader(s->sprEffectShader);
                setEffectPixelSize(renderer, saturating::sub(s->sprX2, s->sprX1),
                                   saturating::sub(s->sprY2, s->sprY1));
            } else {
                renderer.clearEffectShader();
            }
            s->sprRout->spriteDraw(&renderer, s, bank, s->sprX1, s->sprY1);
            if (s->sprEffectShader != -1) renderer.clearEffectShader();
        } else {
            s->draw(renderer);
        }
        s->sprFlags &= ~CSprite::SPR_CHANGED;
    }
}

void CSpriteGen::drawSprite(CSprite* s, CRenderer& renderer) {
    if (s == nullptr) return;
    if ((s->sprFlags & CSprite::SPR_OWNERDRAW) != 0 && s->sprRout != nullptr)
        s->sprRout->spriteDraw(&renderer, s, bank, s->sprX1, s->sprY1);
    else
        s->draw(renderer);
}

CImage* CSpriteGen::bankImage(int16_t handle) const {
    return bank != nullptr ? bank->getImageFromHandle(handle) : nullptr;
}

void CSpriteGen::pasteSpriteEffect(CRenderer& renderer, int16_t imageHandle, int x, int y,
                                   int flags, int inkEffect, int inkEffectParam, int effectShader) {
    CImage* image = bankImage(imageHandle);
    if (image == nullptr) return;
    if ((flags & 1) != 0) {
        x -= image->xSpot;
        y -= image->ySpot;
    }
    if (effectShader != -1) {
        renderer.selectEffectShader(effectShader);
        setEffectPixelSize(renderer, image->width, image->height);
    } else {
        renderer.clearEffectShader();
    }
    renderer.renderImage(image, x, y, image->width, image->height, inkEffect, inkEffectParam);
    if (effectShader != -1) renderer.clearEffectShader();
}
