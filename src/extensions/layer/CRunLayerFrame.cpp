// The layer extension's frame-layer routines: conditions 10 and 11, actions 28 to 53,
// expressions 8 to 25. Layers are named by 1-based index or by name (ignoring case).
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string_view>

#include "app/CLayer.h"
#include "app/CRunFrame.h"
#include "base/IntMath.h"
#include "base/TextCase.h"
#include "events/CExpressionEvaluator.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "extensions/layer/CRunLayer.h"
#include "graphics/CEffectEx.h"
#include "graphics/CRenderer.h"
#include "run/CRun.h"

namespace {

// Ink names are matched exactly, case included, although layer names are matched ignoring case.
// The numbers go into the kInkEffectMask bits of a layer's effect.
struct InkName {
    std::string_view name;
    uint32_t ink;
};
constexpr std::array<InkName, 8> inkNames{{{"Add", 9},
                                           {"Invert", 2},
                                           {"Sub", 11},
                                           {"Mono", 10},
                                           {"Blend", 1},
                                           {"XOR", 3},
                                           {"OR", 5},
                                           {"AND", 4}}};

// Exchanges the lowest and third bytes and keeps the middle one, so 0x112233 becomes 0x332211. The
// top byte is dropped, and applying it twice gives back the low 24 bits; this lets setLayerRGB and
// layerRGB share it for both directions.
uint32_t swapRedBlue(uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
// Takes 64 bits so that callers can compute 255 minus any 32-bit value without overflow before the
// clamp.
int32_t clampByte(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255));
}
}  // namespace

// Turns the 1-based index of the events into the 0-based one of CRun. The setters and readers here
// go through it, so index 0, which FindLayerByName returns for no match, ends as a null layer and
// the request is dropped.
CLayer* CRunLayer::layerAt(int32_t index) const {
    return rh ? rh->getLayer(index - 1) : nullptr;
}

// The first match in frame order wins when several layers share a name. Unnamed layers can't be
// found, and 0 means no match.
int32_t CRunLayer::FindLayerByName(const std::string& name) const {
    if (name.empty() || !rh || !rh->rhFrame) return 0;
    const auto& layers = rh->rhFrame->layers;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] && !layers[i]->pName.empty() &&
            text::compareCaseInsensitive(layers[i]->pName, name) == 0)
            return static_cast<int32_t>(i + 1);
    return 0;
}

bool CRunLayer::isLayerVisible(int32_t index) const {
    const CLayer* layer = layerAt(index);
    if (!layer) return false;
    // Pending requests count as already carried out: a visible layer with FLOPT_TOHIDE reads as
    // hidden, and a layer with FLOPT_TOSHOW reads as visible before FLOPT_VISIBLE is set.
    const uint32_t o = layer->dwOptions;
    return ((o & CLayer::FLOPT_VISIBLE) && !(o & CLayer::FLOPT_TOHIDE)) ||
           (o & CLayer::FLOPT_TOSHOW);
}

void CRunLayer::setLayerX(int32_t index, int32_t x) {
    CLayer* layer = layerAt(index);
    if (!layer) return;
    // The layer holds the negated position: 100 is stored as -100, and expPosition negates it
    // again when reading. Negating in unsigned arithmetic makes the lowest 32-bit value wrap
    // instead of overflowing.
    layer->x = static_cast<int32_t>(0u - static_cast<uint32_t>(x));
    layer->dwOptions |= CLayer::FLOPT_REDRAW;
    rh->rh3Scrolling |= CRun::SCROLL_CHANGED_LAYERS | CRun::SCROLL_FULL;
}

void CRunLayer::setLayerY(int32_t index, int32_t y) {
    CLayer* layer = layerAt(index);
    if (!layer) return;
    // Negated as in setLayerX; the two must keep the same sign convention, because expPosition
    // reads both alike.
    layer->y = static_cast<int32_t>(0u - static_cast<uint32_t>(y));
    layer->dwOptions |= CLayer::FLOPT_REDRAW;
    rh->rh3Scrolling |= CRun::SCROLL_CHANGED_LAYERS | CRun::SCROLL_FULL;
}

void CRunLayer::showLayer(int32_t index) {
    CLayer* layer = layerAt(index);
    if (!layer || (layer->dwOptions & CLayer::FLOPT_VISIBLE)) return;
    // Only the request is recorded; FLOPT_VISIBLE is left as it is. The opposite request is
    // cleared in the same step so that the two are not left pending together.
    layer->dwOptions =
        (layer->dwOptions & ~CLayer::FLOPT_TOHIDE) | CLayer::FLOPT_REDRAW | CLayer::FLOPT_TOSHOW;
    rh->rh3Scrolling |= CRun::SCROLL_CHANGED_LAYERS;
}

void CRunLayer::hideLayer(int32_t index) {
    CLayer* layer = layerAt(index);
    if (!layer || !(layer->dwOptions & CLayer::FLOPT_VISIBLE)) return;
    // Mirror of showLayer: the layer keeps FLOPT_VISIBLE for now, and isLayerVisible answers false
    // because of FLOPT_TOHIDE.
    layer->dwOptions =
        (layer->dwOptions & ~CLayer::FLOPT_TOSHOW) | CLayer::FLOPT_REDRAW | CLayer::FLOPT_TOHIDE;
    rh->rh3Scrolling |= CRun::SCROLL_CHANGED_LAYERS;
}

void CRunLayer::setCurrentLayer(int32_t index) {
    // Stored 0-based, unlike the index received: layer 3 gives wCurrentLayer 2, hence a sprite key
    // of 5 from currentKey. An index outside the frame leaves the current layer unchanged.
    if (layerAt(index)) wCurrentLayer = index - 1;
}

void CRunLayer::setLayerCoef(int32_t index, double coef, bool vertical) {
    CLayer* layer = layerAt(index);
    if (!layer) return;
    // Rounded to single precision; a value beyond its range or not a number is kept as 1.
    const double v = std::isfinite(coef) && std::fabs(coef) <= FLT_MAX
                         ? static_cast<double>(static_cast<float>(coef))
                         : 1.0;
    double& stored = vertical ? layer->yCoef : layer->xCoef;
    // The comparison comes after the rounding, so setting the same coefficient again is recognised
    // even when, like 0.1, it has no exact single-precision form.
    if (v == stored) return;
    stored = v;
    const uint32_t bit = vertical ? CLayer::FLOPT_YCOEF : CLayer::FLOPT_XCOEF;
    // The option bit tells whether the coefficient differs from 1, so it has to change together
    // with the stored value.
    if (v != 1.0)
        layer->dwOptions |= bit;
    else
        layer->dwOptions &= ~bit;
}

// Sets one of the named inks and detaches the layer from a shader by resetting effectShader. Only
// the bits under kInkEffectMask are replaced; the other effect flags and effectParam, which
// carries the alpha and colour, stay.
void CRunLayer::setLayerEffect(int32_t index, const std::string& ink) {
    CLayer* layer = layerAt(index);
    if (!layer) return;
    layer->effectShader = -1;
    // A name missing from the table leaves 0, so an unknown ink resets the ink bits instead of
    // keeping the previous ink.
    uint32_t value = 0;
    for (const InkName& n : inkNames)
        if (n.name == ink) value = n.ink;
    layer->effect = (layer->effect & ~kInkEffectMask) | value;
}

void CRunLayer::setLayerAlpha(int32_t index, int32_t value) {
    CLayer* layer = layerAt(index);
    if (!layer) return;
    // The events count transparency while the layer stores opacity: 0 gives 255, 55 gives 200, and
    // 255 gives 0. Values outside 0 to 255 are clamped.
    const auto a = static_cast<uint32_t>(clampByte(255 - int64_t{value}));
    // The low 24 bits are a colour only when kInkRGBACoeff is set. Otherwise effectParam is in
    // another form, and white is used so that its bits are not taken for a tint.
    const uint32_t colour =
        (layer->effect & kInkRGBACoeff) ? (layer->effectParam & 0xFFFFFF) : 0xFFFFFF;
    // Keeps the ink number and drops the other flags before marking effectParam as opacity plus
    // colour. The flag and the new layout must be written together, since layerAlpha and
    // setLayerRGB choose their decoding by the flag.
    layer->effect = (layer->effect & kInkEffectMask) | kInkRGBACoeff;
    layer->effectParam = (a << 24) | colour;
}

void CRunLayer::setLayerRGB(int32_t index, int32_t colour) {
    CLayer* layer = layerAt(index);
    if (!layer) return;
    // The present opacity is carried over from whichever form effectParam is in: the top byte with
    // kInkRGBACoeff, full opacity for all bits set, or else a transparency at half scale. For
    // example, 64 gives 255 - 128 = 127, and layerAlpha reads 128 both before and after the colour
    // is set.
    uint32_t alpha;
    if (layer->effect & kInkRGBACoeff)
        alpha = layer->effectParam >> 24;
    else if (layer->effectParam == 0xFFFFFFFFu)
        alpha = 255;
    else
        alpha = static_cast<uint32_t>(
            clampByte(255 - 2 * int64_t{static_cast<int32_t>(layer->effectParam)}));
    layer->effect = (layer->effect & kInkEffectMask) | kInkRGBACoeff;
    // The colour arrives with its red and blue bytes in the opposite order to the stored one, so
    // 0x0000FF is stored as 0xFF0000. Masking to 24 bits keeps the caller's top byte out of the
    // alpha.
    layer->effectParam = (alpha << 24) | swapRedBlue(static_cast<uint32_t>(colour) & 0xFFFFFF);
}

// Returns transparency, the inverse of setLayerAlpha: a stored opacity of 200 reads as 55. A
// missing layer reads as 0, the same as an opaque one.
int32_t CRunLayer::layerAlpha(int32_t index) const {
    const CLayer* layer = layerAt(index);
    if (!layer) return 0;
    if ((layer->effect & kInkEffectMask) == kInkShader || (layer->effect & kInkRGBACoeff))
        return static_cast<int32_t>(255 - (layer->effectParam >> 24));
    // Without an opacity byte, all bits set stands for no transparency; another value is at half
    // scale and is doubled, so 64 reads as 128.
    if (layer->effectParam == 0xFFFFFFFFu) return 0;
    return static_cast<int32_t>(2 * static_cast<int64_t>(static_cast<int32_t>(layer->effectParam)));
}

int32_t CRunLayer::layerRGB(int32_t index) const {
    const CLayer* layer = layerAt(index);
    if (!layer) return 0;
    // The stored colour is reported for inks 1 to 13 or when kInkRGBACoeff is set. Otherwise the
    // result is white, meaning no tint, whatever effectParam holds.
    const uint32_t ink = layer->effect & kInkEffectMask;
    if ((ink >= 1 && ink <= 13) || (layer->effect & kInkRGBACoeff))
        return static_cast<int32_t>(swapRedBlue(layer->effectParam & 0xFFFFFF));
    return 0xFFFFFF;
}

// The pointer is borrowed: the layer keeps ownership of the instance, so it should be used at once
// and not stored. Null covers a missing layer, another ink and a shader layer with no instance.
CEffectEx* CRunLayer::layerShaderEffect(int32_t index) const {
    CLayer* layer = layerAt(index);
    if (!layer || (layer->effect & kInkEffectMask) != kInkShader) return nullptr;
    return layer->effectEx.get();
}

void CRunLayer::setLayerEffectParam(int32_t index, const std::string& name, const CValue& value) {
    CEffectEx* effect = layerShaderEffect(index);
    if (!effect) return;
    const int32_t parameter = effect->getParamIndex(name);
    // An unknown parameter name is ignored. The value is passed in both its integer and its
    // floating-point reading.
    if (parameter != -1) effect->setParamValue(parameter, value.getInt(), value.getDouble());
}

// The result is an integer for every parameter type: types 0 and 2 are read as integers and type 1
// as a float that doubleToInt converts. A missing effect, an unknown name or another type gives 0.
CValue* CRunLayer::layerEffectParam(int32_t index, const std::string& name) {
    const CEffectEx* effect = layerShaderEffect(index);
    const int32_t parameter = effect ? effect->getParamIndex(name) : -1;
    if (parameter == -1) return &rh->getTempValue(0);
    switch (effect->getParamType(parameter)) {
        case 0:
        case 2:
            return &rh->getTempValue(effect->getParamInt(parameter));
        case 1:
            return &rh->getTempValue(intmath::doubleToInt(effect->getParamFloat(parameter)));
        default:
            return &rh->getTempValue(0);
    }
}

// ---- Routine tables ----

namespace {
using Cnd = bool (*)(CRunLayer&, CCndExtension&);
using Act = void (*)(CRunLayer&, CActExtension&);
using Exp = CValue* (*)(CRunLayer&);

// Parameter 0 as an index, or as a name turned into an index.
template <bool ByName>
int32_t layerParam(CRunLayer& l, const CExtParamReader& r) {
    // ByName is fixed at compile time, so each table entry holds only one of the two readings and
    // parameter 0 is evaluated once.
    if constexpr (ByName)
        return l.FindLayerByName(r.getParamExpString(l.rh, 0));
    else
        return r.getParamExpression(l.rh, 0);
}
template <bool ByName>
int32_t layerArg(CRunLayer& l) {
    // Expression arguments are fetched by successive getExpParam calls, so this must run before a
    // routine asks for its next argument.
    const CValue& v = l.ho->getExpParam();
    if constexpr (ByName)
        return l.FindLayerByName(v.getType() == CValue::TYPE_STRING ? v.getString() : "");
    else
        return v.getInt();
}

template <bool ByName>
bool cndVisible(CRunLayer& l, CCndExtension& r) {
    return l.isLayerVisible(layerParam<ByName>(l, r));
}

// X and Y choose which coordinates are set. With only one of them, parameter 1 is that coordinate;
// with both, parameter 1 is x and parameter 2 is y.
template <bool ByName, bool X, bool Y>
void actSetXY(CRunLayer& l, CActExtension& r) {
    // Every parameter is read before the layer is looked up.
    const std::string name = ByName ? r.getParamExpString(l.rh, 0) : std::string();
    const int32_t index = ByName ? 0 : r.getParamExpression(l.rh, 0);
    const int32_t first = r.getParamExpression(l.rh, 1);
    const int32_t second = X && Y ? r.getParamExpression(l.rh, 2) : 0;
    const int32_t layer = ByName ? l.FindLayerByName(name) : index;
    if (X) l.setLayerX(layer, first);
    if (Y) l.setLayerY(layer, X ? second : first);
}
template <bool ByName, void (CRunLayer::*Rout)(int32_t)>
void actOnLayer(CRunLayer& l, CActExtension& r) {
    (l.*Rout)(layerParam<ByName>(l, r));
}
template <bool ByName, bool Vertical>
void actCoef(CRunLayer& l, CActExtension& r) {
    // Reading into locals fixes the order of evaluation as parameter 0, then 1. Written as
    // arguments of one call, the order would be left to the compiler.
    const std::string name = ByName ? r.getParamExpString(l.rh, 0) : std::string();
    const int32_t index = ByName ? 0 : r.getParamExpression(l.rh, 0);
    const double coef = r.getParamExpDouble(l.rh, 1);
    l.setLayerCoef(ByName ? l.FindLayerByName(name) : index, coef, Vertical);
}
template <bool ByName>
void actEffect(CRunLayer& l, CActExtension& r) {
    const std::string name = ByName ? r.getParamExpString(l.rh, 0) : std::string();
    const int32_t index = ByName ? 0 : r.getParamExpression(l.rh, 0);
    // The ink name is parameter 1, read after the layer parameter and before the lookup, as in
    // actCoef.
    const std::string ink = r.getParamExpString(l.rh, 1);
    l.setLayerEffect(ByName ? l.FindLayerByName(name) : index, ink);
}
// Rout is a template argument, so the alpha and colour actions share this reading order and differ
// only in the setter called.
template <bool ByName, void (CRunLayer::*Rout)(int32_t, int32_t)>
void actWithValue(CRunLayer& l, CActExtension& r) {
    const std::string name = ByName ? r.getParamExpString(l.rh, 0) : std::string();
    const int32_t index = ByName ? 0 : r.getParamExpression(l.rh, 0);
    const int32_t value = r.getParamExpression(l.rh, 1);
    (l.*Rout)(ByName ? l.FindLayerByName(name) : index, value);
}
// A shader-effect parameter of the layer, by name (the first parameter whose name contains the
// text); only a layer whose ink effect is 13 and that holds an effect instance has them. Every
// parameter is read (the value evaluated) before the layer is looked up.
template <bool ByName>
void actEffectParam(CRunLayer& l, CActExtension& r) {
    const std::string name = ByName ? r.getParamExpString(l.rh, 0) : std::string();
    const int32_t index = ByName ? 0 : r.getParamExpression(l.rh, 0);
    const std::string parameter = r.getParamExpString(l.rh, 1);
    // When parameter 2 is absent the action ends without touching the layer.
    const auto p = r.param(2);
    if (!p) return;
    // The value is held by reference to what the evaluator returned, so no other expression may be
    // evaluated before setLayerEffectParam has used it.
    const CValue& value = l.rh->evaluator().get_EventExpressionAny(*p);
    l.setLayerEffectParam(ByName ? l.FindLayerByName(name) : index, parameter, value);
}
void actNothing(CRunLayer&, CActExtension&) {}

// Position is meaning: entry i serves action 28 + i, so entry 10 is action 38, setting the current
// layer by index. Inserting or removing an entry would shift the actions after it. The two last
// entries keep actions 52 and 53 valid but without effect.
constexpr std::array<Act, 26> frameActions{
    actSetXY<false, true, false>,
    actSetXY<false, false, true>,
    actSetXY<false, true, true>,
    actOnLayer<false, &CRunLayer::showLayer>,
    actOnLayer<false, &CRunLayer::hideLayer>,
    actSetXY<true, true, false>,
    actSetXY<true, false, true>,
    actSetXY<true, true, true>,
    actOnLayer<true, &CRunLayer::showLayer>,
    actOnLayer<true, &CRunLayer::hideLayer>,
    actOnLayer<false, &CRunLayer::setCurrentLayer>,
    actOnLayer<true, &CRunLayer::setCurrentLayer>,
    actCoef<false, false>,
    actCoef<false, true>,
    actCoef<true, false>,
    actCoef<true, true>,
    actEffect<false>,
    actEffectParam<false>,
    actWithValue<false, &CRunLayer::setLayerAlpha>,
    actWithValue<false, &CRunLayer::setLayerRGB>,
    actEffect<true>,
    actEffectParam<true>,
    actWithValue<true, &CRunLayer::setLayerAlpha>,
    actWithValue<true, &CRunLayer::setLayerRGB>,
    actNothing,
    actNothing,
};

CValue* intValue(CRunLayer& l, int32_t v) {
    return &l.rh->getTempValue(v);
}
template <bool ByName, bool Y>
CValue* expPosition(CRunLayer& l) {
    const CLayer* layer = l.layerAt(layerArg<ByName>(l));
    if (!layer) return intValue(l, 0);
    // Undoes the negation made by setLayerX and setLayerY, then subtracts the layer's dx or dy: x
    // of -100 with dx of 5 gives 95. The sum is made in 64 bits and cut to 32, so extreme values
    // wrap.
    const int64_t v = Y ? -int64_t{layer->y} - layer->dy : -int64_t{layer->x} - layer->dx;
    return intValue(l, static_cast<int32_t>(static_cast<uint32_t>(v)));
}
template <bool ByName, bool Y>
CValue* expCoef(CRunLayer& l) {
    const CLayer* layer = l.layerAt(layerArg<ByName>(l));
    // A missing layer gives 0.0, which differs from the neutral coefficient 1.
    return &l.rh->getTempDouble(layer ? (Y ? layer->yCoef : layer->xCoef) : 0.0);
}
template <bool ByName>
CValue* expEffectParam(CRunLayer& l) {
    // The layer argument is reduced to an index before the parameter name is fetched; this keeps
    // the arguments in order and leaves no reference to the first one in use.
    const int32_t index = layerArg<ByName>(l);
    const CValue& parameter = l.ho->getExpParam();
    return l.layerEffectParam(
        index, parameter.getType() == CValue::TYPE_STRING ? parameter.getString() : "");
}
template <bool ByName>
CValue* expAlpha(CRunLayer& l) {
    return intValue(l, l.layerAlpha(layerArg<ByName>(l)));
}
template <bool ByName>
CValue* expRGB(CRunLayer& l) {
    return intValue(l, l.layerRGB(layerArg<ByName>(l)));
}

// Entry i serves expression 8 + i, so the order is fixed as in frameActions. The 18 entries end at
// expression 25, the last one declared by EXPRESSIONS.
constexpr std::array<Exp, 18> frameExpressions{
    expPosition<false, false>,
    expPosition<false, true>,
    expPosition<true, false>,
    expPosition<true, true>,
    [](CRunLayer& l) {
        return intValue(l, l.rh->rhFrame ? static_cast<int32_t>(l.rh->rhFrame->layers.size()) : 0);
    },
    [](CRunLayer& l) {
        const CLayer* layer = l.layerAt(layerArg<false>(l));
        return &l.rh->getTempString(layer ? layer->pName : std::string());
    },
    [](CRunLayer& l) { return intValue(l, layerArg<true>(l)); },
    [](CRunLayer& l) { return intValue(l, l.wCurrentLayer + 1); },
    expCoef<false, false>,
    expCoef<false, true>,
    expCoef<true, false>,
    expCoef<true, true>,
    expEffectParam<false>,
    expAlpha<false>,
    expRGB<false>,
    expEffectParam<true>,
    expAlpha<true>,
    expRGB<true>,
};

// These offsets must agree with the numbers at which the extension hands over to the frame
// routines, because the tables are indexed by the difference.
constexpr int FIRST_FRAME_CONDITION = 10;
constexpr int FIRST_FRAME_ACTION = 28;
constexpr int FIRST_FRAME_EXPRESSION = 8;
}  // namespace

bool CRunLayer::frameCondition(int number, CCndExtension& cnd) {
    if (number == FIRST_FRAME_CONDITION) return cndVisible<false>(*this, cnd);
    if (number == FIRST_FRAME_CONDITION + 1) return cndVisible<true>(*this, cnd);
    return false;
}

void CRunLayer::frameAction(int number, CActExtension& act) {
    // Numbers below 28 give a negative index, which is tested before the conversion to an unsigned
    // type; numbers outside the table do nothing.
    const int i = number - FIRST_FRAME_ACTION;
    if (i >= 0 && static_cast<size_t>(i) < frameActions.size())
        frameActions[static_cast<size_t>(i)](*this, act);
}

CValue* CRunLayer::frameExpression(int number) {
    const int i = number - FIRST_FRAME_EXPRESSION;
    if (i >= 0 && static_cast<size_t>(i) < frameExpressions.size())
        return frameExpressions[static_cast<size_t>(i)](*this);
    // Null means that the number is not a frame expression, unlike a known expression on a missing
    // layer, which still returns a value.
    return nullptr;
}
