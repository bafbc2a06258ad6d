// The perspective extension's class: creation, its routines and their tables.
#include "extensions/persp/CRunPersp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/CFile.h"
#include "base/IntMath.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "graphics/CRenderToTexture.h"
#include "graphics/CRenderer.h"
#include "run/CRun.h"

namespace {

// A scale given as a double, as a float: NaN gives 0 and what no float holds the largest one.
float scaleAsFloat(double v) {
    // std::clamp hands NaN back unchanged, so it is dealt with first; converting a double beyond
    // float's range is undefined, hence the limits.
    if (std::isnan(v)) return 0.0f;
    const double limit = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -limit, limit));
}

}  // namespace

std::unique_ptr<CRunExtension> CRunPerspective::make() {
    return std::make_unique<CRunPerspective>();
}

CRunPerspective::CRunPerspective() = default;
CRunPerspective::~CRunPerspective() = default;

// Sides can be negative, since actSetSize lets them through; such a side means an empty array.
int32_t CRunPerspective::arraySizeFor(int32_t side) {
    return std::clamp(side, 0, kMaxArraySize);
}

// Sets up the object from its stored record, or from the members' present values when there is no
// file. Reads must stay in this order and be made even when their value is dropped, as without ho,
// or the later fields come from the wrong bytes.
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
    // The array follows the side along Direction, so this has to come after the record is read.
    // Its entries start at ZoomValue, while those remakeArray adds start at 0.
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

// Asks for a redraw while the change mark is set, which redisplay does after an action. The mark
// is not cleared here.
int CRunPerspective::handleRunObject() {
    return ho && ho->roc && ho->roc->rcChanged ? REFLAG_DISPLAY : 0;
}

void CRunPerspective::destroyRunObject(bool fast) {
    // -1 means no shader is held. Going back to it keeps a second call from removing the same
    // shader twice.
    if (idxShader != -1) {
        if (CRenderer* renderer = CRenderer::getRenderer()) renderer->removeShader(idxShader);
        idxShader = -1;
    }
    CustomArray.clear();
    renderToTexture.reset();
    TempImage.reset();
    // Slots are told before the map is emptied, and only when the teardown is not fast and rh is
    // present.
    if (!fast && rh)
        for (const auto& [number, slot] : posTransform) slot.resettingObj(*rh);
    posTransform.clear();
}

// Flags, redisplay and the custom array.

bool* CRunPerspective::currentUniformFlag() {
    // Gives the flag that belongs to the current effect, or null for an effect without one;
    // clearCurrentUniformFlag relies on the null to do nothing.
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

// Resizes the custom array to n, capped by arraySizeFor, carrying over at most `keep` leading
// values and filling the rest with 0. From 100 values with keep 100, n = 60 leaves the first 60,
// and n = 150, if under the cap, leaves 100 followed by 50 zeros.
void CRunPerspective::remakeArray(int32_t n, int32_t keep) {
    std::vector<int32_t> fresh(static_cast<size_t>(arraySizeFor(n)), 0);
    const size_t kept =
        std::min({fresh.size(), CustomArray.size(), static_cast<size_t>(std::max(keep, 0))});
    std::copy_n(CustomArray.begin(), kept, fresh.begin());
    CustomArray = std::move(fresh);
}

// Runs after the new size is in ho, since the array is measured from there; previousSize is the
// old side along Direction and limits how many values are carried over.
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
    // The comparison needs the old effect, so it comes before the assignment; choosing the same
    // effect again requests no shader removal.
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
    // Old values keep their index across the turn: with a picture 200 wide and 100 high, going
    // from horizontal to vertical keeps the first 100.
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
    // An index outside the array is ignored, though a redraw is still asked for.
    if (index >= 0 && static_cast<size_t>(index) < CustomArray.size())
        CustomArray[static_cast<size_t>(index)] = value;
    redisplay();
}

void CRunPerspective::actSetSize(bool width, int32_t value) {
    if (!ho) return;
    // Measured before the assignment, because resizePerspective takes the former side. Changing
    // the side across Direction leaves the array's length as it was, and its values are copied
    // over.
    const int32_t previous = Direction == DIRECTION_HORIZONTAL ? ho->hoImgWidth : ho->hoImgHeight;
    // The host's rectangle is computed in 32 bits from its position and size: a size from the
    // game is kept within the array's cap so that sum cannot overflow.
    (width ? ho->hoImgWidth : ho->hoImgHeight) = std::clamp(value, -kMaxArraySize, kMaxArraySize);
    resizePerspective(previous);
}

void CRunPerspective::actSetResample(bool on) {
    resample = on;
    // oldResample changes only when an image receives the setting, so a switch made with no image
    // does not count as applied.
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
    // Drops the picture chosen by actUseObject as well, so pictureObject gives null until another
    // is chosen.
    object = 0;
    cleanTexture = true;
    renderToTexture.reset();
    redisplay();
}

void CRunPerspective::actUseObject(CObject* picture) {
    clearCurrentUniformFlag();
    // The object's fixed value is stored rather than its pointer, and pictureObject looks it up
    // again when asked; 0 stands for no picture.
    object = picture ? picture->fixedValue() : 0;
    renderToTexture.reset();
    redisplay();
}

void CRunPerspective::actAddObject(int32_t slot, CObject* tracked) {
    // Adding to a number already in use replaces that slot.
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
    // Mode is stored in the slot before DoCalculation receives it.
    t->Mode = mode;
    DoCalculation(t, applyTo);
}

// Indexes are pulled into range instead of refused: with 10 values, -3 reads entry 0 and 25 reads
// entry 9.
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

// ---- Routine tables ----

namespace {

using Persp = CRunPerspective;
using Act = void (*)(Persp&, CActExtension&);
// An expression with its argument already read.
using Exp = CValue* (*)(Persp&, int32_t);

int32_t integer(Persp& p, CActExtension& a, int n) {
    return a.getParamExpression(p.rh, n);
}
// Holds the place of actions 4 and 17, so the ones after them keep their numbers.
void nothing(Persp&, CActExtension&) {}
// The constant is a template argument so that the function fits the Act signature and can sit in
// kActions.
template <int32_t Effect>
void setEffect(Persp& p, CActExtension&) {
    p.actSetEffect(Effect);
}
template <int32_t Direction>
void setDirection(Persp& p, CActExtension&) {
    p.actSetDirection(Direction);
}
template <int32_t Side>
void setPerspectiveDir(Persp& p, CActExtension&) {
    p.actSetPerspectiveDir(Side);
}
template <bool Width>
void setSize(Persp& p, CActExtension& a) {
    p.actSetSize(Width, integer(p, a, 0));
}
template <bool On>
void setResample(Persp& p, CActExtension&) {
    p.actSetResample(On);
}

void addCoordinates(Persp& p, CActExtension& a) {
    std::array<int32_t, 7> v{};
    for (int n = 0; n < 7; ++n) v[static_cast<size_t>(n)] = integer(p, a, n);
    // The order in which call arguments are evaluated is unspecified, so this scale is read into a
    // local to keep parameter 7 ahead of 8.
    const double scaleX = a.getParamExpDouble(p.rh, 7);
    p.actAddCoordinates(v[0], v[1], v[2], v[3], v[4], v[5], v[6], scaleX,
                        a.getParamExpDouble(p.rh, 8));
}

// The position in this table is the number that action() receives, so entries must not be moved or
// removed: setting a custom value, for example, is action 11.
constexpr std::array<Act, 27> kActions{
    [](Persp& p, CActExtension& a) { p.actSetZoomValue(integer(p, a, 0)); },
    setEffect<Persp::EFFECT_PANORAMA>,
    setEffect<Persp::EFFECT_PERSPECTIVE>,
    setEffect<Persp::EFFECT_SINEWAVE>,
    nothing,
    [](Persp& p, CActExtension& a) { p.actSetNumWaves(integer(p, a, 0)); },
    [](Persp& p, CActExtension& a) { p.actSetOffset(integer(p, a, 0)); },
    setDirection<Persp::DIRECTION_HORIZONTAL>,
    setDirection<Persp::DIRECTION_VERTICAL>,
    setPerspectiveDir<0>,
    setPerspectiveDir<1>,
    [](Persp& p, CActExtension& a) {
        // Read into a local first, for the same reason as in addCoordinates.
        const int32_t index = integer(p, a, 0);
        p.actSetCustomValue(index, integer(p, a, 1));
    },
    setSize<true>,
    setSize<false>,
    setResample<true>,
    setResample<false>,
    setEffect<Persp::EFFECT_SINEOFFSET>,
    nothing,
    [](Persp& p, CActExtension&) { p.actPausePerspective(); },
    [](Persp& p, CActExtension&) { p.actResumePerspective(); },
    [](Persp& p, CActExtension& a) { p.actUseObject(a.getParamObject(p.rh, 0)); },
    [](Persp& p, CActExtension& a) {
        const int32_t slot = integer(p, a, 0);
        p.actAddObject(slot, a.getParamObject(p.rh, 1));
    },
    addCoordinates,
    [](Persp& p, CActExtension& a) { p.actRemoveSlot(integer(p, a, 0)); },
    [](Persp& p, CActExtension&) { p.actResetObject(); },
    [](Persp& p, CActExtension& a) {
        const int32_t slot = integer(p, a, 0);
        p.actDoTransform(slot, integer(p, a, 1), nullptr);
    },
    [](Persp& p, CActExtension& a) {
        const int32_t slot = integer(p, a, 0);
        CObject* applyTo = a.getParamObject(p.rh, 1);
        p.actDoTransform(slot, integer(p, a, 2), applyTo);
    },
};

// The result lives in the object's single expRet, so the next expression overwrites it and callers
// must use it before then.
CValue* answer(Persp& p, int32_t v) {
    p.expRet.forceInt(v);
    return &p.expRet;
}
// A value of the slot the argument names; 0 when there is no such slot.
template <int32_t PosTransform::*Field>
CValue* slotField(Persp& p, int32_t slot) {
    const PosTransform* t = p.slotAt(slot);
    return answer(p, t ? t->*Field : 0);
}
// The slot's result width (height): its scale times its rectangle's side.
template <int32_t PosTransform::*Low, int32_t PosTransform::*High, double PosTransform::*Scale>
CValue* slotSide(Persp& p, int32_t slot) {
    const PosTransform* t = p.slotAt(slot);
    if (!t) return answer(p, 0);
    // The subtraction is widened to 64 bits because two far-apart edges could overflow 32. Edges
    // 10 and 110 with a scale of 1.5 give 150.
    const auto side = static_cast<double>(static_cast<int64_t>(t->*High) - t->*Low);
    return answer(p, intmath::doubleToInt(t->*Scale * side));
}
// The slot's result scale, a double; 1 when there is no such slot.
template <double PosTransform::*Scale, float PosTransform::*ObjScale>
CValue* slotScale(Persp& p, int32_t slot) {
    const PosTransform* t = p.slotAt(slot);
    if (!t) return answer(p, 1);
    p.expRet.forceDouble(t->*Scale * t->*ObjScale);
    return &p.expRet;
}

// Pairs a routine with whether an argument must be read for it, which expression() needs to know
// before calling.
struct Expression {
    Exp value;
    bool takesArgument;  // reads one integer: the index of expression 3, else a slot
};

// Indexed by expression number, so order matters here as in kActions.
constexpr std::array<Expression, 16> kExpressions{{
    {[](Persp& p, int32_t) { return answer(p, p.ZoomValue); }, false},
    {[](Persp& p, int32_t) { return answer(p, p.Offset); }, false},
    {[](Persp& p, int32_t) { return answer(p, p.SineWaveWaves); }, false},
    {[](Persp& p, int32_t index) { return answer(p, p.expGetCustom(index)); }, true},
    {[](Persp& p, int32_t) { return answer(p, p.ho ? p.ho->hoImgWidth : 0); }, false},
    {[](Persp& p, int32_t) { return answer(p, p.ho ? p.ho->hoImgHeight : 0); }, false},
    {slotField<&PosTransform::posX>, true},
    {slotField<&PosTransform::posY>, true},
    {slotSide<&PosTransform::ObjLeft, &PosTransform::ObjRight, &PosTransform::posScaleX>, true},
    {slotSide<&PosTransform::ObjTop, &PosTransform::ObjBottom, &PosTransform::posScaleY>, true},
    {slotScale<&PosTransform::posScaleX, &PosTransform::ObjScaleX>, true},
    {slotScale<&PosTransform::posScaleY, &PosTransform::ObjScaleY>, true},
    {slotField<&PosTransform::ObjLeft>, true},
    {slotField<&PosTransform::ObjTop>, true},
    {slotField<&PosTransform::ObjRight>, true},
    {slotField<&PosTransform::ObjBottom>, true},
}};

const Expression* expressionAt(int number) {
    if (number < 0 || static_cast<size_t>(number) >= kExpressions.size()) return nullptr;
    return &kExpressions[static_cast<size_t>(number)];
}

}  // namespace

// The only condition is number 0; its parameter is read only then.
bool CRunPerspective::condition(int number, CCndExtension& cnd) {
    if (number != 0) return false;
    return cndIsTransfAvailable(cnd.getParamExpression(rh, 0));
}

void CRunPerspective::action(int number, CActExtension& act) {
    if (number >= 0 && static_cast<size_t>(number) < kActions.size())
        kActions[static_cast<size_t>(number)](*this, act);
}

CValue* CRunPerspective::expression(int number) {
    const Expression* e = expressionAt(number);
    // The argument is fetched only for expressions that take one; the others, and a missing ho,
    // get 0. Callers that already hold the argument can use expressionWith directly.
    return expressionWith(number, e && e->takesArgument && ho ? ho->getExpParam().getInt() : 0);
}

CValue* CRunPerspective::expressionWith(int number, int32_t argument) {
    const Expression* e = expressionAt(number);
    return e ? e->value(*this, argument) : answer(*this, 0);
}
