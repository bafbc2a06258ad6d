#pragma once
// The sprite manager: the frame's display list, sorted back to front by layer key then
// z-order, committed and drawn once per tick, and asked which sprite lies where.

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "graphics/CSprite.h"
#include "graphics/SpriteLayerView.h"

class CImage;
class CImageBank;
class CMask;
class CRenderer;
class CRunApp;
class CRunFrame;

// The ink of an owner's sprite handler, copied into its owner-drawn sprite at creation.
struct SpriteInk {
    int32_t effect = 0x10000000;
    int32_t effectParam = 0;
    int32_t effectShader = -1;
};

class CSpriteGen {
  public:
    // Test flags of the collision tests.
    static constexpr int32_t SCF_NOPLATFORM = 0x1;
    static constexpr int32_t SCF_EVENNOCOL = 0x4;
    static constexpr int32_t SCF_BACKGROUND = 0x8;

    CSpriteGen(CImageBank* bank, CRunApp* app);
    ~CSpriteGen();
    CSpriteGen(const CSpriteGen&) = delete;
    CSpriteGen& operator=(const CSpriteGen&) = delete;

    void setFrame(CRunFrame* runFrame);
    // The frame window's position (the run header's rhWindowX, rhWindowY), read by the layer
    // transforms and the point tests.
    void setWindowPosition(int32_t x, int32_t y);
    void winSetColMode(int16_t mode) { colMode = mode; }

    // Creation.
    CSprite* addSprite(int x, int y, int16_t image, int16_t layer, int zOrder, int backColor,
                       int flags, CObject* owner);
    // ownerInk: the owner's sprite-handler ink when it has a sprite handler.
    CSprite* addOwnerDrawSprite(int x1, int y1, int x2, int y2, int16_t layer, int zOrder,
                                int backColor, int flags, CObject* owner, IDrawable* routine,
                                const SpriteInk* ownerInk = nullptr);

    // Changes, committed by the next spriteUpdate. Inline: a moving object changes its sprite
    // every tick.
    CSprite* modifSprite(CSprite* s, int x, int y, int16_t image) {
        if (s == nullptr) return nullptr;
        if (x == s->sprXnew && y == s->sprYnew && image == s->sprImgNew) return s;
        const bool newImage = image != s->sprImgNew;
        s->sprXnew = x;
        s->sprYnew = y;
        s->sprImgNew = image;
        // The rare cases end the change out of line, so that its common path calls nothing.
        if (s->isTransformed()) {
            transformedChange(s, newImage);
            return s;
        }
        s->sprFlags |= CSprite::SPR_CHANGED;
        if (!s->setUnturnedBox()) {
            boxAndQueue(s);
            return s;
        }
        queueCommit(s);
        return s;
    }
    // modifSprite of a sprite that staysPlain answers for.
    void modifPlainSprite(CSprite& s, int x, int y, int16_t image) {
        if (x == s.sprXnew && y == s.sprYnew && image == s.sprImgNew) return;
        s.sprXnew = x;
        s.sprYnew = y;
        s.sprImgNew = image;
        s.sprFlags |= CSprite::SPR_CHANGED;
        if (!s.setSpotBox()) {
            boxAndQueue(&s);
            return;
        }
        queueCommit(&s);
    }
    // Most changes keep the sprite's transform: they are changes of its position and image,
    // told apart here, where the caller's values are at hand.
    CSprite* modifSpriteEx(CSprite* sprite, int x, int y, int16_t image, float scaleX, float scaleY,
                           bool resample, float angle, bool antialias) {
        const int32_t quality =
            (resample ? CSprite::SPR_RESAMPLE : 0) | (antialias ? CSprite::SPR_ANTIALIAS : 0);
        if (sprite != nullptr &&
            keepsTransform(*sprite, CSprite::scaleBits(scaleX, scaleY), angle, quality))
            return modifSprite(sprite, x, y, image);
        return modifSpriteTransform(sprite, x, y, image, scaleX, scaleY, resample, angle,
                                    antialias);
    }
    // Whether the sprite's transform is the one given, bit for bit, with an angle in [+0, 360).
    // A full change would then store the same values (its scales clamped, its angle reduced, as
    // the sprite's stored scales already are) and find nothing changed; other values go through
    // it, and it decides.
    // scales: the scales as CSprite::scaleBits gives them; quality: the sprite flags
    // SPR_RESAMPLE and SPR_ANTIALIAS the change asks for.
    static bool keepsTransform(const CSprite& sprite, uint64_t scales, float angle,
                               int32_t quality) {
        const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
        return ((scales ^ sprite.storedScaleBits()) | (bits(angle) ^ bits(sprite.sprAngle))) == 0 &&
               bits(angle) < bits(360.0f) &&
               (sprite.sprFlags & (CSprite::SPR_RESAMPLE | CSprite::SPR_ANTIALIAS)) == quality;
    }
    // Whether the transform given is none, on an image sprite of a bank that shows its image
    // with its hot spot and is neither scaled nor turned: unit scales, a +0 angle and no quality
    // flag on both sides. modifSpriteEx then ends in modifSprite, for a stored angle of -0 as well,
    // which a full change keeps; and modifSprite finds the sprite untransformed with its hot
    // spot.
    static bool staysPlain(const CSprite& sprite, uint64_t scales, float angle, int32_t quality) {
        constexpr int32_t kNotPlain = CSprite::SPR_RESAMPLE | CSprite::SPR_ANTIALIAS |
                                      CSprite::SPR_NOHOTSPOT | CSprite::SPR_OWNERDRAW |
                                      CSprite::SPR_TRANSFORMED | CSprite::SPR_NOBANK;
        // The scales and the angle in one test: both unit scales and a +0 angle leave no bit.
        return ((scales ^ CSprite::scaleBits(1.0f, 1.0f)) | std::bit_cast<uint32_t>(angle)) == 0 &&
               quality == 0 && (sprite.sprFlags & kNotPlain) == 0;
    }
    CSprite* modifSpriteEffect(CSprite* sprite, int inkEffect, int inkEffectParam,
                               int effectShader);
    CSprite* modifOwnerDrawSprite(CSprite* sprite, int x1, int y1, int x2, int y2);
    void setSpriteLayer(CSprite* sprite, int layer);
    void setSpriteScale(CSprite* sprite, float scaleX, float scaleY, bool resample);
    // Nothing in the player calls it; it belongs to the class's documented operations.
    void setSpriteAngle(CSprite* sprite, float angle, bool antialias);

    // Display order.
    void sortLastSprite(CSprite* sprite);
    void swapSprites(CSprite* sp1, CSprite* sp2);
    // Relinks the run of the list from back to front (both included) in the given order, which
    // names each sprite of the run once; the sprites around the run and every z-order stay.
    // False, the list left alone, when the order holds more or fewer sprites than the run.
    bool relinkRun(CSprite* back, CSprite* front, std::span<CSprite* const> order);
    void moveSpriteToFront(CSprite* sprite);
    void moveSpriteToBack(CSprite* sprite);
    void moveSpriteBefore(CSprite* sprite, CSprite* reference);
    void moveSpriteAfter(CSprite* sprite, CSprite* reference);
    static bool isSpriteBefore(const CSprite* sprite, const CSprite* other);
    static bool isSpriteAfter(const CSprite* sprite, const CSprite* other);
    CSprite* getFirstSprite(int layer, int flags) const;
    CSprite* getLastSprite(int layer, int flags) const;
    static CSprite* getNextSprite(CSprite* sprite, int flags);
    static CSprite* getPrevSprite(CSprite* sprite, int flags);
    int getNSprites() const;

    // Visibility and deletion.
    void showSprite(CSprite* sprite, bool show);
    void activeSprite(CSprite* sprite, int mode, const CRect& rect);
    void delSprite(CSprite* sprite);
    void delSpriteFast(CSprite* sprite) { killSprite(sprite, true); }
    void killSprite(CSprite* sprite, bool fast);
    // Rotation and scale are applied at draw time: no transformed surface or mask is kept.
    void recalcSpriteSurface(CSprite* /*sprite*/) {}

    // The three passes of a tick. Clearing walks the list only when a call of the manager
    // deleted a sprite since its last walk; committing visits the sprites that a call of the
    // manager changed since the last commit (the whole list after a change of every sprite):
    // pending values and the deleted mark are written through the manager's calls, never
    // directly.
    void spriteClear();
    void spriteUpdate();
    void spriteDraw(CRenderer& renderer) { winDrawSprites(renderer); }
    void winDrawSprites(CRenderer& renderer);
    void drawSprite(CSprite* sprite, CRenderer& renderer);
    void pasteSpriteEffect(CRenderer& renderer, int16_t image, int x, int y, int flags,
                           int inkEffect, int inkEffectParam, int effectShader);

    // Collision masks and tests.
    CMask* getSpriteMask(CSprite* sprite, int16_t image, int maskFlags);
    CMask* getSpriteMask(CSprite* sprite, int16_t image, int maskFlags, float angle, double scaleX,
                         double scaleY);
    CSprite* spriteCol_TestPoint(CSprite* start, int16_t layer, int x, int y, int flags);
    bool spriteCol_TestPointOne(CSprite* sprite, int16_t layer, int x, int y, int flags);
    CSprite* spriteCol_TestRect(CSprite* start, int layer, int x, int y, int w, int h, int flags);
    CSprite* spriteCol_TestSprite(CSprite* sprite, int16_t image, int x, int y, float angle,
                                  float scaleX, float scaleY, int foot, int flags);
    // The owners of every sprite the image would overlap; empty when none.
    std::vector<CObject*> spriteCol_TestSprite_All(CSprite* sprite, int16_t image, int x, int y,
                                                   float angle, float scaleX, float scaleY,
                                                   int flags);

    // The list's storage.
    CSprite* winAllocSprite();
    void winFreeSprite(CSprite* sprite);

    CSprite* firstSprite = nullptr;
    CSprite* lastSprite = nullptr;
    CRunApp* app;
    CRunFrame* frame = nullptr;
    CImageBank* bank;
    int16_t colMode = 0;

  private:
    // Moves b, the sprite just in front of a, behind it; only links change.
    void exchange(CSprite* a, CSprite* b);
    // Links s after prev (before next), or as the list's first (last) sprite when that is null;
    // the other link of s is left for the caller.
    void linkAfter(CSprite* s, CSprite* prev);
    void linkBefore(CSprite* s, CSprite* next);
    // The renderer's view of a frame layer; null when the frame has no such layer.
    const SpriteLayerView* layerView(int index);
    const CLayer* frameLayer(int index) const;
    // Empties the layer views, taking them out of the renderer first.
    void releaseLayerViews();
    // Point test of one candidate, the point in frame coordinates.
    bool pointHits(CSprite* sprite, int x, int y, int flags);
    CImage* bankImage(int16_t handle) const;

    SpriteWindow window;
    std::vector<SpriteLayerView> layerViews;
    // Sprites live in fixed blocks, so that their addresses stay valid; killed ones are kept
    // on a free list (linked through objNext) and reused.
    static constexpr size_t kBlockSize = 256;
    std::vector<std::unique_ptr<CSprite[]>> blocks;
    CSprite* freeSprites = nullptr;
    CSprite* modifSpriteTransform(CSprite* sprite, int x, int y, int16_t image, float scaleX,
                                  float scaleY, bool resample, float angle, bool antialias);
    // Files a sprite whose pending values a call changed for the next commit, once. The queue
    // always has room: a slot's mark outlives its freeing and reuse until the commit clears it,
    // so each slot of the blocks is filed at most once between two commits, and the queue holds
    // an entry for every slot. While the commit walks the blocks, nothing is filed (every mark
    // stays clear) and the changes are only counted.
    void queueCommit(CSprite* sprite) {
        if (walkBlocks) {
            ++walkChanges;
            return;
        }
        if (sprite->sprCommitQueued) return;
        sprite->sprCommitQueued = true;
        *commitEnd++ = sprite;
    }
    // Room in the queue for every slot of the blocks, after a block is added.
    void growCommitQueue();
    // A slot freed or reused: every value of a new sprite but its queue mark.
    static void clearKeepingQueueMark(CSprite& sprite, CImageBank* spriteBank);
    // The end of modifSprite for a sprite without a plain box.
    [[gnu::noinline]] void boxAndQueue(CSprite* sprite);
    // The end of modifSprite for a scaled or turned sprite; newImage: its image changed.
    [[gnu::noinline]] void transformedChange(CSprite* sprite, bool newImage);
    // The sprites filed since the last commit, its entries before commitEnd, in filing order,
    // with room for commitRoom, at least one entry for each slot of the blocks (not written
    // before they are filed); a sprite freed meanwhile is still in its block, cleared, and
    // commits nothing. commitAll: a change of every sprite.
    std::unique_ptr<CSprite*[]> commitQueue;
    CSprite** commitEnd = nullptr;
    size_t commitRoom = 0;
    // When nearly every slot of the blocks is filed in a tick, the commit walks the blocks
    // instead, which costs less than filing each sprite and reading the queue back: it starts
    // after a commit of at least three quarters of the slots (and of kWalkMinSprites sprites)
    // and stops after a tick with fewer changes than half of the slots (a sprite changed twice
    // counts twice). Either way every sprite changed since the last commit is committed.
    static constexpr size_t kWalkMinSprites = 512;
    static constexpr size_t kWalkEnterNumerator = 3, kWalkEnterDenominator = 4;
    static constexpr size_t kWalkLeaveNumerator = 1, kWalkLeaveDenominator = 2;
    bool walkBlocks = false;
    // The changes made while the commit walks the blocks, since its last walk.
    size_t walkChanges = 0;
    bool commitAll = false;
    bool deletePending = false;
};
