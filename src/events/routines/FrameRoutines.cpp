// The frame's routines about its pauses, the display window, its size and colour, the frame
// rate and texture filtering. Window moves are requests that the next screen update carries
// out; size changes rebuild the collision mask and redraw the level.
#include "events/routines/FrameRoutines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "app/CLayer.h"
#include "app/CRunApp.h"
#include "app/CRunFrame.h"
#include "base/IntMath.h"
#include "base/Log.h"
#include "events/EventRecords.h"
#include "events/routines/ConditionTools.h"
#include "events/routines/Create.h"
#include "graphics/CRenderer.h"

using cndtools::paramAt;

namespace {

// Frame sizes the size actions accept: a side up to 2^20 pixels, and a collision mask (the
// frame and its margin) of up to 2^28 pixels, 32 MB a plane.
constexpr int32_t MAX_FRAME_SIDE = 1 << 20;
constexpr int64_t MAX_MASK_PIXELS = int64_t{1} << 28;
constexpr int32_t MAX_FRAME_RATE = 1000;
constexpr int WHICH_X = 1, WHICH_Y = 2;
// The token between two arguments of a function.
constexpr int32_t ARGUMENT_SEPARATOR = 0x00160000;

int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A colour parameter: a 32-bit colour constant, or an integer expression.
int32_t readColour(tagEVT act, CRun* rh) {
    const eventParam p = paramAt(act, 0);
    if (p.evpCode() == paramcode::COLOUR) return paramAt(act, 0, 4).dataInt(0);
    return rh->evaluator().get_EventExpressionInt(p);
}

// True on the loop after the one counted.
bool loopAfter(const CRun* rh, int32_t counted) {
    return int64_t{rh->rhLoopCount} == int64_t{counted} + 1;
}

bool applyNot(tagEVT cnd, bool result) {
    return cnd.isNot() ? !result : result;
}

// Keeps a window coordinate inside the level, or, for a frame that lets the window pass the
// level, within the margin around it.
int32_t limitWindow(int64_t w, int32_t level, int32_t window, int32_t margin, bool inside) {
    if (inside)
        return saturate(std::max<int64_t>(
            std::min<int64_t>(std::max<int64_t>(w, 0), int64_t{level} - window), 0));
    w = std::max<int64_t>(w, -margin);
    return saturate(std::min<int64_t>(w, int64_t{level} + margin - window));
}

// Asks for the window to be centred on (x, y) for the coordinates `which` names; a layer index
// (not -1) divides the top-left by the layer's scroll coefficients of 1 or more.
void frameScrollTo(CRun* rh, int32_t x, int32_t y, int32_t layerIndex, int which) {
    const CRunFrame& frame = *rh->rhFrame;
    int32_t cw = rh->rh3WindowSx, ch = rh->rh3WindowSy;
    if (frame.leVirtualRect.right != frame.leWidth) cw = std::max(rh->rhApp->gaCxWin, cw);
    if (frame.leVirtualRect.bottom != frame.leHeight) ch = std::max(rh->rhApp->gaCyWin, ch);
    double wx = static_cast<double>(int64_t{x} - cw / 2);
    double wy = static_cast<double>(int64_t{y} - ch / 2);
    if (const CLayer* layer = layerIndex == -1 ? nullptr : rh->getLayer(layerIndex)) {
        wx /= std::max(layer->xCoef, 1.0);
        wy /= std::max(layer->yCoef, 1.0);
    }
    const bool inside = (rh->rhGameFlags & CRun::GAMEFLAGS_LIMITEDSCROLL) != 0;
    const int32_t nx = limitWindow(static_cast<int64_t>(wx), rh->rhLevelSx, rh->rh3WindowSx,
                                   CRun::KILL_MARGIN_X, inside);
    const int32_t ny = limitWindow(static_cast<int64_t>(wy), rh->rhLevelSy, rh->rh3WindowSy,
                                   CRun::KILL_MARGIN_Y, inside);
    if ((which & WHICH_X) && nx != rh->rhWindowX) {
        rh->rh3DisplayX = nx;
        rh->rh3Scrolling |= CRun::SCROLL_MOVE;
    }
    if ((which & WHICH_Y) && ny != rh->rhWindowY) {
        rh->rh3DisplayY = ny;
        rh->rh3Scrolling |= CRun::SCROLL_MOVE;
    }
    if (rh->rh3Scrolling & CRun::SCROLL_MOVE) ++rh->rhApp->nWindowUpdate;
}

// One axis of the frame's size: its side, the virtual side, the level side and the kill limit.
struct Axis {
    int32_t CRunFrame::*side;
    int32_t CRect::*virtualSide;
    int32_t CRun::*levelSide;
    int32_t CRun::*killLimit;
    int32_t margin;
    bool horizontal;
    const char* name;
};
constexpr Axis HORIZONTAL{
    &CRunFrame::leWidth, &CRect::right, &CRun::rhLevelSx, &CRun::rh3XMaximumKill,
    CRun::KILL_MARGIN_X, true,          "width"};
constexpr Axis VERTICAL{
    &CRunFrame::leHeight, &CRect::bottom, &CRun::rhLevelSy, &CRun::rh3YMaximumKill,
    CRun::KILL_MARGIN_Y,  false,          "height"};

void setLevelSide(CRun* rh, const Axis& axis, int32_t value) {
    rh->rhFrame->leVirtualRect.*axis.virtualSide = value;
    rh->*axis.levelSide = value;
    rh->*axis.killLimit = value + axis.margin;
}

void setVirtualSide(tagEVT act, CRun* rh, const Axis& axis) {
    int32_t value = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    // Beyond the unlimited size the kill limit would overflow: it is unlimited too.
    if (value < 0 || value > CRun::LEVEL_UNLIMITED) value = CRun::LEVEL_UNLIMITED;
    if (value != rh->rhFrame->leVirtualRect.*axis.virtualSide) setLevelSide(rh, axis, value);
}

// A size that would not make a sound frame or a collision mask of bounded size is refused.
bool acceptableSize(const CRunFrame& frame, const Axis& axis, int32_t value) {
    if (value < 1 || value > MAX_FRAME_SIDE) return false;
    if (!frame.colMask) return true;
    const int64_t w =
        (axis.horizontal ? value : frame.leWidth) + int64_t{2} * CRunFrame::COLMASK_MARGIN_X;
    const int64_t h =
        (axis.horizontal ? frame.leHeight : value) + int64_t{2} * CRunFrame::COLMASK_MARGIN_Y;
    return w * h <= MAX_MASK_PIXELS;
}

void setFrameSide(tagEVT act, CRun* rh, const Axis& axis) {
    CRunFrame& frame = *rh->rhFrame;
    const int32_t value = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    if (!acceptableSize(frame, axis, value)) {
        LOG_ERROR("Frame %s %d refused: outside 1 to %d pixels or too large a collision mask",
                  axis.name, value, MAX_FRAME_SIDE);
        return;
    }
    const int32_t old = frame.*axis.side;
    frame.*axis.side = value;
    if (frame.leVirtualRect.*axis.virtualSide == old) setLevelSide(rh, axis, value);
    if (frame.colMask)
        frame.createColMask(rh->rhEvtProg->getCollisionFlags() | frame.getMaskBits());
    rh->ohRedrawLevel(true);
    for (auto& layer : frame.layers) layer->resetZones();
}

// The evaluator's frame, null outside a running frame.
const CRunFrame* frameOf(const CExpressionEvaluator& ev) {
    return ev.rhPtr ? ev.rhPtr->rhFrame : nullptr;
}

// The window's left or top: the position asked for while a move is pending; below 1 gives 0.
int32_t windowStart(const CRun& rh, int32_t requested, int32_t current) {
    const int32_t v = (rh.rh3Scrolling & CRun::SCROLL_MOVE) ? requested : current;
    return v < 1 ? 0 : v;
}

// The integer arguments of the function at the current token, those not given 0 (and those
// beyond `out` evaluated and dropped). A function has arguments when an operand follows its
// token; the closing token, or the function's own token without arguments, is left current.
void readIntArguments(CExpressionEvaluator& ev, std::span<int32_t> out) {
    if (ev.rh4ExpToken.isEnd() || ev.rh4ExpToken.next().expType() == 0) return;
    for (size_t i = 0;; ++i) {
        ev.nextToken();
        const int32_t v = ev.get_ExpressionInt();
        if (i < out.size()) out[i] = v;
        if (ev.rh4ExpToken.expCode() != ARGUMENT_SEPARATOR) return;
    }
}

template <class Read>
void answerInt(CExpressionEvaluator& ev, Read read) {
    ev.result().forceInt(ev.rhPtr ? read(*ev.rhPtr) : 0);
}
template <class Read>
void answerFrameInt(CExpressionEvaluator& ev, Read read) {
    const CRunFrame* frame = frameOf(ev);
    ev.result().forceInt(frame ? read(*frame) : 0);
}

}  // namespace

bool cndFrmBackdropAt(tagEVT cnd, CRun* rh, CObject*) {
    CExpressionEvaluator& ev = rh->evaluator();
    const int32_t x = ev.get_EventExpressionInt(paramAt(cnd, 0));
    const int32_t y = ev.get_EventExpressionInt(paramAt(cnd, 1));
    return applyNot(cnd, rh->rhFrame->bkdCol_TestPoint(x, y, -1, 0));
}

bool cndFrmLadderAt(tagEVT cnd, CRun* rh, CObject*) {
    CExpressionEvaluator& ev = rh->evaluator();
    const int32_t x = ev.get_EventExpressionInt(paramAt(cnd, 0));
    const int32_t y = ev.get_EventExpressionInt(paramAt(cnd, 1));
    return applyNot(cnd, !rh->y_GetLadderAt_Absolute(-1, x, y).isNull());
}

bool cndFrmEndOfPause(tagEVT, CRun* rh, CObject*) {
    return loopAfter(rh, rh->rh4EndOfPause);
}
bool cndFrmJustLoaded(tagEVT cnd, CRun* rh, CObject*) {
    return applyNot(cnd, loopAfter(rh, rh->rh4LoadCount));
}
bool cndFrmJustSaved(tagEVT cnd, CRun* rh, CObject*) {
    return applyNot(cnd, loopAfter(rh, rh->rh4SaveFrameCount));
}

void actFrmPause(tagEVT, CRun* rh) {
    rh->rhQuit = CRun::LOOPEXIT_PAUSEGAME;
}
void actFrmPauseUntilKey(tagEVT, CRun* rh) {
    rh->rh4PauseKey = -1;
    rh->rhQuit = CRun::LOOPEXIT_PAUSEGAME;
}

// On the point of a position parameter, on its layer; nothing when it names no position.
void actFrmCentreWindow(tagEVT act, CRun* rh) {
    const std::optional<eventParam> p = findParam(act, 0, position::BLOCK_SIZE);
    if (!p || !paramcode::isPosition(p->evpCode())) return;
    PositionResult pos;
    if (!readPositionParam(rh, p->data(), 0, pos)) return;
    frameScrollTo(rh, pos.x, pos.y, pos.layer, WHICH_X | WHICH_Y);
}
void actFrmCentreWindowX(tagEVT act, CRun* rh) {
    frameScrollTo(rh, rh->evaluator().get_EventExpressionInt(paramAt(act, 0)), 0, -1, WHICH_X);
}
void actFrmCentreWindowY(tagEVT act, CRun* rh) {
    frameScrollTo(rh, 0, rh->evaluator().get_EventExpressionInt(paramAt(act, 0)), -1, WHICH_Y);
}

// The colour is evaluated, for what its expression may do; nothing else changes.
void actFrmClearBackground(tagEVT act, CRun* rh) {
    readColour(act, rh);
}

void actFrmSetFrameRate(tagEVT act, CRun* rh) {
    const int32_t n = rh->evaluator().get_EventExpressionInt(paramAt(act, 0));
    if (n >= 1 && n <= MAX_FRAME_RATE) rh->rhApp->setFrameRate(n);
}

void actFrmSetVirtualWidth(tagEVT act, CRun* rh) {
    setVirtualSide(act, rh, HORIZONTAL);
}
void actFrmSetVirtualHeight(tagEVT act, CRun* rh) {
    setVirtualSide(act, rh, VERTICAL);
}

void actFrmSetBackgroundColour(tagEVT act, CRun* rh) {
    rh->rhFrame->leBackground = readColour(act, rh);
    rh->ohRedrawLevel(false);
}

void actFrmSetWidth(tagEVT act, CRun* rh) {
    setFrameSide(act, rh, HORIZONTAL);
}
void actFrmSetHeight(tagEVT act, CRun* rh) {
    setFrameSide(act, rh, VERTICAL);
}

// Not 0: the presented picture is filtered linearly; 0: nearest.
void actFrmSetFilterMode(tagEVT act, CRun* rh) {
    const bool linear = rh->evaluator().get_EventExpressionInt(paramAt(act, 0)) != 0;
    CRunApp& app = *rh->rhApp;
    if (linear)
        app.hdr2Options |= CRunApp::OPT_LINEAR_FILTER;
    else
        app.hdr2Options &= ~CRunApp::OPT_LINEAR_FILTER;
    if (app.renderer) app.renderer->setMagnificationFilter(linear);
}

void expFrmCurrentFrame(CExpressionEvaluator& ev) {
    answerInt(ev, [](const CRun& rh) { return rh.rhApp->currentFrame; });
}
void expFrmPlayerCount(CExpressionEvaluator& ev) {
    answerInt(ev, [](const CRun& rh) { return rh.rhNPlayers; });
}
void expFrmWindowLeft(CExpressionEvaluator& ev) {
    answerInt(ev, [](const CRun& rh) { return windowStart(rh, rh.rh3DisplayX, rh.rhWindowX); });
}
void expFrmWindowRight(CExpressionEvaluator& ev) {
    answerInt(ev, [](const CRun& rh) {
        const int64_t right =
            int64_t{windowStart(rh, rh.rh3DisplayX, rh.rhWindowX)} + rh.rh3WindowSx;
        return saturate(std::min<int64_t>(right, rh.rhLevelSx));
    });
}
void expFrmWindowTop(CExpressionEvaluator& ev) {
    answerInt(ev, [](const CRun& rh) { return windowStart(rh, rh.rh3DisplayY, rh.rhWindowY); });
}
void expFrmWindowBottom(CExpressionEvaluator& ev) {
    answerInt(ev, [](const CRun& rh) {
        const int64_t bottom =
            int64_t{windowStart(rh, rh.rh3DisplayY, rh.rhWindowY)} + rh.rh3WindowSy;
        return saturate(std::min<int64_t>(bottom, rh.rhLevelSy));
    });
}
void expFrmWidth(CExpressionEvaluator& ev) {
    answerFrameInt(ev, [](const CRunFrame& f) { return f.leWidth; });
}
void expFrmHeight(CExpressionEvaluator& ev) {
    answerFrameInt(ev, [](const CRunFrame& f) { return f.leHeight; });
}
void expFrmCurrentFrameNumber(CExpressionEvaluator& ev) {
    answerInt(ev, [](const CRun& rh) { return intmath::wrapAdd(rh.rhApp->currentFrame, 1); });
}

// x, y: 2 on a ladder of any layer, else 1 on a backdrop obstacle of any layer, else 0.
void expFrmCollisionAt(CExpressionEvaluator& ev) {
    std::array<int32_t, 2> at{};
    readIntArguments(ev, at);
    const int32_t x = at[0], y = at[1];
    CRun* rh = ev.rhPtr;
    int32_t answer = 0;
    if (rh && rh->rhFrame) {
        if (!rh->y_GetLadderAt_Absolute(-1, x, y).isNull())
            answer = 2;
        else if (rh->rhFrame->bkdCol_TestPoint(x, y, -1, 0))
            answer = 1;
    }
    ev.result().forceInt(answer);
}

void expFrmFrameRate(CExpressionEvaluator& ev) {
    answerInt(ev, [](const CRun& rh) { return rh.getFrameRate(); });
}
void expFrmVirtualWidth(CExpressionEvaluator& ev) {
    answerFrameInt(ev, [](const CRunFrame& f) { return f.leVirtualRect.right; });
}
void expFrmVirtualHeight(CExpressionEvaluator& ev) {
    answerFrameInt(ev, [](const CRunFrame& f) { return f.leVirtualRect.bottom; });
}
void expFrmBackgroundColour(CExpressionEvaluator& ev) {
    answerFrameInt(ev, [](const CRunFrame& f) { return f.leBackground; });
}
void expFrmConstFour(CExpressionEvaluator& ev) {
    ev.result().forceInt(4);
}
void expFrmConstTwo(CExpressionEvaluator& ev) {
    ev.result().forceInt(2);
}
