// The image-sequence player's conditions, actions and expressions.
#include <algorithm>
#include <array>

#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "extensions/vuro/CRunVuro.h"
#include "run/CRun.h"

// The two events raised by the loaders and by Animation carry their whole meaning in being raised,
// so there is no state to test for them. Condition 3 compares with a frame index that starts at 0.
bool CRunVuro::condition(int number, CCndExtension& cnd) {
    switch (number) {
        case 0:  // on error: nothing raises it
        case CND_ALL_LOADED:
        case CND_AT_END:
            return true;
        case 3:
            return cnd.getParamExpression(rh, 0) == AnimFrame;
        case 4:
            return bPlay;
        default:
            return false;
    }
}

namespace {

using Action = void (*)(CRunVuro&, CRun*, CActExtension&);

int32_t integer(CRun* rh, CActExtension& act, int n) {
    return act.getParamExpression(rh, n);
}

// The position in the table is the action number, so entries must keep their order.
constexpr std::array<Action, 11> kActions = {
    [](CRunVuro& o, CRun* rh, CActExtension& a) { o.actLoadMode(integer(rh, a, 0)); },
    [](CRunVuro& o, CRun*, CActExtension&) { o.actPlay(); },
    [](CRunVuro& o, CRun* rh, CActExtension& a) { o.actPlayLoop(integer(rh, a, 0)); },
    [](CRunVuro& o, CRun*, CActExtension&) { o.actReset(); },
    [](CRunVuro& o, CRun* rh, CActExtension& a) { o.actPlaySpeed(integer(rh, a, 0)); },
    [](CRunVuro& o, CRun* rh, CActExtension& a) { o.actLoadCustom(integer(rh, a, 0)); },
    [](CRunVuro& o, CRun* rh, CActExtension& a) {
        o.actSetScale(a.getParamExpDouble(rh, 0), integer(rh, a, 1));
    },
    [](CRunVuro& o, CRun* rh, CActExtension& a) {
        o.actSetScaleX(a.getParamExpDouble(rh, 0), integer(rh, a, 1));
    },
    [](CRunVuro& o, CRun* rh, CActExtension& a) {
        o.actSetScaleY(a.getParamExpDouble(rh, 0), integer(rh, a, 1));
    },
    [](CRunVuro& o, CRun* rh, CActExtension& a) {
        o.actSetAngle(a.getParamExpDouble(rh, 0), integer(rh, a, 1));
    },
    [](CRunVuro& o, CRun* rh, CActExtension& a) { o.actSetBackToFrame(integer(rh, a, 0)); },
};

}  // namespace

void CRunVuro::action(int number, CActExtension& act) {
    if (number >= 0 && number < static_cast<int>(kActions.size()))
        kActions[static_cast<size_t>(number)](*this, rh, act);
}

// Restarts the period count for the timed modes, so that onPeriod measures from the change of mode
// and not from the object's creation.
void CRunVuro::setMode(int32_t newMode) {
    mode = newMode;
    if (mode >= 3 && mode <= 6) loopCount = loopCountNow();
}

// The clamp keeps modes 6 and 9 out of reach here: the first is set by actLoadCustom, the second
// by handleRunObject. loadFrame is kept, so a new loader carries on where the last one stopped.
void CRunVuro::actLoadMode(int32_t newMode) {
    setMode(std::clamp(newMode, 0, 5));
    if (mode == MODE_ALL) loadAllFrames();
}

void CRunVuro::actPlay() {
    actPlayLoop(1);
}

// A count of 0 plays endlessly. A negative count sets bPlay, but handleRunObject takes no step
// while AnimRepeat is below 1 unless bAnimRepeat is set. That flag is not cleared here, so an
// endless play stays endless until actReset.
void CRunVuro::actPlayLoop(int32_t n) {
    AnimRepeat = n;
    if (n == 0) bAnimRepeat = true;
    AnimCounter = 0;
    AnimInFrame = 0;
    bPlay = true;
}

// Goes through takeImage so that the host gets the first image's size as well. Loaded images and
// the loader's progress are untouched.
void CRunVuro::actReset() {
    AnimRepeat = AnimCounter = AnimInFrame = 0;
    AnimFrame = 0;
    if (AnimQty > 0) takeImage(AnimImages[0]);
    bPlay = bAnimRepeat = false;
}

// In hundredths of a frame per tick: 0 holds the frame, 50 moves on every second tick on average.
void CRunVuro::actPlaySpeed(int32_t speed) {
    play_speed = std::clamp(speed, 0, 100);
}

// A number below 1 is stored but leaves the mode as it is; onPeriod treats such a period as 1.
void CRunVuro::actLoadCustom(int32_t n) {
    loadNCustom = n;
    if (n >= 1) setMode(MODE_CUSTOM);
}

void CRunVuro::actSetScale(double scale, int32_t flag) {
    actSetScaleX(scale, flag);
    actSetScaleY(scale, flag);
}

// Drawing uses the new scale at once, while the host's size follows at the next takeImage.
void CRunVuro::actSetScaleX(double scale, int32_t flag) {
    if (ho && ho->roc) ho->roc->rcScaleX = static_cast<float>(scale);
    bAntiA = flag != 0;
}

void CRunVuro::actSetScaleY(double scale, int32_t flag) {
    if (ho && ho->roc) ho->roc->rcScaleY = static_cast<float>(scale);
    bAntiA = flag != 0;
}

void CRunVuro::actSetAngle(double angle, int32_t flag) {
    if (ho && ho->roc) ho->roc->rcAngle = static_cast<float>(angle);
    bAntiA = flag != 0;
}

// The upper bound goes first, so an empty list turns any number of 0 or more into -1 and then into
// 0.
int32_t CRunVuro::clampBackToFrame(int32_t n) const {
    if (n >= AnimQty) n = AnimQty - 1;
    return n < 1 ? 0 : n;
}

void CRunVuro::actSetBackToFrame(int32_t n) {
    BackToFrame = clampBackToFrame(n);
}

// The results share expRet, so each call overwrites the value an earlier returned pointer refers
// to.
CValue* CRunVuro::expression(int number) {
    const CRCom* roc = ho ? ho->roc.get() : nullptr;
    switch (number) {
        case 0:
            expRet.forceInt(nError);
            break;
        case 1:
            expRet.forceInt(AnimQty);
            break;
        case 2:
            expRet.forceInt(AnimFrame);
            break;
        case 3:
            expRet.forceDouble(roc ? roc->rcScaleX : 0.0);
            break;
        case 4:
            expRet.forceDouble(roc ? roc->rcScaleY : 0.0);
            break;
        case 5:
            expRet.forceDouble(roc ? roc->rcAngle : 0.0);
            break;
        default:
            return nullptr;  // integer 0
    }
    return &expRet;
}
