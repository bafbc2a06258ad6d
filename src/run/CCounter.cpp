// The counter object: value, limits, and its digits, bars, images or text.

#include "run/CCounter.h"

#include <algorithm>
#include <limits>

#include "app/CDefCounter.h"
#include "app/CDefCounters.h"
#include "app/CObjectCommon.h"
#include "app/CServices.h"
#include "graphics/CImage.h"
#include "graphics/CImageBank.h"
#include "graphics/CRenderer.h"
#include "graphics/CTextSurface.h"

namespace {
// A double between the limits; a NaN takes the minimum, and the maximum wins when they cross.
double clampDouble(double x, double mini, double maxi) {
    // The operand order matters: a comparison with a NaN is false, so this form picks mini, while
    // x < mini ? mini : x would let the NaN through.
    const double v = x > mini ? x : mini;
    return v < maxi ? v : maxi;
}
}  // namespace

// Scales the value's place in its range to pixels, rounding toward zero: 25 in 0 to 100 with 80
// pixels gives 25 * 80 / 100 = 20. An empty or reversed range gives 0, which also avoids dividing
// by zero, and a value outside the range is held to 0 or full.
int32_t CCounter::barLength(int32_t value, int32_t mini, int32_t maxi, int32_t full) {
    if (maxi <= mini) return 0;
    const int64_t length =
        (static_cast<int64_t>(value) - mini) * full / (static_cast<int64_t>(maxi) - mini);
    return static_cast<int32_t>(std::clamp<int64_t>(length, 0, std::max(full, 0)));
}

// The last image is reached only at the maximum: with 5 images over 0 to 100, 99 gives 99 * 4 /
// 100 = 3 and 100 gives 4. Without images the answer is -1, which callers must test before
// indexing.
int32_t CCounter::imageIndex(int32_t value, int32_t mini, int32_t maxi, int32_t count) {
    if (count <= 0) return -1;
    if (maxi <= mini) return 0;
    const int64_t index =
        (static_cast<int64_t>(value) - mini) * (count - 1) / (static_cast<int64_t>(maxi) - mini);
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, count - 1));
}

// Mixes each of the three low bytes separately, so that none carries into its neighbour; the top
// byte comes out 0. A channel going from 0 to 255 at length 50 of 100 becomes 127. A full length
// of 0 gives the start colour.
int32_t CCounter::tipColour(int32_t start, int32_t end, int32_t length, int32_t full) {
    uint32_t tip = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int64_t s = (static_cast<uint32_t>(start) >> shift) & 0xFF;
        const int64_t e = (static_cast<uint32_t>(end) >> shift) & 0xFF;
        const int64_t c = full == 0 ? s : s + (e - s) * length / full;
        tip |= static_cast<uint32_t>(c & 0xFF) << shift;
    }
    return static_cast<int32_t>(tip);
}

void CCounter::initObject(CObjectCommon* oc, CCreateObjectInfo&) {
    rsFlags = 0;
    rsValue.forceInt(0);
    tmp.forceInt(0);
    // Makes the next updateCachedData build the string even if the new value equals the one shown
    // before.
    hasPrevValue = false;
    cachedString.clear();
    cachedLength = 0;
    initDisplay(oc);
    rsColor1 = 0;
    if (definition) {
        const int16_t type = definition->odDisplayType;
        if (type == DISPLAY_VBAR || type == DISPLAY_HBAR) {
            rsColor1 = definition->ocColor1;
            rsColor2 = definition->ocColor2;
        } else if (type == DISPLAY_TEXT) {
            rsColor1 = definition->ocColor1;
        }
    }
    if (const auto* range = oc ? dynamic_cast<const CDefCounter*>(oc->ocObject.get()) : nullptr) {
        rsMini = range->ctMini;
        rsMaxi = range->ctMaxi;
        rsValue.forceInt(range->ctInit);
    }
    // The limits are kept in both kinds, so a counter that later turns double is clamped to the
    // same range.
    rsMiniDouble = rsMini;
    rsMaxiDouble = rsMaxi;
    rsOldFrame = -1;
    modif();
    // Comes last because the size depends on the value, limits and colours' display kind set up
    // above; it also replaces the -1 in rsOldFrame for bars and images.
    getZoneInfos();
}

void CCounter::handle() {
    handleDisplay();
}

// Brings counter and operand to the same kind before arithmetic. Adding 0.5 to an integer 5 first
// turns the counter into 5.0, and cpt_Change then keeps it double.
void CCounter::cpt_ToFloat(CValue& v) {
    if (isDouble()) {
        v.convertToDouble();
        return;
    }
    if (v.getType() != CValue::TYPE_DOUBLE) return;
    rsValue.convertToDouble();
    markChanged();
}

// Clamps in the counter's own kind, so a double given to an integer counter is read as an integer
// and does not convert it. The comparison follows the clamping: asking for 150 when the counter
// already stands at its maximum of 100 changes and marks nothing.
void CCounter::cpt_Change(const CValue& v) {
    if (isDouble()) {
        const double x = clampDouble(v.getDouble(), rsMiniDouble, rsMaxiDouble);
        if (x == rsValue.getDouble()) return;
        rsValue.forceDouble(x);
    } else {
        const int32_t n = clamp(v.getInt(), rsMini, rsMaxi);
        if (n == rsValue.getInt()) return;
        rsValue.forceInt(n);
    }
    markChanged();
    modif();
}

void CCounter::cpt_Add(const CValue& v) {
    addOrSub(v, false);
}

void CCounter::cpt_Sub(const CValue& v) {
    addOrSub(v, true);
}

// Two integers are summed in 64 bits and clamped, so that a counter near the 32-bit limits
// stops at its limit rather than wrapping to the other end.
void CCounter::addOrSub(const CValue& v, bool subtract) {
    // A copy, because cpt_ToFloat may convert the operand and the caller's value must stay as it
    // is.
    CValue operand(v);
    cpt_ToFloat(operand);
    if (!isDouble() && operand.getType() == CValue::TYPE_INT) {
        // Held in 64 bits so that negating the lowest 32-bit integer does not overflow.
        const int64_t n = operand.getInt();
        const int64_t sum = rsValue.getInt() + (subtract ? -n : n);
        tmp.forceInt(static_cast<int32_t>(std::clamp<int64_t>(
            sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
        return cpt_Change(tmp);
    }
    // The result is built in tmp, leaving rsValue at its old value for cpt_Change to compare with.
    tmp.forceValue(rsValue);
    if (subtract)
        tmp.sub(operand);
    else
        tmp.add(operand);
    cpt_Change(tmp);
}

void CCounter::cpt_SetMin(const CValue& v) {
    rsMini = v.getInt();
    rsMiniDouble = v.getDouble();
    // Sending the current value back through cpt_Change pulls it inside the new limit: with a
    // value of 4 and a maximum of 100, a minimum of 10 raises it to 10.
    const CValue current(rsValue);
    cpt_Change(current);
}

void CCounter::cpt_SetMax(const CValue& v) {
    rsMaxi = v.getInt();
    rsMaxiDouble = v.getDouble();
    const CValue current(rsValue);
    cpt_Change(current);
}

void CCounter::cpt_SetColor1(int32_t colour) {
    rsColor1 = colour;
    display();
    markChanged();
}

void CCounter::cpt_SetColor2(int32_t colour) {
    rsColor2 = colour;
    display();
    markChanged();
}

// Answers in the counter's present kind, so a fractional limit is seen in full only while the
// counter is double.
void CCounter::cpt_GetMin(CValue& out) const {
    if (isDouble())
        out.forceDouble(rsMiniDouble);
    else
        out.forceInt(rsMini);
}

void CCounter::cpt_GetMax(CValue& out) const {
    if (isDouble())
        out.forceDouble(rsMaxiDouble);
    else
        out.forceInt(rsMaxi);
}

// The numbers are refreshed on each call, but the string only for digits and text, and only when
// the value or its type has changed. The type counts because integers and doubles are formatted by
// different functions.
void CCounter::updateCachedData() {
    vInt = rsValue.getInt();
    if (isDouble()) vDouble = rsValue.getDouble();
    const int16_t type = displayType();
    if (type != DISPLAY_DIGITS && type != DISPLAY_TEXT) return;
    if (hasPrevValue && prevValue.equal(rsValue) && prevValue.getType() == rsValue.getType())
        return;
    cachedString = isDouble() ? CServices::doubleToString(vDouble, displayFlags)
                              : CServices::intToString(vInt, displayFlags);
    cachedLength = cachedString.size();
    prevValue.forceValue(rsValue);
    hasPrevValue = true;
}

void CCounter::getZoneInfos() {
    // The size that remains when there is no definition or the image cannot be found.
    hoImgWidth = hoImgHeight = 1;
    if (!definition) return;
    // Must be worked out before updateCachedData, which stores the current value as prevValue and
    // would make a changed text look unchanged.
    const bool unchanged =
        hasPrevValue && prevValue.equal(rsValue) && prevValue.getType() == rsValue.getType();
    updateCachedData();
    switch (definition->odDisplayType) {
        case DISPLAY_DIGITS:
            digitsZone();
            break;
        case DISPLAY_VBAR:
            barZone(true);
            break;
        case DISPLAY_HBAR:
            barZone(false);
            break;
        case DISPLAY_IMAGE:
            imageZone();
            break;
        case DISPLAY_TEXT:
            textZone(!unchanged);
            break;
        default:
            break;
    }
}

void CCounter::barZone(bool vertical) {
    const int32_t full = vertical ? rsBoxCy : rsBoxCx;
    const int32_t length = barLength(vInt, rsMini, rsMaxi, full);
    // Kept for drawBar, which needs the filled length to find the colour at the tip.
    rsOldFrame = length;
    const bool atEnd = (definition->odDisplayFlags & BAR_ANCHOR_END) != 0;
    hoImgWidth = vertical ? rsBoxCx : length;
    hoImgHeight = vertical ? length : rsBoxCy;
    // A bar anchored at its end gets a negative spot equal to the unfilled part, so its far edge
    // stays put as it grows. With a box 100 wide and a length of 30 the spot is 30 - 100 = -70.
    hoImgXSpot = !vertical && atEnd ? length - rsBoxCx : 0;
    hoImgYSpot = vertical && atEnd ? length - rsBoxCy : 0;
}

void CCounter::imageZone() {
    const auto& frames = definition->frames;
    const int32_t index = imageIndex(vInt, rsMini, rsMaxi, static_cast<int32_t>(frames.size()));
    // Stored even when the bank lacks the image, as draw takes its index from here.
    rsOldFrame = index;
    const CImageBank* images = bank();
    const CImage* image = index >= 0 && images
                              ? images->getImageFromHandle(frames[static_cast<size_t>(index)])
                              : nullptr;
    if (!image) return;
    rsBoxCx = hoImgWidth = image->width;
    rsBoxCy = hoImgHeight = image->height;
    hoImgXSpot = image->xSpot;
    hoImgYSpot = image->ySpot;
}

// Refreshes the value and string but not the geometry: bars and images use the rsOldFrame left by
// the last getZoneInfos, which therefore has to run after a change of value or limits.
void CCounter::draw(CRenderer* renderer) {
    if (!definition || !renderer) return;
    updateCachedData();
    switch (definition->odDisplayType) {
        case DISPLAY_DIGITS:
            drawDigits(*renderer);
            break;
        case DISPLAY_VBAR:
            drawBar(*renderer, true);
            break;
        case DISPLAY_HBAR:
            drawBar(*renderer, false);
            break;
        case DISPLAY_IMAGE:
            // Covers the -1 of a counter without images as well as an index past the list.
            if (rsOldFrame >= 0 && static_cast<size_t>(rsOldFrame) < definition->frames.size())
                pasteImage(*renderer, definition->frames[static_cast<size_t>(rsOldFrame)],
                           hoRect.left, hoRect.top);
            break;
        case DISPLAY_TEXT:
            drawText(*renderer);
            break;
        default:
            break;
    }
}

void CCounter::drawBar(CRenderer& renderer, bool vertical) {
    const int16_t fill = definition->ocFillType;
    // Other fill types draw nothing.
    if (fill != CShapeFill::kFillSolid && fill != CShapeFill::kFillGradient) return;
    int32_t start = rsColor1;
    int32_t end = fill == CShapeFill::kFillSolid ? rsColor1 : rsColor2;
    if (definition->odDisplayFlags & BAR_ANCHOR_END) std::swap(start, end);
    const int32_t full = vertical ? rsBoxCy : rsBoxCx;
    // The rectangle covers only the filled part, so the gradient must stop at the colour reached
    // there instead of squeezing the whole range into a short bar. A bar filled to 40 of 80 ends
    // halfway between the two colours. rsOldFrame may still be -1, hence the floor of 0.
    GradientColor colours =
        fill == CShapeFill::kFillSolid
            ? GradientColor(start)
            : GradientColor(start, tipColour(start, end, std::max(rsOldFrame, 0), full),
                            definition->ocGradientFlags == 0);
    renderer.renderGradient(colours, hoRect.left, hoRect.top, hoRect.width(), hoRect.height(),
                            ros ? ros->rsEffect : 0, ros ? ros->rsEffectParam : 0);
}
