/*
 * Prepares an object's fade by drawing the object into two off-screen pictures and handing them to
 * a transition. startObjectFade finds the fade record and a sprite to draw, fills the start and
 * end pictures according to the direction, and passes their ownership to createTransition. A null
 * result means that there is no fade, and the pictures made for it are released.
 */
#include "graphics/CTransitionManager.h"

#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "base/Log.h"
#include "graphics/CRenderer.h"
#include "graphics/CSprite.h"
#include "graphics/CSpriteGen.h"
#include "graphics/CTransitionData.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

// Draws the sprite into the target with its box's top-left at the target's origin.
void drawInto(CRenderToTexture& target, CSpriteGen& sprites, CSprite& sprite, CRenderer& renderer) {
    // The negated corner cancels the sprite's position: a box at (120, 80) is shifted by (-120,
    // -80).
    target.bindFrameBufferWithOffset(
        {static_cast<float>(-sprite.sprX1), static_cast<float>(-sprite.sprY1)});
    sprites.drawSprite(&sprite, renderer);
    target.unbindFrameBuffer();
}

}  // namespace

std::unique_ptr<CTrans> CTransitionManager::createTransition(const CTransitionData& data,
                                                             CRenderer* renderer,
                                                             TransPictures pictures, int type) {
    // The module named by the file is only looked up, never loaded: there is none.
    std::unique_ptr<CTrans> trans = CTransitions::getTrans(data);
    if (!trans) return nullptr;
    // The clock must be set before start, which reads it for the initial time.
    trans->setApp(app);
    trans->initialize(data);
    trans->start(data, renderer, std::move(pictures), type);
    return trans;
}

std::unique_ptr<CTrans> CTransitionManager::startObjectFade(CObject* object, bool fadeOut) {
    if (!object || !object->hoCommon || !object->hoAdRunHeader) return nullptr;
    const CObjectCommon& oc = *object->hoCommon;
    const CTransitionData* data = fadeOut ? oc.ocFadeOut.get() : oc.ocFadeIn.get();
    CRenderer* renderer = CRenderer::getRenderer();
    CSpriteGen* sprites = object->hoAdRunHeader->spriteGen.get();
    if (!data || !renderer || !sprites) return nullptr;
    CSprite* sprite = object->roc ? object->roc->rcSprite : nullptr;
    // An object without a sprite is shown by a sprite of the fade's own, gone with it.
    std::unique_ptr<CSprite> temporary;
    if (!sprite) {
        // Without a sprite, just objects with the animations flag can be drawn from an image.
        if (!(object->hoOEFlags & CObject::OEFLAG_ANIMATIONS)) return nullptr;
        temporary = std::make_unique<CSprite>(sprites->bank);
        temporary->sprImg = object->roc ? object->roc->rcImage : -1;
        temporary->sprX = object->hoX;
        temporary->sprY = object->hoY;
        temporary->sprX1 = saturating::sub(object->hoX, object->hoImgXSpot);
        temporary->sprY1 = saturating::sub(object->hoY, object->hoImgYSpot);
        temporary->sprX2 = saturating::add(object->hoX, object->hoImgWidth);
        temporary->sprY2 = saturating::add(object->hoY, object->hoImgHeight);
        sprite = temporary.get();
    }
    // Checked before the render targets are made, since they take exactly this size.
    if (object->hoImgWidth <= 0 || object->hoImgHeight <= 0) {
        LOG_ERROR("%s: no fade for an object of size %dx%d", object->description().c_str(),
                  object->hoImgWidth, object->hoImgHeight);
        return nullptr;
    }
    TransPictures pictures;
    pictures.ownedStart =
        std::make_unique<CRenderToTexture>(object->hoImgWidth, object->hoImgHeight, app, renderer);
    pictures.end =
        std::make_unique<CRenderToTexture>(object->hoImgWidth, object->hoImgHeight, app, renderer);
    // This plain pointer stays valid when the pictures are moved, as moving a unique_ptr leaves
    // its object in place.
    pictures.start = pictures.ownedStart.get();
    // A fade-out starts from the object's picture and a fade-in ends with it; the other picture is
    // the opposite end.
    CRenderToTexture& picture = fadeOut ? *pictures.ownedStart : *pictures.end;
    CRenderToTexture& other = fadeOut ? *pictures.end : *pictures.ownedStart;
    drawInto(picture, *sprites, *sprite, *renderer);
    // For a colour fade the other end is drawn with the object too, and its colour is then
    // replaced. Otherwise nothing is drawn into it.
    if (data->transFlags & CTransitionData::TRFLAG_COLOR) {
        drawInto(other, *sprites, *sprite, *renderer);
        other.clearColorChannelWithColor(data->targetColour());
    }
    // The temporary sprite is destroyed on return, which is possible because both pictures are
    // already drawn.
    return createTransition(*data, renderer, std::move(pictures), CTrans::TYPE_OBJECT);
}
