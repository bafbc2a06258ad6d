// The active object's own routines: angle and scale, display order, colour replacement and the
// pixel colour of its current image.
#include "app/CObjectCommon.h"
#include "app/CRunApp.h"
#include "app/CServices.h"
#include "events/EventRecords.h"
#include "events/routines/ActiveRoutines.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/ConditionTools.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "movements/CAnimDir.h"
#include "movements/CAnimHeader.h"

using cndtools::paramAt;

namespace {

// The angle of an object: no physics movement exists, so its own.
double angleOf(const CObject& ho) {
    return ho.roc ? ho.roc->rcAngle : 0.0;
}
double scaleXOf(const CObject& ho) {
    return ho.roc ? ho.roc->rcScaleX : 1.0;
}
double scaleYOf(const CObject& ho) {
    return ho.roc ? ho.roc->rcScaleY : 1.0;
}

// Brings the action object's image up to date with its animation.
CObject* animatedActionObject(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (ho && ho->roa) ho->roa->animIn(false);
    return ho;
}

CSprite* spriteOf(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    return ho && ho->roc ? ho->roc->rcSprite : nullptr;
}

// The scale expression (a double kept as a float), then the resample expression.
void setScales(tagEVT act, CRun* rh, bool x, bool y) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    const auto scale =
        static_cast<float>(rh->evaluator().get_EventExpressionDouble(paramAt(act, 0)));
    const bool resample = rh->evaluator().get_EventExpressionInt(paramAt(act, 1)) != 0;
    if (!ho->roc) return;
    ho->setScale(x ? scale : ho->roc->rcScaleX, y ? scale : ho->roc->rcScaleY, resample);
}

// A colour parameter's 32-bit colour, or an integer expression in its place; as 0x00RRGGBB.
int32_t colourAt(tagEVT act, CRun* rh, int n) {
    const eventParam p = paramAt(act, n, 4);
    const int32_t bgr =
        p.evpCode() == paramcode::COLOUR ? p.dataInt(0) : rh->evaluator().get_EventExpressionInt(p);
    return BGRtoRGB(bgr);
}

// Every image of the object's stored animations, directions and frames (a shared image once
// per frame that shows it).
template <class Visit>
void forEachAnimationImage(const CObject& ho, const CImageBank& bank, Visit visit) {
    const CAnimHeader* header = ho.hoCommon ? ho.hoCommon->ocAnimations.get() : nullptr;
    if (!header || header->ahAnimMax <= 0) return;
    for (size_t a = 0; a < header->ahAnims.size() && a < header->ahAnimExists.size(); ++a) {
        if (!header->ahAnimExists[a] || !header->ahAnims[a]) continue;
        for (const auto& dir : header->ahAnims[a]->anDirs) {
            if (!dir) continue;
            const size_t frames =
                std::min(dir->adFrames.size(),
                         static_cast<size_t>(std::max<int16_t>(dir->adNumberOfFrame, 0)));
            for (size_t f = 0; f < frames; ++f)
                if (CImage* image = bank.getImageFromHandle(dir->adFrames[f])) visit(*image);
        }
    }
}

uint8_t channel(int32_t rgb, int shift) {
    return static_cast<uint8_t>((static_cast<uint32_t>(rgb) >> shift) & 0xFF);
}

// The object of an expression token; null when none.
CObject* expressionObject(CExpressionEvaluator& ev) {
    return ev.events ? ev.events->get_ExpressionObjects(ev.rh4ExpToken.expOiList()) : nullptr;
}

// A property of the expression's object as a double; integer 0 without an object.
void objectDouble(CExpressionEvaluator& ev, DoubleProperty property) {
    if (const CObject* ho = expressionObject(ev))
        ev.result().forceDouble(property(*ho));
    else
        ev.result().forceInt(0);
}

}  // namespace

bool cndActvCompareAngle(tagEVT cnd, CRun* rh, CObject*) {
    return compareObjectsDouble(cnd, rh, angleOf);
}
bool cndActvCompareScaleX(tagEVT cnd, CRun* rh, CObject*) {
    return compareObjectsDouble(cnd, rh, scaleXOf);
}
bool cndActvCompareScaleY(tagEVT cnd, CRun* rh, CObject*) {
    return compareObjectsDouble(cnd, rh, scaleYOf);
}

void actActvBringToFront(tagEVT act, CRun* rh) {
    if (CSprite* sprite = spriteOf(act, rh)) rh->spriteGen->moveSpriteToFront(sprite);
}

void actActvSendToBack(tagEVT act, CRun* rh) {
    if (CSprite* sprite = spriteOf(act, rh)) rh->spriteGen->moveSpriteToBack(sprite);
}

void actActvSetScale(tagEVT act, CRun* rh) {
    setScales(act, rh, true, true);
}
void actActvSetScaleX(tagEVT act, CRun* rh) {
    setScales(act, rh, true, false);
}
void actActvSetScaleY(tagEVT act, CRun* rh) {
    setScales(act, rh, false, true);
}

void actActvSetAngle(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    const auto angle =
        static_cast<float>(rh->evaluator().get_EventExpressionDouble(paramAt(act, 0)));
    const int32_t antialias = rh->evaluator().get_EventExpressionInt(paramAt(act, 1));
    ho->setAngle(angle, antialias != 0);
}

void actActvReplaceColour(tagEVT act, CRun* rh) {
    CObject* ho = animatedActionObject(act, rh);
    if (!ho) return;
    const int32_t oldColour = colourAt(act, rh, 0);
    const int32_t newColour = colourAt(act, rh, 1);
    replaceAnimationColours(*ho, *rh, oldColour, newColour);
    if (ho->roc) ho->roc->rcChanged = true;
}

void replaceAnimationColours(CObject& ho, CRun& rh, int32_t oldColour, int32_t newColour) {
    const CImageBank* bank = rh.rhApp ? rh.rhApp->imageBank.get() : nullptr;
    if (!bank) return;
    const ReplacedColor replacement{channel(oldColour, 16),
                                    channel(oldColour, 8),
                                    channel(oldColour, 0),
                                    channel(newColour, 16),
                                    channel(newColour, 8),
                                    channel(newColour, 0),
                                    false};
    // The mark keeps an image shown by several frames from taking the replacement twice.
    forEachAnimationImage(ho, *bank, [&](CImage& image) {
        if (image.isReplacedColorFlag()) return;
        image.replacedColors.push_back(replacement);
        image.replaceColors();
        image.setReplacedColorFlag(true);
    });
    forEachAnimationImage(ho, *bank, [](CImage& image) { image.setReplacedColorFlag(false); });
}

// The function's two arguments are evaluated whether or not there is an object, so that the
// enclosing expression goes on after them.
void expActvPixelColour(CExpressionEvaluator& ev) {
    CObject* ho = expressionObject(ev);
    ev.nextToken();
    const int32_t x = ev.get_ExpressionInt();
    ev.nextToken();
    const int32_t y = ev.get_ExpressionInt();
    const CRunApp* app = ev.rhPtr ? ev.rhPtr->rhApp : nullptr;
    // The bank answers no image for a handle it does not hold (an object showing none has -1).
    CImage* image = ho && ho->roc && app && app->imageBank
                        ? app->imageBank->getImageFromHandle(ho->roc->rcImage)
                        : nullptr;
    ev.result().forceInt(image ? image->getPixel(x, y) & 0xFFFFFF : 0);
}

void expActvScaleX(CExpressionEvaluator& ev) {
    objectDouble(ev, scaleXOf);
}
void expActvScaleY(CExpressionEvaluator& ev) {
    objectDouble(ev, scaleYOf);
}
void expActvAngle(CExpressionEvaluator& ev) {
    objectDouble(ev, angleOf);
}
