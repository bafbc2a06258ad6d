// The common expressions that read an object: position and edges, action point, direction,
// movement and animation, alterable values, strings and flags, ink coefficients, counts, name,
// and the distance and angle to a point. No object (or no part to read) gives the neutral
// answer: integer 0 or the empty string. A routine with arguments evaluates them all whether
// or not it has an object, so that the cursor ends on its closing token.
#include <cmath>
#include <string>

#include "base/IntMath.h"
#include "events/CEventProgram.h"
#include "events/CExpressionEvaluator.h"
#include "events/routines/CommonRoutines.h"
#include "events/routines/Create.h"
#include "events/routines/ObjectPicking.h"
#include "graphics/CRenderer.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace {

constexpr int32_t WHITE = 0xFFFFFF;

// The object the token reads (read before any argument moves the cursor).
CObject* objectOf(CExpressionEvaluator& ev) {
    return ev.events ? ev.events->get_ExpressionObjects(ev.rh4ExpToken.expOiList()) : nullptr;
}

// An integer property of the token's object; 0 without one.
template <class Read>
void intOf(CExpressionEvaluator& ev, Read read) {
    const CObject* ho = objectOf(ev);
    ev.result().forceInt(ho ? read(*ho) : 0);
}

// The current movement's property; 0 without a movement.
template <class Read>
void movementOf(CExpressionEvaluator& ev, Read read) {
    intOf(ev, [&](const CObject& ho) {
        return ho.rom && ho.rom->rmMovement ? read(*ho.rom->rmMovement) : 0;
    });
}

// The next argument of a function token: the cursor steps over the token that ended the last
// one (or the function's own token) and one level is evaluated.
int32_t intArgument(CExpressionEvaluator& ev) {
    ev.nextToken();
    return ev.get_ExpressionInt();
}

// The 16-bit index in the token's data, after the object info and its list; -1 when absent.
int32_t tokenIndex(CExpressionEvaluator& ev) {
    const tagEXP token = ev.rh4ExpToken;
    return token.expSize() >= tagEXP::HEADER_SIZE + 6 ? token.expShort(tagEXP::HEADER_SIZE + 4)
                                                      : -1;
}

void altString(CExpressionEvaluator& ev, const CObject* ho, int32_t index) {
    if (ho && ho->rov && index >= 0 && index < ho->rov->rvNumberOfStrings)
        ev.result().forceString(ho->rov->getString(index));
    else
        ev.result().forceString("");
}

// RGBA mode: the ink parameter is a coefficient with alpha in its top byte.
bool isRgba(const CRSpr& s) {
    return (s.rsEffect & kInkRGBACoeff) || (s.rsEffect & kInkEffectMask) == kInkShader;
}

int32_t actionPoint(const CObject& ho, bool vertical) {
    int32_t x = ho.getX(), y = ho.getY();
    addActionPoint(ho.hoAdRunHeader, ho, x, y);
    return vertical ? y : x;
}

}  // namespace

void expObjY(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return ho.getY(); });
}
void expObjAnimFrame(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return ho.roa ? ho.roa->raAnimFrame : 0; });
}
void expObjSpeed(CExpressionEvaluator& ev) {
    movementOf(ev, [](CMove& m) { return m.getSpeed(); });
}
void expObjAcc(CExpressionEvaluator& ev) {
    movementOf(ev, [](CMove& m) { return m.getAcc(); });
}
void expObjDec(CExpressionEvaluator& ev) {
    movementOf(ev, [](CMove& m) { return m.getDec(); });
}
void expObjGravity(CExpressionEvaluator& ev) {
    movementOf(ev, [](CMove& m) { return m.getGravity(); });
}
void expObjDirection(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return CRun::getDir(&ho); });
}
void expObjLeft(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return ho.imageRectAt(ho.getX(), ho.getY()).left; });
}
void expObjRight(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return ho.imageRectAt(ho.getX(), ho.getY()).right; });
}
void expObjTop(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return ho.imageRectAt(ho.getX(), ho.getY()).top; });
}
void expObjBottom(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return ho.imageRectAt(ho.getX(), ho.getY()).bottom; });
}
void expObjX(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return ho.getX(); });
}
void expObjFixedValue(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return ho.fixedValue(); });
}
void expObjAnimNumber(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return ho.roa ? ho.roa->raAnimOn : 0; });
}
void expObjMovementNumber(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return ho.rom ? ho.rom->rmMvtNum : 0; });
}
void expObjWidth(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return ho.hoImgWidth; });
}
void expObjHeight(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return ho.hoImgHeight; });
}
void expObjLOValue(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return levelObjectValueOf(ho); });
}
void expObjActionPointX(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return actionPoint(ho, false); });
}
void expObjActionPointY(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) { return actionPoint(ho, true); });
}

// The flag number is evaluated first, with or without an object.
void expObjFlag(CExpressionEvaluator& ev) {
    const CObject* ho = objectOf(ev);
    const int32_t n = intArgument(ev);
    ev.result().forceInt(ho && flagIsOn(*ho, n) ? 1 : 0);
}

void expObjCount(CExpressionEvaluator& ev) {
    const int16_t oiList = ev.rh4ExpToken.expOiList();
    ev.result().forceInt(ev.rhPtr && ev.rhPtr->rhEvtProg ? countObjects(ev.rhPtr, oiList) : 0);
}

void expObjSelectedCount(CExpressionEvaluator& ev) {
    const int16_t oiList = ev.rh4ExpToken.expOiList();
    ev.result().forceInt(ev.rhPtr && ev.rhPtr->rhEvtProg ? countSelectedObjects(ev.rhPtr, oiList)
                                                         : 0);
}

void expObjAltString(CExpressionEvaluator& ev) {
    altString(ev, objectOf(ev), tokenIndex(ev));
}

void expObjAltValueN(CExpressionEvaluator& ev) {
    const CObject* ho = objectOf(ev);
    const int32_t index = intArgument(ev);
    if (ho && ho->rov && index >= 0 && index < static_cast<int32_t>(ho->rov->rvValues.size()))
        ev.result().forceValue(ho->rov->getValue(index));
    else
        ev.result().forceInt(0);
}

void expObjAltStringN(CExpressionEvaluator& ev) {
    const CObject* ho = objectOf(ev);
    altString(ev, ho, intArgument(ev));
}

// Truncated toward zero; exact for any two 32-bit points.
void expObjDistanceTo(CExpressionEvaluator& ev) {
    const CObject* ho = objectOf(ev);
    const int32_t x = intArgument(ev);
    const int32_t y = intArgument(ev);
    if (!ho) return ev.result().forceInt(0);
    const auto dx = static_cast<double>(int64_t{x} - ho->getX());
    const auto dy = static_cast<double>(int64_t{y} - ho->getY());
    ev.result().forceInt(intmath::doubleToInt(std::sqrt(dx * dx + dy * dy)));
}

// Degrees from 0 to 359, counter-clockwise from the right, in single precision as games expect:
// truncated first, then made positive (-0.5 degrees gives 0, -1.5 gives 359).
void expObjAngleTo(CExpressionEvaluator& ev) {
    const CObject* ho = objectOf(ev);
    const int32_t x = intArgument(ev);
    const int32_t y = intArgument(ev);
    if (!ho) return ev.result().forceInt(0);
    const auto up = static_cast<float>(int64_t{ho->getY()} - y);
    const auto right = static_cast<float>(int64_t{x} - ho->getX());
    const float degrees = std::atan2(up, right) * 57.2957763671875f;
    auto angle = static_cast<int32_t>(degrees);
    if (angle < 0) angle += 360;
    ev.result().forceInt(angle);
}

void expObjName(CExpressionEvaluator& ev) {
    const CObject* ho = objectOf(ev);
    ev.result().forceString(ho && ho->hoOiList ? ho->hoOiList->oilName : std::string());
}

// (255 - alpha) / 2 of an RGBA coefficient, else the blend coefficient.
void expObjSemiTransparency(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) -> int32_t {
        if (!ho.ros) return 0;
        const CRSpr& s = *ho.ros;
        if (isRgba(s)) return static_cast<int32_t>(~static_cast<uint32_t>(s.rsEffectParam) >> 25);
        return s.rsEffectParam == -1 ? 0 : s.rsEffectParam;
    });
}

// 255 - alpha of an RGBA coefficient, else twice the blend coefficient.
void expObjAlphaCoef(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) -> int32_t {
        if (!ho.ros) return 0;
        const CRSpr& s = *ho.ros;
        if (isRgba(s)) return static_cast<int32_t>(~static_cast<uint32_t>(s.rsEffectParam) >> 24);
        return s.rsEffectParam == -1 ? 0 : intmath::wrapMul(s.rsEffectParam, 2);
    });
}

// The colour of an RGBA coefficient in the game's order; white for any other ink.
void expObjRgbCoef(CExpressionEvaluator& ev) {
    intOf(ev, [](const CObject& ho) -> int32_t {
        if (!ho.ros || !isRgba(*ho.ros)) return WHITE;
        return swapRedBlue(ho.ros->rsEffectParam & WHITE);
    });
}
