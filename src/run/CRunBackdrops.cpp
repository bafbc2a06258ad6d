// Backdrops pasted while the frame runs. Each is a record of its layer's list, shown by up to
// four background sprites (one for each copy over a wrapping layer's seams), written into the
// frame collision mask on the first layer and walked by the background tests on the others.

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "app/COIList.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/Log.h"
#include "graphics/CColMask.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CMask.h"
#include "run/BackdropShape.h"
#include "run/CRCom.h"
#include "run/CRSpr.h"
#include "run/CRun.h"

using namespace backdrop;

namespace {

constexpr int32_t PASTED_SPRITE_FLAGS = 0x80008;
constexpr int32_t PASTED_ZORDER = 0x10000000;
constexpr int32_t CREAFLAG_BOX_COLLISIONS = 0x100;
// An ink word whose low half is 0 draws the image as it is: pasting it again at the same place
// changes nothing that a second record would show.
constexpr int32_t INK_MODE_MASK = 0xFFFF;

// The copies a layer needs of a pasted backdrop, with the sprite slot of each: 1 shifted
// horizontally, 2 vertically, 3 both ways.
struct Copies {
    // Only the first count entries of rects and slots are valid, and they run in parallel. needed
    // is indexed by slot number instead, so a caller can ask whether a slot is in use without
    // searching.
    std::array<CRect, 4> rects;
    std::array<size_t, 4> slots{};
    std::array<bool, 4> needed{};
    int count = 0;
};

// Asks wrapCopies for the rectangles, then derives each slot by comparing a copy with the base: a
// different left adds 1, a different top adds 2, so a copy shifted both ways gets 3. A copy thus
// keeps its slot, and with it its sprite, however many copies there are.
Copies copiesOf(const CRunFrame& frame, const CLayer& layer, const CRect& base) {
    Copies c;
    const bool wrapX = (layer.dwOptions & CLayer::FLOPT_WRAP_HORZ) != 0;
    const bool wrapY = (layer.dwOptions & CLayer::FLOPT_WRAP_VERT) != 0;
    const int n = wrapCopies(base, wrapX, wrapY, frame.leWidth, frame.leHeight, c.rects);
    for (int k = 0; k < n; ++k) {
        const CRect& r = c.rects[static_cast<size_t>(k)];
        const size_t slot = (r.left != base.left ? 1 : 0) + (r.top != base.top ? 2 : 0);
        if (k > 0 && slot == 0) continue;  // a frame of no size: no copy to make
        // Kept copies are packed towards the front. count never passes k, so this write cannot
        // overwrite a rectangle still to be read.
        c.rects[static_cast<size_t>(c.count)] = r;
        c.slots[static_cast<size_t>(c.count++)] = slot;
        c.needed[slot] = true;
    }
    return c;
}

}  // namespace

// Fills everything but the mask, which callers fetch with maskOf when they need it. The rectangle
// starts at the position less the hot spot: x 100, spotX 16 and width 32 give 84 to 116. Without a
// usable picture it is one pixel at x, y, with the hot spot left out.
void backdrop::pastedShape(CRun& rh, const CBkd2& bkd, BackdropShape& shape) {
    CImageBank* bank = rh.rhApp ? rh.rhApp->imageBank.get() : nullptr;
    shape.image = bkd.img;
    shape.picture = bank ? bank->getImageFromHandle(bkd.img) : nullptr;
    shape.obstacle = bkd.obstacleType;
    shape.byRect = bkd.colMode == 0;
    const ImageInfo info = shape.picture ? bank->getImageInfoEx(bkd.img, 0, 1, 1) : ImageInfo{};
    if (shape.picture && info.isFound)
        shape.rect = CRect::fromXYWH(saturating::sub(bkd.x, bkd.spotX),
                                     saturating::sub(bkd.y, bkd.spotY), info.width, info.height);
    else
        shape.rect = CRect::fromXYWH(bkd.x, bkd.y, 1, 1);
}

void CRun::activeToBackdrop(CObject* object, int32_t obstacle, bool) {
    if (!object || !object->roc || !rhApp) return;
    CBkd2 bkd;
    bkd.img = object->roc->rcImage;
    bkd.x = object->hoX;
    bkd.y = object->hoY;
    CImageBank* bank = rhApp->imageBank.get();
    if (bank && bank->getImageFromHandle(bkd.img)) {
        // The hot spot is copied into the record because pastedShape subtracts the stored values
        // and does not ask the bank for them again.
        const ImageInfo info = bank->getImageInfoEx(bkd.img, 0, 1, 1);
        bkd.spotX = info.xSpot;
        bkd.spotY = info.ySpot;
    }
    bkd.nLayer = static_cast<int16_t>(object->hoLayer);
    bkd.obstacleType = static_cast<int16_t>(obstacle);
    bkd.colMode = 1;
    // An object without a sprite part pastes with the plain ink and collides by its mask.
    if (const CRSpr* sprite = object->ros.get()) {
        if (sprite->rsCreaFlags & CREAFLAG_BOX_COLLISIONS) bkd.colMode = 0;
        bkd.inkEffect = sprite->rsEffect;
        bkd.inkEffectParam = sprite->rsEffectParam;
        // The shader is set up only when the sprite has one and the object's OI is found;
        // otherwise the record keeps its default bkdEffectShader.
        const COI* oi = rhApp->OIList ? rhApp->OIList->getOIFromHandle(object->hoOi) : nullptr;
        if (sprite->rsEffectShader != -1 && oi)
            bkd.bkdEffectShader = bkd.checkOrCreateEffectIfNeeded(rhApp, *oi);
    }
    // Read before the record is moved into addBackdrop2.
    const bool firstLayer = bkd.nLayer == 0;
    addBackdrop2(std::move(bkd));
    if (firstLayer) rh3Scrolling |= SCROLL_FULL;
}

// Either refreshes a matching record or appends a new one. The match comes before the capacity
// test, so repeating a paste still works on a full layer.
void CRun::addBackdrop2(CBkd2 bkd) {
    CLayer* layer = getLayer(bkd.nLayer);
    if (!layer) {
        LOG_DEBUG("Pasted image %d on layer %d: no such layer", bkd.img, bkd.nLayer);
        return;
    }
    std::vector<CBkd2>& list = layer->pBkd2;
    // The ink tested is that of the record already in the list, not of the new paste. Once a
    // refresh gives a record an ink with a nonzero low half, it stops matching, and the next
    // identical paste adds a second record.
    const auto same = std::find_if(list.begin(), list.end(), [&bkd](const CBkd2& d) {
        return d.x == bkd.x && d.y == bkd.y && d.nLayer == bkd.nLayer && d.img == bkd.img &&
               (d.inkEffect & INK_MODE_MASK) == 0;
    });
    if (same != list.end()) {
        // The refreshed record becomes the newest: with A, B, C, D and a match on B, the list
        // becomes A, C, D, B. Its sprites are brought to the front to agree. A match that is
        // already last needs neither step.
        if (same + 1 != list.end()) {
            for (CSprite* sprite : same->pSpr)
                if (sprite) spriteGen->moveSpriteToFront(sprite);
            std::rotate(same, same + 1, list.end());
        }
        // After the rotation the iterator points at another record, so the match is reached
        // through back().
        CBkd2& kept = list.back();
        kept.colMode = bkd.colMode;
        kept.obstacleType = bkd.obstacleType;
        if (kept.inkEffect != bkd.inkEffect || kept.inkEffectParam != bkd.inkEffectParam) {
            kept.inkEffect = bkd.inkEffect;
            kept.inkEffectParam = bkd.inkEffectParam;
            for (CSprite* sprite : kept.pSpr)
                if (sprite)
                    spriteGen->modifSpriteEffect(sprite, kept.inkEffect, kept.inkEffectParam,
                                                 kept.bkdEffectShader);
        }
        return;
    }
    // The limit counts per layer. A negative maxObjects is raised to 0 first, since converting it
    // straight to size_t would give a huge limit.
    if (list.size() >= static_cast<size_t>(std::max<int32_t>(rhFrame->maxObjects, 0))) {
        LOG_DEBUG("Pasted image %d on layer %d: the layer holds %zu pasted images already", bkd.img,
                  bkd.nLayer, list.size());
        return;
    }
    list.push_back(std::move(bkd));
    placePastedBackdrop(*layer, list.size() - 1);
}

// The copies of a newly added backdrop: ladders, sprites and, on the first layer, the
// collision mask (ladders and backdrops outside collisions leave the mask alone).
void CRun::placePastedBackdrop(CLayer& layer, size_t index) {
    CBkd2& bkd = layer.pBkd2[index];
    BackdropShape shape;
    pastedShape(*this, bkd, shape);
    if (!shape.byRect) shape.mask = maskOf(shape, 0);
    const Copies copies = copiesOf(*rhFrame, layer, shape.rect);
    const bool shown = layer.isVisibleToObjects();
    // Only layer 0 writes to the mask. OBST_NONE is accepted beside the shapes that collide, so
    // such a paste is handed to paintShape as well.
    const bool paint =
        bkd.nLayer == 0 && rhFrame->colMask && (bkd.obstacleType == OBST_NONE || collides(shape));
    for (int k = 0; k < copies.count; ++k) {
        const CRect& r = copies.rects[static_cast<size_t>(k)];
        const size_t slot = copies.slots[static_cast<size_t>(k)];
        if (shape.obstacle == OBST_LADDER)
            y_Ladder_Add(bkd.nLayer, r.left, r.top, r.right, r.bottom);
        // Visibility decides only about the sprite. A copy outside the visible rectangle still
        // gets its ladder and its mask painting.
        if (shown && CRect::intersects(r, layer.visibleRect))
            showPastedCopy(layer, index, slot, saturating::sub(r.left, shape.rect.left),
                           saturating::sub(r.top, shape.rect.top));
        // The mask may already hold other backdrops, so it is passed as not empty.
        if (paint) paintShape(*rhFrame->colMask, shape, r, false);
    }
}

// The sprite of one copy, made or moved; (dx, dy) is the copy's shift from the backdrop.
void CRun::showPastedCopy(CLayer& layer, size_t index, size_t slot, int32_t dx, int32_t dy) {
    CBkd2& bkd = layer.pBkd2[index];
    const int32_t x = saturating::add(bkd.x, dx), y = saturating::add(bkd.y, dy);
    // A reference to the record's own slot, so the sprite made below is stored there and the next
    // call moves it.
    CSprite*& sprite = bkd.pSpr[slot];
    if (sprite) {
        spriteGen->modifSprite(sprite, x, y, bkd.img);
        return;
    }
    // Each record has a band of four depths, one per slot: index 3 with slot 2 gives an offset of
    // 14, and index 4 starts at 16. Copies of a later record therefore lie above all those of an
    // earlier one.
    const int32_t zOrder =
        PASTED_ZORDER + 4 * static_cast<int32_t>(index) + static_cast<int32_t>(slot);
    sprite = spriteGen->addSprite(
        x, y, bkd.img, bkd.nLayer, zOrder, 0,
        backgroundSpriteFlags(PASTED_SPRITE_FLAGS, layer.dwOptions, bkd.obstacleType), nullptr);
    if (sprite)
        spriteGen->modifSpriteEffect(sprite, bkd.inkEffect, bkd.inkEffectParam,
                                     bkd.bkdEffectShader);
}

// The slots are cleared because the record may outlive its sprites, as on a hidden layer, and
// showPastedCopy takes a non-null slot for a live sprite.
void CRun::deletePastedSprites(CBkd2& bkd) {
    for (CSprite*& sprite : bkd.pSpr) {
        if (sprite) spriteGen->delSprite(sprite);
        sprite = nullptr;
    }
}

// Brings sprites, ladders and mask in line with the records. maskEmpty goes through each
// paintShape call and is returned, so the caller knows whether anything has been painted yet.
bool CRun::displayBkd2Layer(CLayer& layer, int32_t nLayer, int32_t flags, bool maskEmpty) {
    // A hidden layer loses its sprites but keeps its records, so they can be shown again later. It
    // adds no ladders and leaves the mask untouched.
    if (layer.dwOptions & CLayer::FLOPT_TOHIDE) {
        for (CBkd2& bkd : layer.pBkd2) deletePastedSprites(bkd);
        return maskEmpty;
    }
    const bool paint = nLayer == 0 && !(flags & RDL_KEEP_MASK) && rhFrame->colMask;
    // A layer 0 redrawn for the mask only makes no sprites.
    const bool shown = (layer.dwOptions & CLayer::FLOPT_VISIBLE) != 0;
    for (size_t i = 0; i < layer.pBkd2.size(); ++i) {
        CBkd2& bkd = layer.pBkd2[i];
        BackdropShape shape;
        pastedShape(*this, bkd, shape);
        if (!shape.byRect && shape.obstacle != OBST_LADDER) shape.mask = maskOf(shape, 0);
        const Copies copies = copiesOf(*rhFrame, layer, shape.rect);
        // Drops sprites of copies that no longer exist, for instance after wrapping was turned
        // off. Slot 0 is the backdrop itself and is dealt with in the loop below.
        for (size_t slot = 1; slot < 4; ++slot)
            if (!copies.needed[slot] && bkd.pSpr[slot]) {
                spriteGen->delSprite(bkd.pSpr[slot]);
                bkd.pSpr[slot] = nullptr;
            }
        for (int k = 0; k < copies.count; ++k) {
            const CRect& r = copies.rects[static_cast<size_t>(k)];
            const size_t slot = copies.slots[static_cast<size_t>(k)];
            if (shape.obstacle == OBST_LADDER)
                y_Ladder_Add(nLayer, r.left, r.top, r.right, r.bottom);
            if (paint && shape.obstacle != OBST_NOT_IN_MASK)
                maskEmpty = paintShape(*rhFrame->colMask, shape, r, maskEmpty);
            if (shown && CRect::intersects(r, layer.visibleRect)) {
                showPastedCopy(layer, i, slot, saturating::sub(r.left, shape.rect.left),
                               saturating::sub(r.top, shape.rect.top));
            } else if (bkd.pSpr[slot]) {
                spriteGen->delSprite(bkd.pSpr[slot]);
                bkd.pSpr[slot] = nullptr;
            }
        }
    }
    return maskEmpty;
}

// An empty layer returns early and asks for no redraw. Sprites go before the records, which hold
// the pointers needed to delete them.
void CRun::deleteAllBackdrop2(int32_t index) {
    CLayer* layer = getLayer(index);
    if (!layer || layer->pBkd2.empty()) return;
    for (CBkd2& bkd : layer->pBkd2) deletePastedSprites(bkd);
    layer->pBkd2.clear();
    pastedBackdropsDeleted(*layer, index);
}

// Removes every record hit at the point, not just the topmost. A hit on one copy removes the
// record with all its copies.
void CRun::deleteBackdrop2At(int32_t index, int32_t x, int32_t y, bool fine) {
    CLayer* layer = getLayer(index);
    if (!layer || layer->pBkd2.empty()) return;
    std::vector<CBkd2>& list = layer->pBkd2;
    const size_t before = list.size();
    std::erase_if(list, [&](CBkd2& bkd) {
        BackdropShape shape;
        pastedShape(*this, bkd, shape);
        std::array<CRect, 4> rects;
        const bool wrapX = (layer->dwOptions & CLayer::FLOPT_WRAP_HORZ) != 0;
        const bool wrapY = (layer->dwOptions & CLayer::FLOPT_WRAP_VERT) != 0;
        const int n =
            wrapCopies(shape.rect, wrapX, wrapY, rhFrame->leWidth, rhFrame->leHeight, rects);
        for (int k = 0; k < n; ++k) {
            const CRect& r = rects[static_cast<size_t>(k)];
            // Right and bottom edges are outside: a rectangle from 84 to 116 is hit at 84 but not
            // at 116.
            if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
            // The fine test applies only to records that collide by mask; the others are judged by
            // their rectangle. A missing mask or a clear point is no hit, and the next copy is
            // tried.
            if (fine && bkd.colMode == 1) {
                const CMask* mask = shape.picture ? shape.picture->getMask(0, 0, 1, 1) : nullptr;
                if (!mask ||
                    !mask->testPoint(saturating::sub(x, r.left), saturating::sub(y, r.top)))
                    continue;
            }
            deletePastedSprites(bkd);
            return true;
        }
        return false;
    });
    if (list.size() == before) return;
    pastedBackdropsDeleted(*layer, index);
}

// The layer is drawn again. On the first layer the collision mask is rebuilt too, also when a
// full redraw asked for in the same tick would otherwise keep it.
void CRun::pastedBackdropsDeleted(CLayer& layer, int32_t index) {
    layer.dwOptions |= CLayer::FLOPT_REDRAW;
    rh3Scrolling |= SCROLL_CHANGED_LAYERS;
    // Deleting a record does not take its shape out of the collision mask, so without a rebuild it
    // would go on blocking.
    if (index == 0) rh3Scrolling |= SCROLL_REBUILD_MASK;
}

// Unlike deleteAllBackdrop2, this uses delSpriteFast and asks for neither a redraw nor a mask
// rebuild.
void CRun::forgetPastedBackdrops(CLayer& layer) {
    for (CBkd2& bkd : layer.pBkd2)
        for (CSprite*& sprite : bkd.pSpr) {
            if (sprite) spriteGen->delSpriteFast(sprite);
            sprite = nullptr;
        }
    layer.pBkd2.clear();
}
