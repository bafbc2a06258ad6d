/*
 * Creates, changes and removes the sprites of a display list linked from back to front. Sprites
 * live in blocks that are kept, and removed ones return to a free list chained through objNext, so
 * their addresses stay valid for reuse. Changes write the sprite's values, mark it and file it in
 * a commit queue; operations on the whole list set commitAll instead. delSprite only marks a
 * sprite for later removal, while killSprite unlinks it at once.
 */
#include "graphics/CSpriteGen.h"

#include <algorithm>
#include <cmath>

#include "app/CRunFrame.h"
#include "graphics/CRenderer.h"
#include "graphics/IDrawable.h"

namespace {

// Scales below 0, and undefined ones, become 0.
float clampScale(float scale) {
    // The comparison is false for NaN too, so NaN takes the 0 branch.
    return scale > 0.0f ? scale : 0.0f;
}

// The angle reduced to [0, 360); an undefined or infinite angle becomes 0.
float reduceAngle(float angle) {
    // Most angles are in range already, which the remainder would give back unchanged.
    if (angle >= 0.0f && angle < 360.0f) return angle;
    if (!std::isfinite(angle)) return 0.0f;
    float a = std::fmod(angle, 360.0f);
    // The remainder keeps the sign of the angle: -450 leaves -90, which becomes 270.
    if (a < 0) a += 360.0f;
    return a;
}

int16_t layerKey(int layer, int32_t flags) {
    // In layer 3 a background sprite gets 6 and an ordinary one 7, and getSpriteLayer halves both
    // back to 3. Layers above 16383 do not fit the 16-bit result.
    return static_cast<int16_t>(layer * 2 + ((flags & CSprite::SPR_BACKGROUND) != 0 ? 0 : 1));
}

}  // namespace

CSpriteGen::CSpriteGen(CImageBank* imageBank, CRunApp* runApp) : app(runApp), bank(imageBank) {}

CSpriteGen::~CSpriteGen() {
    releaseLayerViews();
}

void CSpriteGen::setFrame(CRunFrame* runFrame) {
    frame = runFrame;
    // The views are dropped on every call, even when the same frame is set again.
    releaseLayerViews();
}

void CSpriteGen::releaseLayerViews() {
    // The renderer must not keep one of the views as its current layer.
    CRenderer* renderer = CRenderer::getRenderer();
    if (renderer != nullptr && !layerViews.empty()) {
        const IRenderLayer* current = renderer->currentLayer();
        for (const SpriteLayerView& view : layerViews)
            if (current == &view) renderer->setCurrentLayer(nullptr);
    }
    // The views are destroyed only after the loop, which compares their addresses with the
    // renderer's current layer.
    layerViews.clear();
}

void CSpriteGen::setWindowPosition(int32_t x, int32_t y) {
    window.windowX = x;
    window.windowY = y;
}

// ---- Storage ----

CSprite* CSpriteGen::winAllocSprite() {
    if (freeSprites == nullptr) {
        blocks.push_back(std::make_unique<CSprite[]>(kBlockSize));
        CSprite* block = blocks.back().get();
        // Filling from the last sprite to the first leaves block[0] at the head of the free list,
        // so a new block is handed out in address order.
        for (size_t i = kBlockSize; i-- > 0;) {
            block[i].objNext = freeSprites;
            freeSprites = &block[i];
        }
        // The queue grows together with the blocks, so it has room to hold each sprite once.
        growCommitQueue();
    }
    CSprite* sprite = freeSprites;
    // The next free sprite is read before the clear below resets objNext.
    freeSprites = sprite->objNext;
    clearKeepingQueueMark(*sprite, bank);
    // The new sprite starts at the front end of the list; the callers move it with sortLastSprite
    // once its layer and z order are set.
    linkAfter(sprite, lastSprite);
    lastSprite = sprite;
    queueCommit(sprite);
    return sprite;
}

void CSpriteGen::winFreeSprite(CSprite* sprite) {
    if (sprite->objPrev != nullptr)
        sprite->objPrev->objNext = sprite->objNext;
    else
        firstSprite = sprite->objNext;
    if (sprite->objNext != nullptr)
        sprite->objNext->objPrev = sprite->objPrev;
    else
        lastSprite = sprite->objPrev;
    // The links have been used by now, so they can be wiped; objNext is then reused for the free
    // list. The sprite may still be in the commit queue, which is why its mark survives.
    clearKeepingQueueMark(*sprite, nullptr);
    sprite->objNext = freeSprites;
    freeSprites = sprite;
}

// ---- Creation ----

CSprite* CSpriteGen::addSprite(int x, int y, int16_t image, int16_t layer, int zOrder,
                               int backColor, int flags, CObject* owner) {
    CSprite* s = winAllocSprite();
    s->bank = bank;
    // The caller's flags cannot set the deleted, recalculation, owner-draw, no-bank or transformed
    // bits. The no-bank bit is derived from the bank here, and a fresh sprite has scale 1 and
    // angle 0, so it is not transformed.
    s->sprFlags = ((flags | CSprite::SPR_CHANGED) & ~(0x7003 | CSprite::SPR_TRANSFORMED)) |
                  (bank != nullptr ? 0 : CSprite::SPR_NOBANK);
    s->sprLayer = layerKey(layer, s->sprFlags);
    s->sprZOrder = zOrder;
    s->sprX = s->sprXnew = x;
    s->sprY = s->sprYnew = y;
    s->sprImg = s->sprImgNew = image;
    s->sprExtraInfo = owner;
    s->sprEffect = 0x10000000;
    s->sprEffectParam = 0;
    s->sprEffectShader = -1;
    s->sprX1z = s->sprY1z = -1;
    s->sprBackColor = (s->sprFlags & CSprite::SPR_BACKCOLOR) != 0 ? backColor : 0;
    // The box depends on the flags, position and image, so it comes after them. Copying it to the
    // committed edges gives the sprite a usable box before its first commit.
    s->updateBoundingBox();
    s->sprX1 = s->sprX1new, s->sprY1 = s->sprY1new;
    s->sprX2 = s->sprX2new, s->sprY2 = s->sprY2new;
    sortLastSprite(s);
    return s;
}

CSprite* CSpriteGen::addOwnerDrawSprite(int x1, int y1, int x2, int y2, int16_t layer, int zOrder,
                                        int backColor, int flags, CObject* owner,
                                        IDrawable* routine, const SpriteInk* ownerInk) {
    CSprite* s = winAllocSprite();
    s->sprX = s->sprXnew = x1;
    s->sprY = s->sprYnew = y1;
    s->sprX1 = s->sprX1new = x1, s->sprY1 = s->sprY1new = y1;
    s->sprX2 = s->sprX2new = x2, s->sprY2 = s->sprY2new = y2;
    s->sprX1z = s->sprY1z = -1;
    // Unlike addSprite, this forces the owner-draw bit on. The box comes from the caller, so no
    // image is consulted and updateBoundingBox is not called.
    s->sprFlags = ((flags | CSprite::SPR_OWNERDRAW | CSprite::SPR_CHANGED) &
                   ~(0x1003 | CSprite::SPR_TRANSFORMED)) |
                  (s->bank != nullptr ? 0 : CSprite::SPR_NOBANK);
    s->sprLayer = layerKey(layer, s->sprFlags);
    s->sprZOrder = zOrder;
    s->sprExtraInfo = owner;
    s->sprRout = routine;
    // An ink given without an owner is ignored in favour of the default SpriteInk.
    const SpriteInk ink = owner != nullptr && ownerInk != nullptr ? *ownerInk : SpriteInk{};
    s->sprEffect = ink.effect;
    s->sprEffectParam = ink.effectParam;
    s->sprEffectShader = ink.effectShader;
    s->sprBackColor = (s->sprFlags & CSprite::SPR_BACKCOLOR) != 0 ? backColor : 0;
    sortLastSprite(s);
    return s;
}

// ---- Changes ----

void CSpriteGen::growCommitQueue() {
    // Doubled, as a vector grows, so that making many sprites copies the queue a few times.
    const size_t slots = blocks.size() * kBlockSize;
    if (commitRoom >= slots) return;
    // With room for two blocks, a third block makes room for four, and the fourth then returns
    // early above.
    const size_t room = std::max(slots, commitRoom * 2);
    auto larger = std::make_unique_for_overwrite<CSprite*[]>(room);
    // commitEnd moves to the new array here, before the assignment below frees the old one it
    // pointed into. Slots past commitEnd stay uninitialised.
    commitEnd = std::copy(commitQueue.get(), commitEnd, larger.get());
    commitQueue = std::move(larger);
    commitRoom = room;
}

// Resets every field except the queue mark. The queue holds plain pointers, so a sprite freed and
// reused while still filed must keep saying so, or it could be filed a second time.
void CSpriteGen::clearKeepingQueueMark(CSprite& sprite, CImageBank* spriteBank) {
    const bool queued = sprite.sprCommitQueued;
    sprite = CSprite(spriteBank);
    sprite.sprCommitQueued = queued;
}

void CSpriteGen::boxAndQueue(CSprite* sprite) {
    sprite->updateBoundingBox();
    queueCommit(sprite);
}

void CSpriteGen::transformedChange(CSprite* sprite, bool newImage) {
    sprite->sprFlags |= CSprite::SPR_CHANGED | (newImage ? CSprite::SPR_RECALC : 0);
    boxAndQueue(sprite);
}

CSprite* CSpriteGen::modifSpriteTransform(CSprite* s, int x, int y, int16_t image, float scaleX,
                                          float scaleY, bool resample, float angle,
                                          bool antialias) {
    if (s == nullptr) return nullptr;
    scaleX = clampScale(scaleX);
    scaleY = clampScale(scaleY);
    angle = reduceAngle(angle);
    const bool same = scaleX == s->sprScaleX && scaleY == s->sprScaleY &&
                      resample == s->getSpriteScaleResample() && angle == s->sprAngle &&
                      antialias == s->getSpriteAngleAntiA();
    // With scales, angle and both smoothing flags unchanged, this is only a move or an image
    // change.
    if (same) return modifSprite(s, x, y, image);
    // Tested before setTransform rewrites the flag: the recalculation bit is added here only if
    // the sprite was already turned or scaled before this change.
    if (s->isTransformed()) s->sprFlags |= CSprite::SPR_RECALC;
    s->setTransform(scaleX, scaleY, angle);
    s->sprFlags &= ~(CSprite::SPR_RESAMPLE | CSprite::SPR_ANTIALIAS);
    if (resample) s->sprFlags |= CSprite::SPR_RESAMPLE;
    if (antialias) s->sprFlags |= CSprite::SPR_ANTIALIAS;
    s->sprXnew = x;
    s->sprYnew = y;
    s->sprImgNew = image;
    // The box reads the pending position and image as well as the new transform, so all of them
    // must be stored first.
    s->updateBoundingBox();
    s->sprFlags |= CSprite::SPR_CHANGED;
    queueCommit(s);
    return s;
}

CSprite* CSpriteGen::modifSpriteEffect(CSprite* s, int inkEffect, int inkEffectParam,
                                       int effectShader) {
    if (s == nullptr) return nullptr;
    s->sprEffect = inkEffect;
    s->sprEffectParam = inkEffectParam;
    s->sprEffectShader = effectShader;
    s->sprFlags |= CSprite::SPR_CHANGED;
    queueCommit(s);
    // Only the low 16 bits choose the case. Ink 1 is invisible exactly at parameter 128, and ink
    // 0x1000 when the parameter's top byte is 0: 0x00FFFFFF hides the sprite, 0x80FFFFFF shows it.
    // Other inks leave the flag as it was.
    const int low = inkEffect & 0xFFFF;
    bool invisible = (s->sprFlags & CSprite::SPR_INVISIBLE) != 0;
    if (low == 1) invisible = inkEffectParam == 128;
    if (low == 0x1000) invisible = ((static_cast<uint32_t>(inkEffectParam) >> 24) & 0xFF) == 0;
    s->sprFlags = invisible ? (s->sprFlags | CSprite::SPR_INVISIBLE)
                            : (s->sprFlags & ~CSprite::SPR_INVISIBLE);
    return s;
}

CSprite* CSpriteGen::modifOwnerDrawSprite(CSprite* s, int x1, int y1, int x2, int y2) {
    if (s == nullptr) return nullptr;
    // Only the pending box changes; the committed one keeps its edges until the commit.
    s->sprX1new = x1, s->sprY1new = y1, s->sprX2new = x2, s->sprY2new = y2;
    s->sprFlags |= CSprite::SPR_CHANGED;
    queueCommit(s);
    return s;
}

void CSpriteGen::setSpriteScale(CSprite* s, float scaleX, float scaleY, bool resample) {
    if (s == nullptr) return;
    scaleX = clampScale(scaleX);
    scaleY = clampScale(scaleY);
    if (scaleX == s->sprScaleX && scaleY == s->sprScaleY && resample == s->getSpriteScaleResample())
        return;
    // The current angle is passed along because the transformed flag is decided from all three
    // values: returning to scale 1 clears it only at angle 0.
    s->setTransform(scaleX, scaleY, s->sprAngle);
    s->sprFlags |= CSprite::SPR_CHANGED | CSprite::SPR_RECALC;
    queueCommit(s);
    s->sprFlags =
        resample ? (s->sprFlags | CSprite::SPR_RESAMPLE) : (s->sprFlags & ~CSprite::SPR_RESAMPLE);
    s->updateBoundingBox();
}

void CSpriteGen::setSpriteAngle(CSprite* s, float angle, bool antialias) {
    if (s == nullptr) return;
    // Reduced before the comparison, so asking an unturned sprite for 360 degrees counts as no
    // change.
    angle = reduceAngle(angle);
    if (angle == s->sprAngle && antialias == s->getSpriteAngleAntiA()) return;
    s->setTransform(s->sprScaleX, s->sprScaleY, angle);
    s->sprFlags |= CSprite::SPR_CHANGED | CSprite::SPR_RECALC;
    queueCommit(s);
    s->sprFlags = antialias ? (s->sprFlags | CSprite::SPR_ANTIALIAS)
                            : (s->sprFlags & ~CSprite::SPR_ANTIALIAS);
    s->updateBoundingBox();
}

// ---- Visibility and deletion ----

void CSpriteGen::showSprite(CSprite* s, bool show) {
    if (s == nullptr) return;
    if (show) {
        s->sprFlags &= ~CSprite::SPR_HIDDEN;
        // Only a static sprite is marked as changed when shown; any other is just queued.
        if ((s->sprFlags & CSprite::SPR_STATIC) != 0) s->sprFlags |= CSprite::SPR_CHANGED;
        queueCommit(s);
        return;
    }
    if ((s->sprFlags & CSprite::SPR_HIDDEN) != 0) return;
    // No zone is ever recorded, so a sprite is hidden at once and not marked.
    if (s->sprX1z == -1 && s->sprY1z == -1) {
        s->sprFlags |= CSprite::SPR_HIDDEN;
        return;
    }
    s->sprFlags |= CSprite::SPR_HIDDEN | CSprite::SPR_CHANGED;
    queueCommit(s);
}

// Applies a mode to one sprite, or to the whole list when the sprite is null. The two switches
// differ: a single sprite is marked changed even while hidden, an unknown mode does nothing to its
// flags, and mode 17 has a case only for the list.
void CSpriteGen::activeSprite(CSprite* s, int mode, const CRect& /*rect*/) {
    using S = CSprite;
    if (s != nullptr) {
        queueCommit(s);
        switch (mode) {
            case 0:
                s->sprFlags |= S::SPR_STATIC | S::SPR_CHANGED;
                break;
            case 1:
                s->sprFlags |= S::SPR_CHANGED;
                break;
            case 2:
                s->sprFlags &= ~S::SPR_STATIC;
                break;
            case 4:
                s->sprFlags &= ~S::SPR_INVISIBLE;
                break;
            case 8:
                s->sprFlags |= S::SPR_INVISIBLE;
                break;
            default:
                break;
        }
        return;
    }
    // One flag stands in for queueing every sprite in the loop below.
    commitAll = true;
    for (CSprite* p = firstSprite; p != nullptr; p = p->objNext) {
        const bool hidden = (p->sprFlags & S::SPR_HIDDEN) != 0;
        switch (mode) {
            case 0:
                p->sprFlags |= S::SPR_STATIC;
                if (!hidden) p->sprFlags |= S::SPR_CHANGED;
                break;
            case 1:
                if (!hidden) p->sprFlags |= S::SPR_CHANGED;
                break;
            case 4:
                p->sprFlags &= ~S::SPR_INVISIBLE;
                break;
            case 8:
                p->sprFlags |= S::SPR_INVISIBLE;
                break;
            case 17:
                if (!hidden && (p->sprFlags & S::SPR_BACKGROUND) == 0)
                    p->sprFlags |= S::SPR_CHANGED;
                break;
            default:
                p->sprFlags &= ~S::SPR_STATIC;
                break;  // mode 2 and any other
        }
    }
}

// The sprite stays linked and its pointer stays valid; deletePending records that a marked sprite
// awaits removal. Its collision bit goes at once, before that removal.
void CSpriteGen::delSprite(CSprite* s) {
    if (s == nullptr) return;
    s->sprFlags &= ~CSprite::SPR_COLLIDES;
    s->sprFlags |= CSprite::SPR_DELETED | CSprite::SPR_CHANGED;
    queueCommit(s);
    deletePending = true;
    // True only for a static sprite that is not hidden; a hidden one keeps its static bit.
    if ((s->sprFlags & (CSprite::SPR_STATIC | CSprite::SPR_HIDDEN)) == CSprite::SPR_STATIC)
        s->sprFlags &= ~CSprite::SPR_STATIC;
}

void CSpriteGen::killSprite(CSprite* s, bool fast) {
    if (s == nullptr) return;
    // The owner's routine is told while the sprite is still linked and filled in. A fast kill,
    // SPR_NOKILL or a null routine skips the call.
    if (!fast &&
        (s->sprFlags & (CSprite::SPR_OWNERDRAW | CSprite::SPR_NOKILL)) == CSprite::SPR_OWNERDRAW &&
        s->sprRout != nullptr)
        s->sprRout->spriteKill(s);
    // The sprite is now first on the free list, so the next creation reuses it and callers must
    // drop their pointer.
    winFreeSprite(s);
}
