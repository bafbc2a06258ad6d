// The perspective extension's distortions in numbers: effect uniforms and the position transform.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/CLayer.h"
#include "base/IntMath.h"
#include "extensions/CExtension.h"
#include "extensions/persp/CRunPersp.h"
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
    // Truncation goes toward zero on both sides: base 100 with offset -2.7 gives 98, not 97.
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
    // An edge scale can be infinite when the perspective divisor is 0. Mode 2 then averages to
    // infinity and falls back to 1, while mode 0 still picks the finite edge.
    return std::isfinite(s) ? s : 1.0;
}

// Whether a scale product can be given to an object as a float.
bool fitsFloat(double v) {
    // A double beyond the float range has no defined conversion to float, so the caller must test
    // the product before the cast.
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

// Both constants take pi as 3.1415 and must agree: together they make the panorama angle run from
// 0 at one edge of the picture to about pi at the other.
constexpr double kInvPi = 0.31831927423205475;
constexpr double kQuarterTurn = 1.57075;

}  // namespace

CRunPerspective::DepthFactors CRunPerspective::depthFactors(int32_t n, int32_t zoom,
                                                            int32_t perspectiveDir) {
    const double dn = n;
    // The sum is formed in 64 bits because n plus a large zoom can exceed an int.
    const double sum = static_cast<double>(int64_t{n} + zoom);
    const double nearF = (dn + 0.5) / dn;
    // For n 100 and zoom 100, nearF is 100.5 / 100 = 1.005 and farF is (10000 / 200 + 0.5) / 100 =
    // 0.505. Side 0 returns them as fA and fB, any other side the other way round.
    const double farF = (dn * dn / sum + 0.5) / dn;
    const auto fa = static_cast<float>(perspectiveDir == 0 ? nearF : farF);
    const auto fb = static_cast<float>(perspectiveDir == 0 ? farF : nearF);
    // A zoom of -n makes the sum 0 and n of 0 divides by 0; one bad factor clears both, so no
    // half-valid pair is returned.
    if (!std::isfinite(fa) || !std::isfinite(fb)) return {};
    return {fa, fb};
}

CRunPerspective::Uniforms CRunPerspective::effectUniforms(int32_t w, int32_t h) const {
    Uniforms u;
    const auto add = [&u](const char* name, float value) {
        // Nothing checks the count here: values holds four entries, which the two sine effects
        // fill completely once pDir is added.
        u.values[static_cast<size_t>(u.count++)] = {name, false, std::isfinite(value) ? value : 0};
    };
    const bool horizontal = Direction == DIRECTION_HORIZONTAL;
    const double z = ZoomValue;
    // Each wave is 360 degrees, spread over the height: 3 waves and h 200 give 1080 / 200 = 5.4. A
    // horizontal sine wave of width 400 then sends a WaveIncrement of 2160. An h of 0 gives 0.
    const double q = quotient(intmath::wrapMul(SineWaveWaves, 360), h);
    switch (Effect) {
        case EFFECT_PANORAMA:
            // The zoom is sent as a share of the side that is stretched: zoom 50 on a horizontal
            // picture 200 high gives 0.25.
            add("fB", static_cast<float>(quotient(z, horizontal ? h : w)));
            break;
        case EFFECT_PERSPECTIVE: {
            DepthFactors d;
            // An empty picture skips the calculation and sends 0 for both factors.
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
    // The direction goes last and as an int, unlike the float values before it. An unknown effect
    // has already returned without it.
    u.values[static_cast<size_t>(u.count++)] = {"pDir", true, 0, Direction};
    return u;
}

void CRunPerspective::DoCalculation(PosTransform* slot, CObject* applyTo) {
    if (!slot || !ho || !rh) return;
    // The apply object is recorded first, and passing null clears an earlier one, so the last
    // block then moves nothing.
    slot->setAppliedObject(applyTo);
    // Each distortion scales one axis only; the other keeps this 1.
    slot->posScaleX = slot->posScaleY = 1.0;
    // The source values must be fresh before they are used below. This also sets the result to the
    // source position, which a tracked slot keeps when no branch below applies, as with the sine
    // effects.
    slot->updateTracking(*rh);
    const int32_t w = ho->hoImgWidth, h = ho->hoImgHeight;
    const int32_t x = ho->getX(), y = ho->getY();
    const int32_t cx = intmath::wrapAdd(x, w / 2), cy = intmath::wrapAdd(y, h / 2);
    const double z = ZoomValue;
    const CLayer* layer = rh->getLayer(ho->hoLayer);
    // An object without a layer counts as shown if it is visible itself.
    const bool shown = ho->ros && (ho->ros->rsFlags & CRSpr::RSFLAG_VISIBLE) &&
                       (!layer || (layer->dwOptions & CLayer::FLOPT_VISIBLE));
    // While paused or hidden no distortion is applied: the position passes through and both scales
    // stay 1.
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
        // At the centre the sine is 1 and the result is the full side; at the edges it is about 0
        // and leaves side - z. With side 200 and zoom 50 the factor goes from 1 at the centre to
        // 200 / 150 = 1.33 at the edges. The lower limit of 1 keeps the factor positive and finite
        // when the zoom reaches or exceeds the side.
        const auto denominator = [&](double v) {
            const float s = std::sin(static_cast<float>((v - centre) / k + kQuarterTurn));
            return std::max(static_cast<double>(s) * z + (side - z), 1.0);
        };
        const auto factor = [&](double v) { return side / denominator(v); };
        // Columns keep their x and stretch only in height. A point 40 above the centre at an edge
        // with factor 1.33 moves to 53 above it.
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
        // The line gives fA at t 0 and fB at t 1: with 1.005 and 0.505 the middle is 0.755.
        // Positions outside the rectangle continue the same line.
        const auto g = [&](double t) { return d.fB + (t - 1.0) * (d.fB - d.fA); };
        const double along = horizontal ? w : h;
        const double start = horizontal ? x : y;
        // The scale is the inverse of the depth factor, so 0.505 enlarges about 1.98 times.
        const auto edge = [&](double v) { return 1.0 / g((v - start) / along); };
        if (horizontal) {
            slot->posScaleY = combineScales(slot->Mode, edge(slot->ObjLeft), edge(slot->ObjRight));
            slot->posX = slot->ObjX;
            // The distance from the centre is divided by the factor, then h / 2 makes it relative
            // to the top edge. With h 100, a point 20 below the centre at factor 0.505 gives 39.6
            // + 50 = 89.6, so posY is y + 89.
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
            // When the factor is 0 the division is not finite, and posX keeps the value it had
            // before.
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
        // The distortion multiplies the source's own scale, not the target's current one, so
        // repeated calls do not build up while the source stays the same.
        const double sx = slot->ObjScaleX * slot->posScaleX;
        const double sy = slot->ObjScaleY * slot->posScaleY;
        const bool resample = target->ros && (target->ros->rsFlags & CRSpr::RSFLAG_SCALE_RESAMPLE);
        // A product too large for a float leaves the target's scale alone; its position and angle
        // are still applied.
        if (fitsFloat(sx) && fitsFloat(sy))
            target->setScale(static_cast<float>(sx), static_cast<float>(sy), resample);
        target->modif();
    }
    slot->done = true;
}
