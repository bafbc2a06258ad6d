// The object's sprite: made, kept in step, hidden, blinking, and the object's sleep or
// destruction when it wanders far from the window.

#include "run/CRSpr.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "app/CLayer.h"
#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "base/ScalarPairs.h"
#include "events/EventRecords.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "graphics/CTransitionManager.h"
#include "movements/CMoveStep.h"
#include "run/CCreateObjectInfo.h"
#include "run/CObjInfo.h"
#include "run/CRun.h"

namespace {
constexpr int32_t OPT_DESTROY_FAR_OBJECTS = 0x04000000;
// The object's quality flags are the sprite's, shifted.
constexpr int kQualityShift = 17;
static_assert(CRSpr::RSFLAG_SCALE_RESAMPLE << kQualityShift == CSprite::SPR_RESAMPLE &&
              CRSpr::RSFLAG_ROTATE_ANTIA << kQualityShift == CSprite::SPR_ANTIALIAS);

}  // namespace

void CRSpr::initWithHO(CObject* ho, const CObjectCommon*, const CCreateObjectInfo& cob) {
    hoPtr = ho;
    spriteGen = ho->hoAdRunHeader->spriteGen.get();
    rsLayer = static_cast<int16_t>(cob.cobLayer);
    rsZOrder = cob.cobZOrder;
    rsBackColor = 0;
    rsCreaFlags = (ho->hoLimitFlags & CObjInfo::LIMIT_OVERLAP) ? SF_RAMBO : 0;
    const CObjInfo* oil = ho->hoOiList;
    const uint16_t flags2 = oil ? oil->oilOCFlags2 : 0;
    if (!(ho->hoOEFlags & CObject::OEFLAG_SPRITES) ||
        (flags2 & CObjectCommon::OCFLAGS2_DONTSAVEBKD)) {
        ho->hoOEFlags &= ~CObject::OEFLAG_SPRITES;
        rsCreaFlags |= SF_NOSAVE;
        if (flags2 & CObjectCommon::OCFLAGS2_SOLIDBKD) {
            rsCreaFlags |= SF_FILLBACK;
            rsBackColor = oil->oilBackColor;
        }
    }
    if (ho->hoOEFlags & CObject::OEFLAG_QUICKDISPLAY) rsCreaFlags |= SF_OWNERSAVE;
    if (flags2 & CObjectCommon::OCFLAGS2_COLBOX) rsCreaFlags |= SF_COLBOX;
    if (cob.cobFlags & CCreateObjectInfo::COF_HIDDEN) {
        rsCreaFlags |= SF_HIDDEN;
        rsFlags = RSFLAG_HIDDEN;
        if (ho->hoType == objtype::TEXT) ho->hoFlags |= CObject::HOF_NOCOLLISION;
    } else {
        rsFlags |= RSFLAG_VISIBLE;
    }
    rsEffect = oil ? oil->oilInkEffect : 0;
    rsEffectParam = oil ? oil->oilEffectParam : 0;
    rsEffectShader = -1;
    if ((rsEffect & kInkEffectMask) == kInkShader && oil)
        rsEffectShader = ho->checkOrCreateEffectIfNeededByIndex(oil->oilIndexEffect, rsEffectParam);
    if (ho->roc && ho->roc->rcMovementType == 0) {
        rsFlags |= RSFLAG_INACTIVE;
        rsCreaFlags |= SF_ACTIVE;
    }
    rsFadeCreaFlags = static_cast<int16_t>(rsCreaFlags);
}

void CRSpr::init2() {
    if (!createFadeSprite(false)) createSprite(nullptr);
}

bool CRSpr::createSprite(CSprite* before) {
    CObject& ho = *hoPtr;
    CRCom* roc = ho.roc.get();
    CSprite* sprite = nullptr;
    if (ho.hoOEFlags & CObject::OEFLAG_ANIMATIONS) {
        sprite = spriteGen->addSprite(ho.hoX, ho.hoY, roc ? roc->rcImage : -1, rsLayer, rsZOrder,
                                      rsBackColor, rsCreaFlags, &ho);
        if (!sprite) return false;
        ho.hoFlags |= CObject::HOF_REALSPRITE;
        if (roc) roc->rcChanged = true;
        spriteGen->modifSpriteEffect(sprite, rsEffect, rsEffectParam, rsEffectShader);
        rsSpriteType = 0;
    } else {
        rsFlags |= RSFLAG_INACTIVE;
        rsCreaFlags |= (rsCreaFlags & SF_COLBOX) ? 0x2008 : 0x802008;
        ho.hoFlags |= CObject::HOF_OWNERDRAW;
        ho.hoRect = ho.imageRect();
        const SpriteInk ink{rsEffect, rsEffectParam, rsEffectShader};
        sprite = spriteGen->addOwnerDrawSprite(ho.hoRect.left, ho.hoRect.top, ho.hoRect.right,
                                               ho.hoRect.bottom, rsLayer, rsZOrder, rsBackColor,
                                               rsCreaFlags, &ho, &ho, &ink);
        if (!sprite) return false;
        rsSpriteType = 1;
    }
    if (roc) roc->rcSprite = sprite;
    if (before) spriteGen->moveSpriteBefore(sprite, before);
    return true;
}

bool CRSpr::createFadeSprite(bool fadeOut) {
    CObject& ho = *hoPtr;
    constexpr uint16_t fading = CObject::HOF_FADEIN | CObject::HOF_FADEOUT;
    ho.hoFlags &= ~fading;
    const CObjectCommon* oc = ho.hoCommon;
    if (!oc || !(fadeOut ? oc->ocFadeOut : oc->ocFadeIn)) return false;
    CRunApp* app = ho.hoAdRunHeader ? ho.hoAdRunHeader->rhApp : nullptr;
    if (!app) return false;
    ho.hoFlags |= fadeOut ? CObject::HOF_FADEOUT : CObject::HOF_FADEIN;
    // The manager has no transition to give: the object shows, or goes, at once.
    std::unique_ptr<CTrans> trans = app->getTransitionManager().startObjectFade(&ho, fadeOut);
    ho.hoFlags &= ~fading;
    return false;
}

bool CRSpr::checkEndFadeIn() {
    return (hoPtr->hoFlags & CObject::HOF_FADEIN) != 0;
}

bool CRSpr::checkEndFadeOut() {
    if (!(hoPtr->hoFlags & CObject::HOF_FADEOUT)) return false;
    hoPtr->hoAdRunHeader->destroy_Add(hoPtr->hoNumber);
    return true;
}

bool CRSpr::wakesUp(const CLayer* layer) const {
    return layer && CRect::intersects(hoPtr->imageRect(), layer->handleRect);
}

namespace {
// Whether the object's box at its place meets `area` (edges that touch count), found with
// 32-bit sums, each edge compared as soon as it is found. False as well when a sum overflows:
// the caller then decides in full. A true answer is exact: with no sum overflowing, the edges
// are the ones the saturated box has.
[[gnu::always_inline]] inline bool boxMeetsFast(const CObject& ho, const CRect& area) {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    return !__builtin_sub_overflow(ho.hoX, ho.hoImgXSpot, &left) && left <= area.right &&
           !__builtin_add_overflow(left, ho.hoImgWidth, &right) && right >= area.left &&
           !__builtin_sub_overflow(ho.hoY, ho.hoImgYSpot, &top) && top <= area.bottom &&
           !__builtin_add_overflow(top, ho.hoImgHeight, &bottom) && bottom >= area.top;
}
}  // namespace

[[gnu::always_inline]] inline bool CRSpr::neverSleepsNorGoes(const CObject& ho, const CRun& rh) {
    return (ho.hoOEFlags & CObject::OEFLAG_NEVERKILL) ||
           !(rh.rhApp->hdr2Options & OPT_DESTROY_FAR_OBJECTS);
}

CRSpr::Activity CRSpr::activityOf(const CObject& ho, const CLayer& layer) {
    const bool sleeps = !(ho.hoOEFlags & CObject::OEFLAG_NEVERSLEEP);
    if (!sleeps && neverSleepsNorGoes(ho, *ho.hoAdRunHeader)) return Activity::Handled;
    const CRect r = ho.imageRect();
    if (sleeps && CRect::intersects(r, layer.handleRect)) return Activity::Handled;
    if (CRect::intersects(r, layer.killRect)) return sleeps ? Activity::Sleeps : Activity::Handled;
    return (ho.hoOEFlags & CObject::OEFLAG_NEVERKILL) ? Activity::Handled : Activity::Destroyed;
}

void CRSpr::handle() {
    handleInTick(*hoPtr, *hoPtr->hoAdRunHeader, hoPtr->roc.get());
}

[[gnu::always_inline]] inline bool CRSpr::sleepsOrBlinks() const {
    static_assert(offsetof(CRSpr, rsFlags) == offsetof(CRSpr, rsFlash) + sizeof(int32_t) &&
                  sizeof rsFlash == sizeof(int32_t));
    static_assert(std::endian::native == std::endian::little, "rsFlash is the low half");
    constexpr uint64_t kTested = uint64_t{UINT32_MAX} | uint64_t{RSFLAG_SLEEPING} << 32;
    uint64_t word = 0;
    std::memcpy(&word, reinterpret_cast<const char*>(this) + offsetof(CRSpr, rsFlash), sizeof word);
    return (word & kTested) != 0;
}

[[gnu::always_inline]] inline void CRSpr::handleInTick(CObject& ho, CRun& rh, CRCom* roc) {
    // Most objects are awake, in no transition and not blinking: they move and settle.
    if (sleepsOrBlinks() || (ho.hoFlags & (CObject::HOF_FADEIN | CObject::HOF_FADEOUT))) {
        handleOther();
        return;
    }
    if (CRMvt* rom = ho.rom.get()) rom->moveInTick(&ho, roc, &rh);
    settle(ho, rh, roc);
}

uint8_t CRSpr::handleAndModif() {
    return handleAndModif(*hoPtr, *hoPtr->hoAdRunHeader);
}

// The object's parts are made with it and kept to its end: read once, they stay in registers
// across the stores of the step, which the compiler cannot tell from stores to the parts'
// pointers.
PLAYER_SCALAR_PAIRS uint8_t CRSpr::handleAndModif(CObject& ho, CRun& rh) {
    assert(&ho == hoPtr && &rh == ho.hoAdRunHeader);
    CRCom* roc = ho.roc.get();
    handleInTick(ho, rh, roc);
    if (!roc) return 0;
    if (roc->rcChanged) {
        roc->rcChanged = false;
        modifSprite(ho, *roc);
    }
    return roc->rcChanged ? 0 : rh.rhObjectMarks.handlingNotes();
}

void CRSpr::handleOther() {
    CObject& ho = *hoPtr;
    if (rsFlags & RSFLAG_SLEEPING) {
        if (wakesUp(ho.hoAdRunHeader->getLayer(ho.hoLayer))) {
            rsFlags &= ~RSFLAG_SLEEPING;
            init2();
        }
        return;
    }
    // Both ends of a transition are tested only when one runs.
    if ((ho.hoFlags & (CObject::HOF_FADEIN | CObject::HOF_FADEOUT)) &&
        (checkEndFadeIn() || checkEndFadeOut()))
        return;
    if (rsFlash != 0) blink();
    if (ho.rom) ho.rom->move();
    settle(ho, *ho.hoAdRunHeader, ho.roc.get());
}

[[gnu::always_inline]] inline void CRSpr::settle(const CObject& ho, const CRun& rh,
                                                 const CRCom* roc) {
    // Most objects may sleep and are inside the handled area of their layer: nothing to do,
    // for a player's object as well, which never settles. The others are handled wherever
    // they are, on any layer or none, unless they are destroyed far from the window. Every
    // case but the first is decided in full, out of line; an object on no layer stays. Only
    // the tick of a running frame handles objects: the run has its frame.
    if (!(ho.hoOEFlags & CObject::OEFLAG_NEVERSLEEP)) {
        const CLayer* layer = CRun::layerAt(*rh.rhFrame, ho.hoLayer);
        if (!layer || boxMeetsFast(ho, layer->handleRect)) return;
        settleInFull(*layer, roc);
        return;
    }
    if (neverSleepsNorGoes(ho, rh)) return;
    if (const CLayer* layer = rh.getLayer(ho.hoLayer)) settleInFull(*layer, roc);
}

void CRSpr::settleInFull(const CLayer& layer, const CRCom* roc) {
    if (roc && roc->rcPlayer != 0) return;
    const CObject& ho = *hoPtr;
    switch (activityOf(ho, layer)) {
        case Activity::Handled:
            return;
        case Activity::Sleeps:
            sleep();
            return;
        case Activity::Destroyed:
            ho.hoAdRunHeader->destroy_Add(ho.hoNumber);
            return;
    }
}

// The movement's part is the movement's own to answer.
bool CRSpr::isAtRest() const {
    const CObject& ho = *hoPtr;
    const CLayer* layer = ho.hoAdRunHeader->getLayer(ho.hoLayer);
    if (rsFlags & RSFLAG_SLEEPING) return !wakesUp(layer);
    if ((ho.hoFlags & (CObject::HOF_FADEIN | CObject::HOF_FADEOUT)) || rsFlash != 0) return false;
    if ((ho.roc && ho.roc->rcPlayer != 0) || !layer) return true;
    return activityOf(ho, *layer) == Activity::Handled;
}

void CRSpr::blink() {
    rsFlashCpt -= hoPtr->hoAdRunHeader->rhTimerDelta;
    if (rsFlashCpt >= 0) return;
    rsFlashCpt = rsFlash;
    if (rsFlags & RSFLAG_VISIBLE) {
        rsFlags &= ~RSFLAG_VISIBLE;
        obHide();
    } else {
        rsFlags |= RSFLAG_VISIBLE;
        obShow();
    }
}

void CRSpr::sleep() {
    CObject& ho = *hoPtr;
    rsFlags |= RSFLAG_SLEEPING;
    CSprite* sprite = ho.roc ? ho.roc->rcSprite : nullptr;
    if (!sprite) {
        ho.hoAdRunHeader->remove_QuickDisplay(&ho);
        return;
    }
    rsZOrder = sprite->sprZOrder;
    spriteGen->delSpriteFast(sprite);
    ho.roc->rcSprite = nullptr;
}

void CRSpr::objGetZoneInfos() {
    CObject& ho = *hoPtr;
    ho.getZoneInfos();
    ho.hoRect = ho.imageRect();
}

int32_t CRSpr::spriteQuality() const {
    return (rsFlags & (RSFLAG_SCALE_RESAMPLE | RSFLAG_ROTATE_ANTIA)) << kQualityShift;
}

[[gnu::always_inline]] inline void CRSpr::modifImageSprite(CSprite* sprite) {
    const CObject& ho = *hoPtr;
    const CRCom& roc = *ho.roc;
    spriteGen->modifSpriteEx(sprite, ho.hoX, ho.hoY, roc.rcImage, roc.rcScaleX, roc.rcScaleY,
                             (rsFlags & RSFLAG_SCALE_RESAMPLE) != 0, roc.rcAngle,
                             (rsFlags & RSFLAG_ROTATE_ANTIA) != 0);
}

void CRSpr::modifRoutine() {
    const CObject& ho = *hoPtr;
    if (ho.roc) {
        modifSprite(ho, *ho.roc);
        return;
    }
    modifOther();
}

[[gnu::always_inline]] inline void CRSpr::modifSprite(const CObject& ho, const CRCom& roc) {
    CSprite* sprite = roc.rcSprite;
    // Most objects show an image sprite that keeps its transform, and have no effect to refresh.
    if (sprite && !ho.hoEffect.get()) {
        static_assert(offsetof(CRCom, rcScaleY) == offsetof(CRCom, rcScaleX) + sizeof(float));
        const uint64_t scales = CSprite::adjacentScaleBits(reinterpret_cast<const char*>(&roc) +
                                                           offsetof(CRCom, rcScaleX));
        // Most of those are neither scaled nor turned, a case with fewer tests. The sprite of
        // an owner-drawn object (rsSpriteType 1) is its owner-drawn one, which fails it.
        static_assert((RSFLAG_SCALE_RESAMPLE | RSFLAG_ROTATE_ANTIA) < 0x100 &&
                      std::endian::native == std::endian::little);
        uint8_t lowFlags = 0;
        std::memcpy(&lowFlags, &rsFlags, 1);
        if ((lowFlags & (RSFLAG_SCALE_RESAMPLE | RSFLAG_ROTATE_ANTIA)) == 0 &&
            CSpriteGen::staysPlain(*sprite, scales, roc.rcAngle, 0)) {
            spriteGen->modifPlainSprite(*sprite, ho.hoX, ho.hoY, roc.rcImage);
            return;
        }
        if (rsSpriteType != 1 &&
            CSpriteGen::keepsTransform(*sprite, scales, roc.rcAngle, spriteQuality())) {
            spriteGen->modifSprite(sprite, ho.hoX, ho.hoY, roc.rcImage);
            return;
        }
    }
    modifOther();
}

void CRSpr::modifOther() {
    CObject& ho = *hoPtr;
    CSprite* sprite = ho.roc ? ho.roc->rcSprite : nullptr;
    if (rsSpriteType == 1) {
        objGetZoneInfos();
        if (sprite)
            spriteGen->modifOwnerDrawSprite(sprite, ho.hoRect.left, ho.hoRect.top, ho.hoRect.right,
                                            ho.hoRect.bottom);
    } else if (sprite) {
        modifImageSprite(sprite);
    }
    if (CEffectEx* effect = ho.hoEffect.get()) effect->refreshParamSurface();
}

void CRSpr::displayRoutine() {
    CObject& ho = *hoPtr;
    CSprite* sprite = ho.roc ? ho.roc->rcSprite : nullptr;
    if (!sprite) return;
    if (rsSpriteType == 1)
        spriteGen->activeSprite(sprite, 1, CRect());
    else
        modifRoutine();
}

bool CRSpr::kill(bool fast) {
    CObject& ho = *hoPtr;
    CSprite* sprite = ho.roc ? ho.roc->rcSprite : nullptr;
    bool kept = false;
    if (sprite) {
        rsZOrder = sprite->sprZOrder;
        if (fast) {
            spriteGen->delSpriteFast(sprite);
        } else {
            spriteGen->delSprite(sprite);
            kept = (sprite->getSpriteFlags() & SF_OWNERDRAW) != 0;
        }
        ho.roc->rcSprite = nullptr;
    }
    if (rsEffectShader != -1) {
        // A sprite deleted at the next clearing pass must not draw through a freed program.
        if (sprite) sprite->sprEffectShader = -1;
        ho.hoEffect.release();
        rsEffectShader = -1;
    }
    return kept;
}

void CRSpr::obHide() {
    if (rsFlags & RSFLAG_HIDDEN) return;
    CObject& ho = *hoPtr;
    rsFlags |= RSFLAG_HIDDEN;
    rsCreaFlags |= SF_HIDDEN;
    rsFadeCreaFlags = static_cast<int16_t>(rsFadeCreaFlags | SF_HIDDEN);
    if (ho.roc) {
        ho.roc->rcChanged = true;
        if (ho.roc->rcSprite) spriteGen->showSprite(ho.roc->rcSprite, false);
    }
}

void CRSpr::obShow() {
    if (!(rsFlags & RSFLAG_HIDDEN)) return;
    CObject& ho = *hoPtr;
    const CLayer* layer = ho.hoAdRunHeader->getLayer(ho.hoLayer);
    if (!layer || !layer->isVisibleToObjects()) return;
    rsCreaFlags &= ~SF_HIDDEN;
    rsFadeCreaFlags = static_cast<int16_t>(rsFadeCreaFlags & ~SF_HIDDEN);
    rsFlags &= ~RSFLAG_HIDDEN;
    ho.hoFlags &= ~CObject::HOF_NOCOLLISION;
    if (ho.roc) {
        ho.roc->rcChanged = true;
        if (ho.roc->rcSprite) spriteGen->showSprite(ho.roc->rcSprite, true);
    }
}
