// Level redraw: the backdrop level objects of each layer become sprites of the sprite manager
// (with copies over the seams of wrapping layers), obstacle and platform planes of the frame
// collision mask, and the layers' ladders.

#include <algorithm>
#include <array>
#include <cmath>

#include "app/CLO.h"
#include "app/CLOList.h"
#include "app/COCBackground.h"
#include "app/COCQBackdrop.h"
#include "app/COI.h"
#include "app/COIList.h"
#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "events/EventRecords.h"
#include "graphics/CColMask.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "run/BackdropShape.h"
#include "run/CObject.h"
#include "run/CRun.h"

using namespace backdrop;

namespace {

// Height of the strip a platform painted by its rectangle puts into the mask: one from 100 to 140
// fills rows 100 to 105, and a lower one stops at its own bottom.
constexpr int32_t PLATFORM_ROWS = 6;

constexpr int32_t SPRITE_FLAGS = 0x480008;
constexpr int32_t SPRITE_FLAG_BOX = 0x100;
constexpr int32_t MASK_LIMIT = 32767;

// The shift that brings a copy of the rectangle over the other side of the seam: +size when it
// starts before the visible range, -size when it ends after it.
int32_t seamShift(int32_t start, int32_t end, int32_t visibleStart, int32_t visibleEnd,
                  int32_t size) {
    // The start is tested first, so a rectangle that sticks out on both sides gets one copy,
    // shifted by +size. With a visible range of 0 to 640 and size 640, -20..30 is copied to
    // 620..670, and 620..670 to -20..30.
    if (start < visibleStart) return size;
    if (end > visibleEnd) return saturating::sub(0, size);
    return 0;
}

// The wrap origin of a coordinate: size × floor(visible / size); 0 for an empty size.
int32_t wrapOrigin(int32_t visible, int32_t size) {
    // Rounds down for negative positions too: with size 640, 700 gives 640 and -100 gives -640.
    // The product is taken in single precision and widened only for the floor, so an integer
    // division could differ near multiples of the size.
    if (size <= 0) return 0;
    const float inverse = 1.0f / static_cast<float>(size);
    const int32_t times =
        saturating::toInt32(std::floor(static_cast<double>(static_cast<float>(visible) * inverse)));
    return saturating::toInt32(int64_t{size} * times);
}
}  // namespace

// Only records the request. The bits are added with OR, so a plain redraw asked for later does not
// cancel a mask rebuild already requested.
void CRun::ohRedrawLevel(bool rebuildMask) {
    rh3Scrolling |= rebuildMask ? SCROLL_FULL | SCROLL_REBUILD_MASK : SCROLL_FULL;
}

// Asks for a mask rebuild only if the object has a collision mask and its obstacle type matters.
// On layer 0 everything but a ladder counts, since shapes that are not solid can also erase what
// lies under them in the mask.
void CRun::modif_RedrawLevel(CObject* object) {
    bool rebuild = false;
    if (object && object->getCollisionMask(-1)) {
        // The obstacle type sits in bits 4 and 5: flags of 0x24 give 2.
        const int obstacle = object->hoOiList ? (object->hoOiList->oilOCFlags2 >> 4) & 3 : 0;
        rebuild = object->hoLayer == 0 ? obstacle != OBST_LADDER
                                       : (obstacle == OBST_SOLID || obstacle == OBST_PLATFORM);
    }
    ohRedrawLevel(rebuild);
}

// Answers the first match in slot order, so when several objects share a level object handle the
// lowest slot wins.
CObject* CRun::find_HeaderObject(int16_t hlo) const {
    for (const auto& ho : rhObjectList)
        if (ho && ho->hoHFII == hlo) return ho.get();
    return nullptr;
}

// The pointers are cleared along with the sprites, because placeBackdropSprite takes a pointer
// that is not null for a sprite it can modify.
void CRun::deleteLevelObjectSprites(CLO& lo, size_t firstSlot) {
    for (size_t slot = firstSlot; slot < lo.loSpr.size(); ++slot) {
        if (lo.loSpr[slot]) spriteGen->delSprite(lo.loSpr[slot]);
        lo.loSpr[slot] = nullptr;
    }
}

// The requests are read but not cleared; redrawLayer does that. A layer with both is shown first
// and then hidden.
void CRun::applyLayerRequests() {
    for (size_t i = 0; i < rhFrame->layers.size(); ++i) {
        const uint32_t options = rhFrame->layers[i]->dwOptions;
        if (options & CLayer::FLOPT_TOSHOW) f_ShowAllObjects(static_cast<int32_t>(i), true);
        if (options & CLayer::FLOPT_TOHIDE) f_ShowAllObjects(static_cast<int32_t>(i), false);
    }
}

// The origin goes back to 0, 0 before the clearing, as the shapes are painted afterwards at their
// own coordinates.
void CRun::clearColMask(int32_t flags) {
    CColMask& mask = *rhFrame->colMask;
    mask.setOrigin(0, 0);
    if (flags & RDL_FILL_MASK)
        mask.fillRectangle(-MASK_LIMIT, -MASK_LIMIT, MASK_LIMIT, MASK_LIMIT, 0);
    else
        mask.fill(0);
}

// The order matters: show and hide requests first, then the sprites of layers to hide, the layer
// rectangles and the window position, and last the mask and the layers, which rely on those
// rectangles.
void CRun::redrawLevel(int32_t flags) {
    if (!rhFrame) return;
    if (flags & RDL_APPLY_REQUESTS) applyLayerRequests();
    for (auto& layer : rhFrame->layers) {
        // Done here because redrawLayer leaves out the level objects of a layer above the first
        // that is being hidden, so their sprites would stay.
        if (!(layer->dwOptions & CLayer::FLOPT_TOHIDE)) continue;
        for (int32_t n = 0; n < layer->nBkdLOs; ++n)
            if (CLO* lo =
                    rhFrame->LOList->getLOFromIndex(static_cast<int16_t>(layer->nFirstLOIndex + n)))
                deleteLevelObjectSprites(*lo, 0);
    }
    updateLayerRects();
    if (flags & RDL_MOVE_WINDOW) {
        if (flags & RDL_CHANGED_FIRST) spriteGen->activeSprite(nullptr, 1, CRect());
        f_UpdateWindowPos(rhFrame->leX, rhFrame->leY);
        spriteGen->activeSprite(nullptr, 1, CRect());
    }
    const bool rebuildMask = !(flags & RDL_KEEP_MASK) && rhFrame->colMask;
    if (rebuildMask) clearColMask(flags);
    // Tells paintShape whether there is anything to erase. A mask that is kept counts as not
    // empty, since its content is unknown here.
    bool maskEmpty = rebuildMask;
    const size_t first = (flags & RDL_SKIP_LAYER0) ? 1 : 0;
    for (size_t i = first; i < rhFrame->layers.size(); ++i)
        maskEmpty = redrawLayer(i, flags, rebuildMask, maskEmpty);
}

// Redraws one layer; answers whether the collision mask is still empty.
bool CRun::redrawLayer(size_t index, int32_t flags, bool rebuildMask, bool maskEmpty) {
    CLayer& layer = *rhFrame->layers[index];
    updateLayerRects();
    if (layer.dwOptions & CLayer::FLOPT_TOSHOW) layer.dwOptions |= CLayer::FLOPT_VISIBLE;
    // Only the first layer's level objects are painted into the frame mask, and that happens even
    // when the layer is invisible; maskOnly then holds back the sprites.
    const bool maskLayer = index == 0 && rebuildMask;
    if (!(layer.dwOptions & CLayer::FLOPT_VISIBLE) && !maskLayer) return maskEmpty;
    bool maskOnly = !(layer.dwOptions & CLayer::FLOPT_VISIBLE);
    // redrawBackdrop adds each ladder again, so the old ones must go first or they would pile up
    // with every redraw.
    y_Ladder_Reset(static_cast<int32_t>(index));
    const bool hiding = (layer.dwOptions & CLayer::FLOPT_TOHIDE) != 0;
    // A first layer being hidden is still walked, for its ladders and its part of the mask, but
    // gets no sprites.
    if (hiding && index == 0) maskOnly = true;
    if (!hiding || index == 0) {
        layer.dwOptions &= ~CLayer::FLOPT_TOSHOW;
        for (int32_t n = 0; n < layer.nBkdLOs; ++n)
            if (CLO* lo =
                    rhFrame->LOList->getLOFromIndex(static_cast<int16_t>(layer.nFirstLOIndex + n)))
                redrawBackdrop(layer, *lo, n, maskOnly, maskLayer, maskEmpty);
    }
    if (!layer.pBkd2.empty())
        maskEmpty = displayBkd2Layer(layer, static_cast<int32_t>(index), flags, maskEmpty);
    // The request is used up here. Without VISIBLE, later redraws skip the layer, unless it is the
    // first and the mask is being rebuilt.
    if (hiding) layer.dwOptions &= ~(CLayer::FLOPT_TOHIDE | CLayer::FLOPT_VISIBLE);
    return maskEmpty;
}

// Describes a level object as a background shape, from the live object for object types and from
// the definition for backdrops. False means it has no place in the background, also when its live
// object no longer exists.
bool backdrop::backdropShape(CRun& rh, const CLO& lo, BackdropShape& shape) {
    const COI* oi = rh.rhApp->OIList ? rh.rhApp->OIList->getOIFromHandle(lo.loOiHandle) : nullptr;
    if (!oi || !oi->oiOC) return false;
    if (lo.loType >= objtype::FIRST_OBJECT) {
        const auto* oc = dynamic_cast<const CObjectCommon*>(oi->oiOC.get());
        if (!oc || !(oc->ocOEFlags & CObject::OEFLAG_BACKGROUND)) return false;
        CObject* ho = rh.find_HeaderObject(lo.loHandle);
        if (!ho) return false;
        shape.rect = ho->imageRect();
        shape.obstacle = static_cast<int16_t>((oc->ocFlags2 >> 4) & 3);
        shape.byRect = (oc->ocFlags2 & 0x4) != 0;
        shape.live = ho;
        return true;
    }
    const COC& oc = *oi->oiOC;
    shape.rect = CRect::fromXYWH(lo.loX, lo.loY, oc.ocCx, oc.ocCy);
    shape.obstacle = oc.ocObstacleType;
    shape.byRect = oc.ocColMode != 0;
    if (lo.loType == objtype::BACKDROP) {
        shape.image = static_cast<const COCBackground&>(oc).ocImage;
        shape.picture =
            rh.rhApp->imageBank ? rh.rhApp->imageBank->getImageFromHandle(shape.image) : nullptr;
    }
    return true;
}

// A live object supplies its own mask, and a backdrop that of its picture. Null means there is no
// mask, and callers then use the whole rectangle.
CMask* backdrop::maskOf(const BackdropShape& shape, int32_t flags) {
    if (shape.live) return shape.live->getCollisionMask(flags);
    return shape.picture ? shape.picture->getMask(flags, 0, 1, 1) : nullptr;
}

int32_t backdrop::backgroundSpriteFlags(int32_t base, uint32_t layerOptions, int16_t obstacle) {
    constexpr int32_t SPRITE_FLAG_NOSAVE = 0x0200;
    constexpr int32_t SPRITE_FLAGS_PLATFORM = 0x20020;
    constexpr int32_t SPRITE_FLAGS_OBSTACLE = 0x10020;
    int32_t flags = base;
    if (layerOptions & CLayer::FLOPT_NOSAVEBKD) flags |= SPRITE_FLAG_NOSAVE;
    if (obstacle == OBST_PLATFORM) flags |= SPRITE_FLAGS_PLATFORM;
    if (obstacle == OBST_SOLID) flags |= SPRITE_FLAGS_OBSTACLE;
    return flags;
}

// Paints one shape over what earlier ones left, and answers whether the mask is still empty. A
// solid writes 3; other shapes first erase to 0, and a platform then adds its own part.
bool backdrop::paintShape(CColMask& mask, const BackdropShape& s, const CRect& r, bool maskEmpty) {
    if (s.obstacle == OBST_NOT_IN_MASK) return maskEmpty;
    const bool byRect = s.byRect || s.obstacle == OBST_LADDER || !s.mask;
    // Erasing is skipped while the mask is empty, as there is nothing to remove. A ladder laid
    // over a solid therefore clears its rectangle, but one painted before anything else costs
    // nothing.
    if (s.obstacle == OBST_SOLID || !maskEmpty) {
        const int32_t value = s.obstacle == OBST_SOLID ? 3 : 0;
        if (byRect)
            mask.fillRectangle(r.left, r.top, r.right, r.bottom, value);
        else
            mask.orMask(*s.mask, r.left, r.top, CColMask::CM_OBSTACLE | CColMask::CM_PLATFORM,
                        value);
    }
    if (s.obstacle == OBST_PLATFORM) {
        if (byRect)
            mask.fillRectangle(r.left, r.top, r.right,
                               std::min(saturating::add(r.top, PLATFORM_ROWS), r.bottom), 2);
        else
            mask.orPlatformMask(*s.mask, r.left, r.top);
    }
    return maskEmpty && s.obstacle != OBST_SOLID && s.obstacle != OBST_PLATFORM;
}

void CRun::redrawBackdrop(CLayer& layer, CLO& lo, int32_t order, bool maskOnly, bool paintMask,
                          bool& maskEmpty) {
    BackdropShape shape;
    if (!backdropShape(*this, lo, shape)) {
        if (lo.loType < objtype::FIRST_EXTENSION && lo.loSpr[0]) spriteGen->delSprite(lo.loSpr[0]);
        if (lo.loType < objtype::FIRST_EXTENSION) lo.loSpr[0] = nullptr;
        return;
    }
    shape.mask = maskOf(shape, 0);
    const bool wrapX = (layer.dwOptions & CLayer::FLOPT_WRAP_HORZ) != 0;
    const bool wrapY = (layer.dwOptions & CLayer::FLOPT_WRAP_VERT) != 0;
    const CRect& visible = layer.visibleRect;
    CRect base = shape.rect;
    // Moves the shape into the repetition of the frame that holds the view's start. With a width
    // of 640 and the view at 1500, the origin is 1280 and a backdrop at 100 lands at 1380.
    const int32_t ox = wrapX ? wrapOrigin(visible.left, rhFrame->leWidth) : 0;
    const int32_t oy = wrapY ? wrapOrigin(visible.top, rhFrame->leHeight) : 0;
    base = base.translated(ox, oy);
    const int32_t sx =
        wrapX ? seamShift(base.left, base.right, visible.left, visible.right, rhFrame->leWidth) : 0;
    const int32_t sy =
        wrapY ? seamShift(base.top, base.bottom, visible.top, visible.bottom, rhFrame->leHeight)
              : 0;
    const bool copyX = wrapX && (base.left < visible.left || base.right > visible.right);
    const bool copyY = wrapY && (base.top < visible.top || base.bottom > visible.bottom);
    // Slot 0 is the shape itself, 1 its copy across the vertical seam, 2 across the horizontal one
    // and 3 across both. Sprites of copies no longer needed are deleted below.
    const std::array<bool, 4> needed{true, copyX, copyY, copyX && copyY};
    for (size_t slot = 1; slot < 4; ++slot)
        if (!needed[slot] && lo.loSpr[slot]) {
            spriteGen->delSprite(lo.loSpr[slot]);
            lo.loSpr[slot] = nullptr;
        }
    const int32_t flags = backgroundSpriteFlags(SPRITE_FLAGS, layer.dwOptions, shape.obstacle);
    // Where copies overlap in the mask, the one painted last wins, so this order affects
    // collisions. The drawing order comes from zOrder and does not depend on it.
    for (size_t slot : {size_t(0), size_t(3), size_t(2), size_t(1)}) {
        if (!needed[slot]) continue;
        const int32_t dx = (slot == 1 || slot == 3) ? sx : 0;
        const int32_t dy = (slot == 2 || slot == 3) ? sy : 0;
        const CRect r = base.translated(dx, dy);
        if (shape.obstacle == OBST_LADDER)
            y_Ladder_Add(lo.loLayer, r.left, r.top, r.right, r.bottom);
        // Like the ladders, the mask is painted before the visibility test, because collisions
        // also count outside the view.
        if (paintMask) maskEmpty = paintShape(*rhFrame->colMask, shape, r, maskEmpty);
        if (!CRect::intersects(r, visible)) {
            if (lo.loType < objtype::FIRST_EXTENSION && lo.loSpr[slot])
                spriteGen->delSprite(lo.loSpr[slot]);
            if (lo.loType < objtype::FIRST_EXTENSION) lo.loSpr[slot] = nullptr;
            continue;
        }
        if (maskOnly) continue;
        // Each level object has four numbers of its own: order 5 uses 20 to 23 for its slots, and
        // order 6 starts at 24.
        const int32_t zOrder = static_cast<int32_t>(slot) + 4 * order;
        placeBackdropSprite(lo, slot, zOrder, r, shape.image, shape.live, flags, wrapX || wrapY);
    }
}

void CRun::placeBackdropSprite(CLO& lo, size_t slot, int32_t zOrder, const CRect& r, int16_t image,
                               CObject* live, int32_t flags, bool wrapping) {
    // A reference into loSpr, so the assignments below store the new sprite in the level object.
    CSprite*& sprite = lo.loSpr[slot];
    if (sprite) {
        // Without wrapping, a sprite already made is left as it is; with wrapping it has to follow
        // its copy across the seam.
        if (!wrapping) return;
        if (!(sprite->getSpriteFlags() & CSprite::SPR_OWNERDRAW)) {
            spriteGen->modifSprite(sprite, r.left, r.top, image);
            return;
        }
        const CRect now = sprite->getSpriteRect();
        const bool same = now.left == r.left && now.top == r.top && now.right == r.right &&
                          now.bottom == r.bottom;
        if (!live && same) return;  // a quick backdrop moves only when its rectangle changed
        spriteGen->modifOwnerDrawSprite(sprite, r.left, r.top, r.right, r.bottom);
        return;
    }
    if (live) {
        sprite = spriteGen->addOwnerDrawSprite(r.left, r.top, r.right, r.bottom, lo.loLayer, zOrder,
                                               0, flags | SPRITE_FLAG_BOX | CSprite::SPR_NOKILL,
                                               live, live);
        return;
    }
    const COI* oi = rhApp->OIList->getOIFromHandle(lo.loOiHandle);
    if (lo.loType == objtype::BACKDROP) {
        sprite = spriteGen->addSprite(r.left, r.top, image, lo.loLayer, zOrder, 0, flags, nullptr);
    } else if (auto* quick = oi ? dynamic_cast<COCQBackdrop*>(oi->oiOC.get()) : nullptr) {
        sprite = spriteGen->addOwnerDrawSprite(r.left, r.top, r.right, r.bottom, lo.loLayer, zOrder,
                                               0, flags | SPRITE_FLAG_BOX, nullptr, quick);
    }
    // Reached only by backdrops and quick backdrops: the branch for live objects has returned
    // already.
    if (sprite && oi)
        spriteGen->modifSpriteEffect(sprite, oi->oiInkEffect, oi->oiInkEffectParam, -1);
}
