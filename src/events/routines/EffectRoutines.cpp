// Shader effects and ink coefficients set and read by events, on the frame and on objects.
#include "events/routines/EffectRoutines.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/TextEncoding.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/EventRecords.h"
#include "events/routines/ConditionTools.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "graphics/ImageCodec.h"
#include "run/CObject.h"
#include "run/CRun.h"

using cndtools::paramAt;

namespace {

// The text stored in a parameter, up to its first zero or the end of the parameter: 16-bit
// characters when the application's strings are, otherwise Windows-1252.
std::string storedText(eventParam p, bool unicode) {
    const int size = std::max(p.evpSize() - eventParam::HEADER_SIZE, 0);
    const uint8_t* data = p.data();
    if (!unicode) {
        const auto* end = std::find(data, data + size, uint8_t{0});
        return text::fromWindows1252({data, static_cast<size_t>(end - data)});
    }
    std::vector<uint16_t> units;
    for (int i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<uint16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0) break;
        units.push_back(unit);
    }
    return text::fromUtf16(units);
}

// The ink of a built-in ink name (compared with case), or none for a shader effect's name.
std::optional<uint32_t> inkOfName(const std::string& name) {
    static const struct {
        const char* name;
        uint32_t ink;
    } inks[] = {{"Add", 9},   {"Invert", 2}, {"Sub", 11}, {"Mono", 10},
                {"Blend", 1}, {"XOR", 3},    {"OR", 5},   {"AND", 4}};
    if (name.empty()) return 0u;
    for (const auto& i : inks)
        if (name == i.name) return i.ink;
    return std::nullopt;
}

uint32_t swapRedBlue(uint32_t colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The parameter's value as the expressions read it: integers and colours as integers, floats
// as numbers, anything else 0.
void readParam(CValue& result, const CEffectEx* effect, const std::string& name) {
    const int32_t index = effect ? effect->getParamIndex(name) : -1;
    const int32_t type = effect ? effect->getParamType(index) : -1;
    if (index != -1 && (type == 0 || type == CEffectParam::TYPE_COLOR))
        result.forceInt(effect->getParamInt(index));
    else if (index != -1 && type == CEffectParam::TYPE_FLOAT)
        result.forceDouble(effect->getParamFloat(index));
    else
        result.forceInt(0);
}

// Sets a parameter by name; false when the effect has no such parameter.
bool writeParam(CEffectEx* effect, const std::string& name, const CValue& value) {
    const int32_t index = effect ? effect->getParamIndex(name) : -1;
    return index != -1 && effect->setParamValue(index, value.getInt(), value.getDouble());
}

// The file name of an image-parameter action: stored in the parameter, or a string expression.
std::string fileNameParam(eventParam p, CRun* rh) {
    if (p.evpCode() == paramcode::FILENAME) return storedText(p, rh->rhApp->bUnicode);
    return rh->evaluator().get_EventExpressionString(p);
}

// Gives the effect's image parameter `name` the picture of a file the game names, read from its
// folders (confined to them) or its embedded files and decoded as PNG or JPEG; the bank keeps
// the picture under a new handle with the use count given. Anything missing, refused or
// undecodable changes nothing (the reading and the decoding log why).
void setImageParamFromFile(CRunApp* app, CEffectEx* effect, const std::string& name,
                           const std::string& file, int16_t useCount) {
    const int32_t index = effect ? effect->getParamIndex(name) : -1;
    if (index == -1 || effect->getParamType(index) != CEffectParam::TYPE_IMAGE || file.empty() ||
        !app || !app->imageBank)
        return;
    const auto bytes = app->loadResourceData(file);
    imagecodec::Picture picture;
    if (!bytes || !imagecodec::decodePictureFile(*bytes, file.c_str(), picture)) return;
    const auto image = CImage::loadStraight(picture.rgba.data(), picture.width, picture.height);
    const int16_t handle = app->imageBank->addImage(*image, 0, 0, 0, 0, useCount);
    if (handle != -1 && !effect->setParamAt(index, handle)) app->imageBank->delImage(handle);
}

CEffectEx* frameEffect(const CRunFrame* frame) {
    return frame && (frame->effect & kInkEffectMask) == kInkShader ? frame->effectEx.get()
                                                                   : nullptr;
}

CEffectEx* objectEffect(const CObject* ho) {
    return ho && ho->ros && (ho->ros->rsEffect & kInkEffectMask) == kInkShader ? ho->hoEffect.get()
                                                                               : nullptr;
}

// After an ink change: the object is redrawn and its sprite takes the new ink.
void redisplayInk(CObject& ho) {
    if (!ho.roc || !ho.ros) return;
    ho.roc->rcChanged = true;
    if (ho.roc->rcSprite && ho.ros->spriteGen)
        ho.ros->spriteGen->modifSpriteEffect(ho.roc->rcSprite, ho.ros->rsEffect,
                                             ho.ros->rsEffectParam, ho.ros->rsEffectShader);
}

}  // namespace

void actFrmSetEffect(tagEVT act, CRun* rh) {
    CRunFrame* frame = rh->rhFrame;
    if (!frame) return;
    const std::string name = storedText(paramAt(act, 0), rh->rhApp->bUnicode);
    frame->frameInkEffectShader = -1;
    uint32_t ink = inkOfName(name).value_or(0);
    if (!inkOfName(name)) {
        const int32_t shader = frame->checkOrCreateEffectIfNeeded(rh->rhApp, name);
        if (shader != -1) {
            frame->frameInkEffectShader = shader;
            ink = kInkShader;
        }
    }
    frame->effect = (frame->effect & ~kInkEffectMask) | ink;
}

void actFrmSetEffectParam(tagEVT act, CRun* rh) {
    const std::string name = rh->evaluator().get_EventExpressionString(paramAt(act, 0));
    const CValue value = rh->evaluator().get_EventExpressionAny(paramAt(act, 1));
    writeParam(frameEffect(rh->rhFrame), name, value);
}

void actFrmSetEffectImageParam(tagEVT act, CRun* rh) {
    const std::string name = rh->evaluator().get_EventExpressionString(paramAt(act, 0));
    const std::string file = fileNameParam(paramAt(act, 1), rh);
    setImageParamFromFile(rh->rhApp, frameEffect(rh->rhFrame), name, file, 1);
}

void actFrmSetEffectAlpha(tagEVT act, CRun* rh) {
    const int32_t v = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    CRunFrame* frame = rh->rhFrame;
    if (!frame) return;
    const auto alpha =
        static_cast<uint32_t>(std::clamp<int64_t>(255 - static_cast<int64_t>(v), 0, 255));
    const uint32_t colour =
        (frame->effect & kInkRGBACoeff) ? frame->effectParam & 0xFFFFFF : 0xFFFFFF;
    frame->effect = (frame->effect & kInkEffectMask) | kInkRGBACoeff;
    frame->effectParam = (alpha << 24) | colour;
}

void actFrmSetEffectRgb(tagEVT act, CRun* rh) {
    const auto value =
        static_cast<uint32_t>(rh->evaluator().get_EventExpressionInt(paramAt(act, 0)));
    CRunFrame* frame = rh->rhFrame;
    if (!frame) return;
    uint32_t alpha = 0;
    if (frame->effect & kInkRGBACoeff)
        alpha = frame->effectParam >> 24;
    else if (static_cast<int32_t>(frame->effectParam) == -1)
        alpha = 0xFF;
    else
        alpha = (255 - 2 * frame->effectParam) & 0xFF;
    frame->effect = (frame->effect & kInkEffectMask) | kInkRGBACoeff;
    frame->effectParam = (alpha << 24) | swapRedBlue(value & 0xFFFFFF);
}

void expFrmEffectAlpha(CExpressionEvaluator& ev) {
    const CRunFrame* frame = ev.rhPtr ? ev.rhPtr->rhFrame : nullptr;
    if (!frame) return ev.result().forceInt(0);
    const uint32_t ink = frame->effect & kInkEffectMask;
    const auto param = static_cast<int32_t>(frame->effectParam);
    if (ink == kInkShader || (frame->effect & kInkRGBACoeff))
        ev.result().forceInt(255 - static_cast<int32_t>(frame->effectParam >> 24));
    else
        ev.result().forceInt(param == -1 ? 0 : 2 * param);
}

void expFrmEffectRgb(CExpressionEvaluator& ev) {
    const CRunFrame* frame = ev.rhPtr ? ev.rhPtr->rhFrame : nullptr;
    if (!frame) return ev.result().forceInt(0);
    const uint32_t ink = frame->effect & kInkEffectMask;
    const bool coloured = (ink >= 1 && ink <= kInkShader) || (frame->effect & kInkRGBACoeff);
    ev.result().forceInt(
        static_cast<int32_t>(coloured ? swapRedBlue(frame->effectParam & 0xFFFFFF) : 0xFFFFFF));
}

void expFrmEffectParam(CExpressionEvaluator& ev) {
    ev.nextToken();
    const std::string name = ev.get_ExpressionString();
    readParam(ev.result(), frameEffect(ev.rhPtr ? ev.rhPtr->rhFrame : nullptr), name);
}

void actObjSetEffect(tagEVT act, CRun* rh) {
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (!ho || !ho->ros) return;
    CRSpr& spr = *ho->ros;
    const std::string name = storedText(paramAt(act, 0), rh->rhApp->bUnicode);
    spr.rsEffectShader = -1;
    uint32_t ink = inkOfName(name).value_or(0);
    if (!inkOfName(name)) {
        const int32_t shader = ho->checkOrCreateEffectIfNeededByName(name, spr.rsEffectParam);
        if (shader != -1) {
            spr.rsEffectShader = shader;
            ink = kInkShader;
        }
    }
    spr.rsEffect =
        static_cast<int32_t>((static_cast<uint32_t>(spr.rsEffect) & ~kInkEffectMask) | ink);
    redisplayInk(*ho);
}

void actObjSetEffectParam(tagEVT act, CRun* rh) {
    const std::string name = rh->evaluator().get_EventExpressionString(paramAt(act, 0));
    const CValue value = rh->evaluator().get_EventExpressionAny(paramAt(act, 1));
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    if (writeParam(objectEffect(ho), name, value)) redisplayInk(*ho);
}

// No redisplay: the picture is bound to the effect's program, which the next draw uses.
void actObjSetEffectImageParam(tagEVT act, CRun* rh) {
    const std::string name = rh->evaluator().get_EventExpressionString(paramAt(act, 0));
    const std::string file = fileNameParam(paramAt(act, 1), rh);
    CObject* ho = rh->rhEvtProg->get_ActionObjects(act);
    setImageParamFromFile(rh->rhApp, objectEffect(ho), name, file, 0);
}

void expObjEffectParam(CExpressionEvaluator& ev) {
    const int16_t oiList = ev.rh4ExpToken.expOiList();
    ev.nextToken();
    const std::string name = ev.get_ExpressionString();
    const CObject* ho = ev.events ? ev.events->get_ExpressionObjects(oiList) : nullptr;
    readParam(ev.result(), objectEffect(ho), name);
}
