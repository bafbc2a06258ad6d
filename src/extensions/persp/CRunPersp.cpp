// The perspective extension's class: creation, the routines of the event engine, the uniforms
// of the effect programs and the position transform. Drawing is in CRunPerspectiveDisplay.cpp.
#include "extensions/persp/CRunPersp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/CLayer.h"
#include "base/CFile.h"
#include "base/IntMath.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "graphics/CRenderToTexture.h"
#include "graphics/CRenderer.h"
#include "run/CRun.h"

namespace {

// A division that answers 0 instead of an infinity or NaN.
double quotient(double a, double b) {
    const double q = a / b;
    return std::isfinite(q) ? q : 0.0;
}

// The integer part of a result that is added to an integer position: nothing non-finite reaches
// an int, and the sum saturates.
int32_t offsetBy(int32_t base, double offset) {
    return intmath::doubleToInt(static_cast<double>(base) + std::trunc(offset));
}

// The two edge scales combined by the slot's mode; 1 for an unknown mode.
double combineScales(int32_t mode, double a, double b) {
    double s = 1.0;
    switch (mode) {
        case 0:
            s = std::min(a, b);
            break;
        case 1:
            s = std::max(a, b);
            break;
        case 2:
            s = (a + b) / 2.0;
            break;
        default:
            break;
    }
    return std::isfinite(s) ? s : 1.0;
}

// A scale given as a double, as a float: NaN gives 0 and what no float holds the largest one.
float scaleAsFloat(double v) {
    if (std::isnan(v)) return 0.0f;
    const double limit = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -limit, limit));
}

// Whether a scale product can be given to an object as a float.
bool fitsFloat(double v) {
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

constexpr double kInvPi = 0.31831927423205475;
constexpr double kQuarterTurn = 1.57075;

}  // namespace

std::unique_ptr<CRunExtension> CRunPerspective::make() {
    return std::make_unique<CRunPerspective>();
}

CRunPerspective::CRunPerspective() = default;
CRunPerspective::~CRunPerspective() = default;

int32_t CRunPerspective::arraySizeFor(int32_t side) {
    return std::clamp(side, 0, kMaxArraySize);
}

bool CRunPerspective::createRunObject(CFile* file, const CCreateObjectInfo&, int) {
    if (file) {
        file->skipBytes(4);
        const int16_t width = file->readAShort();
        const int16_t height = file->readAShort();
        if (ho) {
            ho->hoImgWidth = width;
            ho->hoImgHeight = height;
        }
        Effect = file->readAChar();
        Direction = file->readAByte() == 0 ? DIRECTION_HORIZONTAL : DIRECTION_VERTICAL;
        file->skipBytes(2);
        ZoomValue = file->readAInt();
        Offset = file->readAInt();
        SineWaveWaves = file->readAInt();
        PerspectiveDir = file->readAByte() == 0 ? 0 : 1;
        resample = file->readAChar() != 0;
    }
    if (ho) {
        if (ho->roc) ho->roc->rcChanged = true;
        ho->hoOEFlags |= CObject::OEFLAG_NEVERKILL | CObject::OEFLAG_NEVERSLEEP;
    }
    const int32_t side =
        ho ? (Direction == DIRECTION_HORIZONTAL ? ho->hoImgWidth : ho->hoImgHeight) : 0;
    CustomArray.assign(static_cast<size_t>(arraySizeFor(side)), ZoomValue);
    idxShader = -1;
    bRemoveShader = false;
    oncePano = oncePers = onceSine = onceOffs = false;
    pauseReadingBckg = false;
    cleanTexture = true;
    const CRenderer* renderer = CRenderer::getRenderer();
    isOpenGL2 = renderer && renderer->isES2;
    posTransform.clear();
    return true;
}

int CRunPerspective::handleRunObject() {
    return ho && ho->roc && ho->roc->rcChanged ? REFLAG_DISPLAY : 0;
}

void CRunPerspective::destroyRunObject(bool fast) {
    if (idxShader != -1) {
        if (CRenderer* renderer = CRenderer::getRenderer()) renderer->removeShader(idxShader);
        idxShader = -1;
    }
    CustomArray.clear();
    renderToTexture.reset();
    TempImage.reset();
    if (!fast && rh)
        for (const auto& [number, slot] : posTransform) slot.resettingObj(*rh);
    posTransform.clear();
}

// Flags, redisplay and the custom array.

bool* CRunPerspective::currentUniformFlag() {
    switch (Effect) {
        case EFFECT_PANORAMA:
            return &oncePano;
        case EFFECT_PERSPECTIVE:
            return &oncePers;
        case EFFECT_SINEWAVE:
            return &onceSine;
        case EFFECT_SINEOFFSET:
            return &onceOffs;
        default:
            return nullptr;
    }
}

void CRunPerspective::clearCurrentUniformFlag() {
    if (bool* flag = currentUniformFlag()) *flag = false;
}

void CRunPerspective::redisplay() {
    if (ho && ho->roc) ho->roc->rcChanged = true;
}

void CRunPerspective::remakeArray(int32_t n, int32_t keep) {
    std::vector<int32_t> fresh(static_cast<size_t>(arraySizeFor(n)), 0);
    const size_t kept =
        std::min({fresh.size(), CustomArray.size(), static_cast<size_t>(std::max(keep, 0))});
    std::copy_n(CustomArray.begin(), kept, fresh.begin());
    CustomArray = std::move(fresh);
}

void CRunPerspective::resizePerspective(int32_t previousSize) {
    renderToTexture.reset();
    TempImage.reset();
    if (Effect == EFFECT_PANORAMA) oncePano = false;
    if (Effect == EFFECT_PERSPECTIVE) oncePers = false;
    if (ho)
        remakeArray(Direction == DIRECTION_HORIZONTAL ? ho->hoImgWidth : ho->hoImgHeight,
                    previousSize);
    redisplay();
}

// Routines.

bool CRunPerspective::cndIsTransfAvailable(int32_t slot) {
    const PosTransform* t = slotAt(slot);
    return t && t->done;
}

void CRunPerspective::actSetZoomValue(int32_t value) {
    ZoomValue = value;
    clearCurrentUniformFlag();
    redisplay();
}

void CRunPerspective::actSetEffect(int32_t effect) {
    if (Effect != effect) bRemoveShader = true;
    Effect = effect;
    redisplay();
}

void CRunPerspective::actSetNumWaves(int32_t value) {
    SineWaveWaves = value;
    onceSine = false;
    redisplay();
}

void CRunPerspective::actSetOffset(int32_t value) {
    Offset = value;
    if (Effect == EFFECT_SINEWAVE) onceSine = false;
    if (Effect == EFFECT_SINEOFFSET) onceOffs = false;
    redisplay();
}

void CRunPerspective::actSetDirection(int32_t direction) {
    const int32_t oldSize = static_cast<int32_t>(CustomArray.size());
    Direction = direction;
    redisplay();
    if (ho)
        remakeArray(direction == DIRECTION_HORIZONTAL ? ho->hoImgWidth : ho->hoImgHeight, oldSize);
}

void CRunPerspective::actSetPerspectiveDir(int32_t side) {
    PerspectiveDir = side;
    clearCurrentUniformFlag();
    redisplay();
}

void CRunPerspective::actSetCustomValue(int32_t index, int32_t value) {
    if (index >= 0 && static_cast<size_t>(index) < CustomArray.size())
        CustomArray[static_cast<size_t>(index)] = value;
    redisplay();
}

void CRunPerspective::actSetSize(bool width, int32_t value) {
    if (!ho) return;
    const int32_t previous = Direction == DIRECTION_HORIZONTAL ? ho->hoImgWidth : ho->hoImgHeight;
    // The host's rectangle is computed in 32 bits from its position and size: a size from the
    // game is kept within the array's cap so that sum cannot overflow.
    (width ? ho->hoImgWidth : ho->hoImgHeight) = std::clamp(value, -kMaxArraySize, kMaxArraySize);
    resizePerspective(previous);
}

void CRunPerspective::actSetResample(bool on) {
    resample = on;
    if (oldResample != on && TempImage) {
        oldResample = on;
        TempImage->setResampling(on);
    }
    redisplay();
}

void CRunPerspective::actPausePerspective() {
    pauseReadingBckg = true;
}

void CRunPerspective::actResumePerspective() {
    pauseReadingBckg = false;
    clearCurrentUniformFlag();
    object = 0;
    cleanTexture = true;
    renderToTexture.reset();
    redisplay();
}

void CRunPerspective::actUseObject(CObject* picture) {
    clearCurrentUniformFlag();
    object = picture ? picture->fixedValue() : 0;
    renderToTexture.reset();
    redisplay();
}

void CRunPerspective::actAddObject(int32_t slot, CObject* tracked) {
    posTransform.insert_or_assign(slot, PosTransform(slot, tracked));
}

void CRunPerspective::actAddCoordinates(int32_t slot, int32_t x, int32_t y, int32_t left,
                                        int32_t top, int32_t right, int32_t bottom, double scaleX,
                                        double scaleY) {
    posTransform.insert_or_assign(
        slot, PosTransform(slot, x, y, left, top, right, bottom, scaleAsFloat(scaleX),
                           scaleAsFloat(scaleY), 0.0f, 1));
}

void CRunPerspective::actRemoveSlot(int32_t slot) {
    posTransform.erase(slot);
}

void CRunPerspective::actResetObject() {
    posTransform.clear();
}

void CRunPerspective::actDoTransform(int32_t slot, int32_t mode, CObject* applyTo) {
    PosTransform* t = slotAt(slot);
    if (!t) return;
    t->Mode = mode;
    DoCalculation(t, applyTo);
}

int32_t CRunPerspective::expGetCustom(int32_t index) const {
    if (CustomArray.empty()) return 0;
    const size_t last = CustomArray.size() - 1;
    return CustomArray[index < 0 ? 0 : std::min(static_cast<size_t>(index), last)];
}

PosTransform* CRunPerspective::slotAt(int32_t number) {
    const auto it = posTransform.find(number);
    return it != posTransform.end() && it->second.SlotNumber == number ? &it->second : nullptr;
}

CObject* CRunPerspective::pictureObject() const {
    return rh && object != 0 ? rh->getObjectFromFixed(object) : nullptr;
}

// The event engine's numbers.

bool CRunPerspective::condition(int number, CCndExtension& cnd) {
    if (number != 0) return false;
    return cndIsTransfAvailable(cnd.getParamExpression(rh, 0));
}

void CRunPerspective::action(int number, CActExtension& act) {
    const auto integer = [&](int n) { return act.getParamExpression(rh, n); };
    switch (number) {
        case 0:
            actSetZoomValue(integer(0));
            break;
        case 1:
            actSetEffect(EFFECT_PANORAMA);
            break;
        case 2:
            actSetEffect(EFFECT_PERSPECTIVE);
            break;
        case 3:
            actSetEffect(EFFECT_SINEWAVE);
            break;
        case 5:
            actSetNumWaves(integer(0));
            break;
        case 6:
            actSetOffset(integer(0));
            break;
        case 7:
            actSetDirection(DIRECTION_HORIZONTAL);
            break;
        case 8:
            actSetDirection(DIRECTION_VERTICAL);
            break;
        case 9:
            actSetPerspectiveDir(0);
            break;
        case 10:
            actSetPerspectiveDir(1);
            break;
        case 11: {
            const int32_t index = integer(0);
            actSetCustomValue(index, integer(1));
            break;
        }
        case 12:
        case 13:
            actSetSize(number == 12, integer(0));
            break;
        case 14:
        case 15:
            actSetResample(number == 14);
            break;
        case 16:
            actSetEffect(EFFECT_SINEOFFSET);
            break;
        case 18:
            actPausePerspective();
            break;
        case 19:
            actResumePerspective();
            break;
        case 20:
            actUseObject(act.getParamObject(rh, 0));
            break;
        case 21: {
            const int32_t slot = integer(0);
            actAddObject(slot, act.getParamObject(rh, 1));
            break;
        }
        case 22: {
            std::array<int32_t, 7> v{};
            for (int n = 0; n < 7; ++n) v[static_cast<size_t>(n)] = integer(n);
            const double scaleX = act.getParamExpDouble(rh, 7);
            actAddCoordinates(v[0], v[1], v[2], v[3], v[4], v[5], v[6], scaleX,
                              act.getParamExpDouble(rh, 8));
            break;
        }
        case 23:
            actRemoveSlot(integer(0));
            break;
        case 24:
            actResetObject();
            break;
        case 25: {
            const int32_t slot = integer(0);
            actDoTransform(slot, integer(1), nullptr);
            break;
        }
        case 26: {
            const int32_t slot = integer(0);
            CObject* applyTo = act.getParamObject(rh, 1);
            actDoTransform(slot, integer(2), applyTo);
            break;
        }
        default:  // 4 and 17 do nothing
            break;
    }
}

CValue* CRunPerspective::expression(int number) {
    // Expression 3 and the slot expressions read one integer, the others none.
    const bool takesArgument = number == 3 || (number >= 6 && number <= 15);
    return expressionWith(number, takesArgument && ho ? ho->getExpParam().getInt() : 0);
}

CValue* CRunPerspective::expressionWith(int number, int32_t argument) {
    const auto integer = [this](int32_t v) {
        expRet.forceInt(v);
        return &expRet;
    };
    switch (number) {
        case 0:
            return integer(ZoomValue);
        case 1:
            return integer(Offset);
        case 2:
            return integer(SineWaveWaves);
        case 3:
            return integer(expGetCustom(argument));
        case 4:
            return integer(ho ? ho->hoImgWidth : 0);
        case 5:
            return integer(ho ? ho->hoImgHeight : 0);
        default:
            break;
    }
    if (number < 0 || number > 15) return integer(0);
    const PosTransform* t = slotAt(argument);
    if (!t) return integer(number == 10 || number == 11 ? 1 : 0);
    const auto span = [](int32_t a, int32_t b) {
        return static_cast<double>(static_cast<int64_t>(b) - a);
    };
    switch (number) {
        case 6:
            return integer(t->posX);
        case 7:
            return integer(t->posY);
        case 8:
            return integer(intmath::doubleToInt(t->posScaleX * span(t->ObjLeft, t->ObjRight)));
        case 9:
            return integer(intmath::doubleToInt(t->posScaleY * span(t->ObjTop, t->ObjBottom)));
        case 10:
            expRet.forceDouble(t->posScaleX * t->ObjScaleX);
            return &expRet;
        case 11:
            expRet.forceDouble(t->posScaleY * t->ObjScaleY);
            return &expRet;
        case 12:
            return integer(t->ObjLeft);
        case 13:
            return integer(t->ObjTop);
        case 14:
            return integer(t->ObjRight);
        default:
            return integer(t->ObjBottom);
    }
}

// Uniforms and the position transform.

CRunPerspective::DepthFactors CRunPerspective::depthFactors(int32_t n, int32_t zoom,
                                                            int32_t perspectiveDir) {
    const double dn = n;
    const double sum = static_cast<double>(int64_t{n} + zoom);
    const double nearF = (dn + 0.5) / dn;
    const double farF = (dn * dn / sum + 0.5) / dn;
    const auto fa = static_cast<float>(perspectiveDir == 0 ? nearF : farF);
    const auto fb = static_cast<float>(perspectiveDir == 0 ? farF : nearF);
    if (!std::isfinite(fa) || !std::isfinite(fb)) return {};
    return {fa, fb};
}

CRunPerspective::Uniforms CRunPerspective::effectUniforms(int32_t w, int32_t h) const {
    Uniforms u;
    const auto add = [&u](const char* name, float value) {
        u.values[static_cast<size_t>(u.count++)] = {name, false, std::isfinite(value) ? value : 0};
    };
    const bool horizontal = Direction == DIRECTION_HORIZONTAL;
    const double z = ZoomValue;
    const double q = quotient(intmath::wrapMul(SineWaveWaves, 360), h);
    switch (Effect) {
        case EFFECT_PANORAMA:
            add("fB", static_cast<float>(quotient(z, horizontal ? h : w)));
            break;
        case EFFECT_PERSPECTIVE: {
            DepthFactors d;
            if (w > 0 && h > 0) d = depthFactors(horizontal ? h : w, ZoomValue, PerspectiveDir);
            add("fA", d.fA);
            add("fB", d.fB);
            break;
        }
        case EFFECT_SINEWAVE:
            add("Zoom", static_cast<float>(quotient(z, horizontal ? h : w)));
            add("WaveIncrement", static_cast<float>(q * (horizontal ? w : h)));
            add("Offset", static_cast<float>(Offset));
            break;
        case EFFECT_SINEOFFSET:
            add("Zoom", static_cast<float>(quotient(z, h)));
            add("WaveIncrement", static_cast<float>(q * (horizontal ? h : w)));
            add("Offset", static_cast<float>(Offset));
            break;
        default:
            return u;
    }
    u.values[static_cast<size_t>(u.count++)] = {"pDir", true, 0, Direction};
    return u;
}

void CRunPerspective::DoCalculation(PosTransform* slot, CObject* applyTo) {
    if (!slot || !ho || !rh) return;
    slot->setAppliedObject(applyTo);
    slot->posScaleX = slot->posScaleY = 1.0;
    slot->updateTracking(*rh);
    const int32_t w = ho->hoImgWidth, h = ho->hoImgHeight;
    const int32_t x = ho->getX(), y = ho->getY();
    const int32_t cx = intmath::wrapAdd(x, w / 2), cy = intmath::wrapAdd(y, h / 2);
    const double z = ZoomValue;
    const CLayer* layer = rh->getLayer(ho->hoLayer);
    const bool shown = ho->ros && (ho->ros->rsFlags & CRSpr::RSFLAG_VISIBLE) &&
                       (!layer || (layer->dwOptions & CLayer::FLOPT_VISIBLE));
    if (pauseReadingBckg || !shown) {
        const CObject* tracked = slot->trackedObject(*rh);
        slot->posX = tracked ? tracked->hoX : slot->ObjX;
        slot->posY = tracked ? tracked->hoY : slot->ObjY;
    } else if (w > 0 && h > 0 && Effect == EFFECT_PANORAMA) {
        // Each column (row) of the picture is stretched about the centre by its factor.
        const bool horizontal = Direction == DIRECTION_HORIZONTAL;
        const double side = horizontal ? h : w;
        const double centre = horizontal ? cx : cy;
        const double k = (horizontal ? w : h) * kInvPi;
        const auto denominator = [&](double v) {
            const float s = std::sin(static_cast<float>((v - centre) / k + kQuarterTurn));
            return std::max(static_cast<double>(s) * z + (side - z), 1.0);
        };
        const auto factor = [&](double v) { return side / denominator(v); };
        if (horizontal) {
            slot->posScaleY =
                combineScales(slot->Mode, factor(slot->ObjLeft), factor(slot->ObjRight));
            slot->posX = slot->ObjX;
            slot->posY = offsetBy(
                cy, (slot->ObjY - static_cast<double>(cy)) * side / denominator(slot->ObjX));
        } else {
            slot->posScaleX =
                combineScales(slot->Mode, factor(slot->ObjTop), factor(slot->ObjBottom));
            slot->posY = slot->ObjY;
            slot->posX = offsetBy(
                cx, (slot->ObjX - static_cast<double>(cx)) * side / denominator(slot->ObjY));
        }
    } else if (w > 0 && h > 0 && Effect == EFFECT_PERSPECTIVE) {
        // The picture narrows (or widens) linearly from one edge to the other.
        const bool horizontal = Direction == DIRECTION_HORIZONTAL;
        const DepthFactors d = depthFactors(horizontal ? h : w, ZoomValue, PerspectiveDir);
        const auto g = [&](double t) { return d.fB + (t - 1.0) * (d.fB - d.fA); };
        const double along = horizontal ? w : h;
        const double start = horizontal ? x : y;
        const auto edge = [&](double v) { return 1.0 / g((v - start) / along); };
        if (horizontal) {
            slot->posScaleY = combineScales(slot->Mode, edge(slot->ObjLeft), edge(slot->ObjRight));
            slot->posX = slot->ObjX;
            const double moved = (slot->ObjY - static_cast<double>(cy)) /
                                     g((slot->ObjX - static_cast<double>(x)) / w) +
                                 h * 0.5;
            if (std::isfinite(moved)) slot->posY = offsetBy(y, moved);
        } else {
            slot->posScaleX = combineScales(slot->Mode, edge(slot->ObjTop), edge(slot->ObjBottom));
            slot->posY = slot->ObjY;
            const double moved = (slot->ObjX - static_cast<double>(cx)) /
                                     g((slot->ObjY - static_cast<double>(y)) / h) +
                                 w * 0.5;
            if (std::isfinite(moved)) slot->posX = offsetBy(x, moved);
        }
    }
    if (CObject* target = slot->appliedObject(*rh)) {
        target->setX(slot->posX);
        target->setY(slot->posY);
        if (target->roc) {
            target->roc->rcAngle = slot->ObjAngle;
            target->roc->rcChanged = true;
        }
        const double sx = slot->ObjScaleX * slot->posScaleX;
        const double sy = slot->ObjScaleY * slot->posScaleY;
        const bool resample = target->ros && (target->ros->rsFlags & CRSpr::RSFLAG_SCALE_RESAMPLE);
        if (fitsFloat(sx) && fitsFloat(sy))
            target->setScale(static_cast<float>(sx), static_cast<float>(sy), resample);
        target->modif();
    }
    slot->done = true;
}
