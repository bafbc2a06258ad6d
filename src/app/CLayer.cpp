/*
 * Reads a layer record and works out where the layer stands for a given window position.
 * Scrolling, the rectangles and the drawing matrix all pass the window position through the same
 * rounding, so they agree to the pixel. The layer's own offset x, y is applied apart from the
 * scroll, and sums that could leave the 32-bit range stop at its limits.
 */
#include "app/CLayer.h"

#include <cmath>

#include "base/CFile.h"
#include "base/Saturating.h"

namespace {
// Coefficient times position, to nearest with halves away from zero; beyond the 32-bit range
// the nearest limit (a coefficient is up to 32768).
int32_t scrolled(double coef, int32_t position) {
    // With a coefficient of 0.5, position 5 gives 3 and -5 gives -3.
    return saturating::toInt32(saturating::roundToInt64(coef * static_cast<double>(position)));
}
}  // namespace

void CLayer::load(CFile& file) {
    dwOptions = file.readAUInt();
    // 16.16 fixed point; kept as doubles.
    xCoef = static_cast<double>(file.readAInt()) / 65536.0;
    // A stored 32768 becomes 0.5: the layer scrolls half as far as the window.
    yCoef = static_cast<double>(file.readAInt()) / 65536.0;
    nBkdLOs = file.readAInt();
    nFirstLOIndex = file.readAInt();
    pName = file.readAString();

    backUp_dwOptions = dwOptions;
    backUp_xCoef = xCoef;
    backUp_yCoef = yCoef;
    backUp_nBkdLOs = nBkdLOs;
    backUp_nFirstLOIndex = nFirstLOIndex;
}

void CLayer::scrollToX(int32_t wx, int32_t wy) {
    int32_t newX = scrolled(xCoef, wx);
    int32_t newY = scrolled(yCoef, wy);
    // The movement must be taken before xOff is overwritten. With a coefficient of 0.5, a window
    // going from 100 to 140 moves xOff from 50 to 70 and sets dx to 20.
    dx = saturating::sub(newX, xOff);
    dy = saturating::sub(newY, yOff);
    xOff = newX;
    yOff = newY;
}

bool CLayer::updateVisibleRect(const CLayerView& view) {
    // The layer's offset and the window's size come from the game: the edges stop at the
    // 32-bit limits.
    const int32_t cx = saturating::add(scrolled(xCoef, view.windowX), x);
    const int32_t cy = saturating::add(scrolled(yCoef, view.windowY), y);
    visibleRect = CRect::fromXYWH(cx, cy, view.appWindowCx, view.appWindowCy);
    const CRect oldKill = killRect, oldHandle = handleRect;
    killRect = view.kill;
    // The window grown by 64 pixels left and right and 16 above and below: cx 100 and a width of
    // 640 give 36 to 804. The three-term sums are made in 64 bits and limited once.
    handleRect = CRect(saturating::sub(cx, 64), saturating::sub(cy, 16),
                       saturating::toInt32(int64_t{cx} + 64 + view.windowSx),
                       saturating::toInt32(int64_t{cy} + 16 + view.windowSy));
    // An edge that passes the frame's border takes the kill rectangle's edge instead. With cx 0
    // the left edge would be -64, so killRect.left replaces it; killRect must therefore be set
    // first.
    if (handleRect.left < 0) handleRect.left = killRect.left;
    if (handleRect.right > view.levelSx) handleRect.right = killRect.right;
    if (handleRect.top < 0) handleRect.top = killRect.top;
    if (handleRect.bottom > view.levelSy) handleRect.bottom = killRect.bottom;
    // A change of visibleRect alone is not reported.
    return !(killRect == oldKill) || !(handleRect == oldHandle);
}

Mat3f CLayer::getTransformMatrix(const CScreenTransform& sc, int32_t windowX,
                                 int32_t windowY) const {
    Vec2f position{sc.xDest - static_cast<float>(x), sc.yDest - static_cast<float>(y)};
    Vec2f spot{xSpot + static_cast<float>(scrolled(xCoef, windowX)) + sc.xSpot,
               ySpot + static_cast<float>(scrolled(yCoef, windowY)) + sc.ySpot};
    // The screen's and the layer's scales multiply and their angles add, so a layer with scale 1
    // and angle 0 keeps the screen's.
    return Mat3f::objectRotationMatrix(position, Vec2f{1, 1},
                                       Vec2f{sc.scaleX * scaleX, sc.scaleY * scaleY}, spot,
                                       sc.angle + angle);
}
