// The common routines on an object's text font and colour (through the run's font services,
// which answer defaults for objects that show no text), its place in its layer's drawing order
// (its sprite in the sprite manager's list) and its layer.
#include "events/routines/FontLayerRoutines.h"

#include <cstdlib>
#include <optional>

#include "app/CLayer.h"
#include "app/CRunFrame.h"
#include "base/IntMath.h"
#include "events/EventRecords.h"
#include "events/routines/ConditionTools.h"
#include "graphics/CSpriteGen.h"

using cndtools::filterSelection;
using cndtools::paramAt;

namespace {

constexpr int32_t WEIGHT_NORMAL = 400, WEIGHT_BOLD = 600, WEIGHT_BOLD_FROM = 500;

// Keeps the selected objects whose font passes the test; true when one stays.
template <class Test>
bool keepByFont(tagEVT cnd, CRun* rh, Test test) {
    return filterSelection(rh, cnd.evtOiList(),
                           [test](CObject& ho) { return test(CRun::getObjectFont(&ho)); });
}

// The action's object's font changed by `change` (given the font and the action's first
// integer) and handed back with its size kept.
template <class Change>
void changeFont(tagEVT act, CRun* rh, Change change) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    CFontInfo font = CRun::getObjectFont(ho);
    change(font, rh->evaluator().get_EventExpressionInt(paramAt(act, 0)));
    CRun::setObjectFont(ho, font, CRect());
}

// The sprite of the action's object, null when it has none.
CSprite* spriteOf(const CObject* ho) {
    return ho && ho->roc ? ho->roc->rcSprite : nullptr;
}

// Moves the action's object's sprite against the sprite of the object parameter's current object.
void moveAgainstOther(tagEVT act, CRun* rh, void (CSpriteGen::*move)(CSprite*, CSprite*)) {
    CSprite* own = spriteOf(rh->rhEvtProg->get_ActionObjects(act));
    if (!own) return;
    const std::optional<eventParam> p = findParam(act, 0, 2);
    if (!p || p->evpCode() != paramcode::OBJECT) return;
    CSprite* other = spriteOf(rh->rhEvtProg->get_ParamActionObjects(p->dataShort(0), act));
    if (other) (rh->spriteGen.get()->*move)(own, other);
}

// The object of an expression token, null when none.
const CObject* expressionObject(CExpressionEvaluator& ev) {
    return ev.events ? ev.events->get_ExpressionObjects(ev.rh4ExpToken.expOiList()) : nullptr;
}

// The sprite part and sprite follow the object to another layer, in front of the layer's other
// objects; the object shows or hides as the layer does (an object created hidden stays hidden).
void moveSpriteToLayer(CRun* rh, CObject& ho, CLayer& layer, int32_t index) {
    if (!(ho.hoOEFlags & CObject::OEFLAG_SPRITE) || !ho.ros) return;
    CRSpr& ros = *ho.ros;
    ros.rsLayer = static_cast<int16_t>(index);
    ros.rsZOrder = layer.nZOrderMax;
    CSprite* sprite = spriteOf(&ho);
    if (!sprite) return;
    rh->spriteGen->setSpriteLayer(sprite, index);
    sprite->sprZOrder = layer.nZOrderMax;
    ros.rsZOrder = sprite->sprZOrder;
    if (layer.isVisibleToObjects()) {
        constexpr int16_t HIDDEN_BY_LAYER = CRSpr::RSFLAG_HIDDEN | CRSpr::RSFLAG_VISIBLE;
        if ((ros.rsFlags & HIDDEN_BY_LAYER) == HIDDEN_BY_LAYER) ros.obShow();
        return;
    }
    rh->spriteGen->activeSprite(sprite, 1, CRect());
    ros.obHide();
}

}  // namespace

bool cndObjFontBold(tagEVT cnd, CRun* rh, CObject*) {
    return keepByFont(cnd, rh, [](const CFontInfo& f) { return f.lfWeight >= WEIGHT_BOLD_FROM; });
}
bool cndObjFontItalic(tagEVT cnd, CRun* rh, CObject*) {
    return keepByFont(cnd, rh, [](const CFontInfo& f) { return f.lfItalic != 0; });
}
bool cndObjFontUnderline(tagEVT cnd, CRun* rh, CObject*) {
    return keepByFont(cnd, rh, [](const CFontInfo& f) { return f.lfUnderline != 0; });
}
bool cndObjFontStrikeOut(tagEVT cnd, CRun* rh, CObject*) {
    return keepByFont(cnd, rh, [](const CFontInfo& f) { return f.lfStrikeOut != 0; });
}

// The face is found by name when the text is drawn; a name no installed family has draws with
// the system font.
void actObjSetFontName(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    CFontInfo font = CRun::getObjectFont(ho);
    font.setName(rh->evaluator().get_EventExpressionString(paramAt(act, 0)));
    CRun::setObjectFont(ho, font, CRect());
}

// With a resize value other than 0, the object's box is scaled by new size / |old size| (1 for
// an old size of 0), so that it grows or shrinks with its text.
void actObjSetFontSize(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    CExpressionEvaluator& ev = rh->evaluator();
    const int32_t size = ev.get_EventExpressionInt(paramAt(act, 0));
    const int32_t resize = ev.get_EventExpressionInt(paramAt(act, 1));
    CFontInfo font = CRun::getObjectFont(ho);
    const int64_t old = std::llabs(int64_t{font.lfHeight});
    font.lfHeight = size;
    if (resize == 0) return CRun::setObjectFont(ho, font, CRect());
    const float scale = old == 0 ? 1.0f : static_cast<float>(size) / static_cast<float>(old);
    const auto scaled = [scale](int32_t side) {
        return intmath::doubleToInt(static_cast<double>(scale * static_cast<float>(side)));
    };
    CRun::setObjectFont(ho, font, CRect(0, 0, scaled(ho->hoImgWidth), scaled(ho->hoImgHeight)));
}

void actObjSetFontBold(tagEVT act, CRun* rh) {
    changeFont(act, rh,
               [](CFontInfo& f, int32_t v) { f.lfWeight = v ? WEIGHT_BOLD : WEIGHT_NORMAL; });
}
void actObjSetFontItalic(tagEVT act, CRun* rh) {
    changeFont(act, rh, [](CFontInfo& f, int32_t v) { f.lfItalic = static_cast<uint8_t>(v); });
}
void actObjSetFontUnderline(tagEVT act, CRun* rh) {
    changeFont(act, rh, [](CFontInfo& f, int32_t v) { f.lfUnderline = static_cast<uint8_t>(v); });
}
void actObjSetFontStrikeOut(tagEVT act, CRun* rh) {
    changeFont(act, rh, [](CFontInfo& f, int32_t v) { f.lfStrikeOut = static_cast<uint8_t>(v); });
}

// An integer expression, or a 0x00BBGGRR constant in the parameter's data, handed on unchanged.
void actObjSetTextColour(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    const eventParam p = paramAt(act, 0);
    const int32_t colour = p.evpCode() == paramcode::INT_EXPRESSION
                               ? rh->evaluator().get_EventExpressionInt(p)
                               : paramAt(act, 0, 4).dataInt(0);
    CRun::setObjectTextColor(ho, colour);
}

void actObjToFront(tagEVT act, CRun* rh) {
    if (CSprite* s = spriteOf(rh->rhEvtProg->get_ActionObjects(act)))
        rh->spriteGen->moveSpriteToFront(s);
}
void actObjToBack(tagEVT act, CRun* rh) {
    if (CSprite* s = spriteOf(rh->rhEvtProg->get_ActionObjects(act)))
        rh->spriteGen->moveSpriteToBack(s);
}

// Drawn just behind, or just in front of, the other object when both share a layer and the
// other is now on the far side.
void actObjMoveBefore(tagEVT act, CRun* rh) {
    moveAgainstOther(act, rh, &CSpriteGen::moveSpriteBefore);
}
void actObjMoveAfter(tagEVT act, CRun* rh) {
    moveAgainstOther(act, rh, &CSpriteGen::moveSpriteAfter);
}

// Layer numbers count from 1; a number outside the frame's layers, or the object's own layer,
// changes nothing.
void actObjSetLayer(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho) return;
    const int32_t n = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    if (n < 1 || n - 1 == ho->hoLayer) return;
    CLayer* layer = rh->getLayer(n - 1);
    if (!layer) return;
    layer->nZOrderMax = intmath::wrapAdd(layer->nZOrderMax, 1);
    ho->setLayer(n - 1);
    moveSpriteToLayer(rh, *ho, *layer, n - 1);
}

void expObjFontName(CExpressionEvaluator& ev) {
    const CObject* ho = expressionObject(ev);
    if (ho)
        ev.result().forceString(CRun::getObjectFont(ho).lfFaceName);
    else
        ev.result().forceString("");
}
void expObjFontSize(CExpressionEvaluator& ev) {
    const CObject* ho = expressionObject(ev);
    ev.result().forceInt(ho ? CRun::getObjectFont(ho).lfHeight : 0);
}
void expObjTextColour(CExpressionEvaluator& ev) {
    ev.result().forceInt(CRun::getObjectTextColor(expressionObject(ev)));
}
void expObjLayer(CExpressionEvaluator& ev) {
    const CObject* ho = expressionObject(ev);
    ev.result().forceInt(ho ? ho->hoLayer + 1 : 0);
}
