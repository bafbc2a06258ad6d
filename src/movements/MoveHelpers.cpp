#include "movements/MoveHelpers.h"

#include <cmath>

#include "app/CRunFrame.h"
#include "movements/CRMvt.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace movehelp {

int32_t timerScaled(const CObject& ho, int32_t v) {
    const CRun& run = *ho.hoAdRunHeader;
    if (!run.rhFrame || (run.rhFrame->leFlags & CRunFrame::LEF_TIMEDMVTS) == 0) return v;
    return static_cast<int32_t>(std::trunc(v * run.rh4MvtTimerCoef));
}

namespace {
void setChecked(CObject& ho, int32_t& coordinate, int32_t value) {
    if (coordinate == value) return;
    coordinate = value;
    ho.rom->rmMoveFlag = true;
    ho.roc->rcChanged = true;
    ho.roc->rcCheckCollides = true;
}
}  // namespace

void setXChecked(CObject& ho, int32_t x) {
    setChecked(ho, ho.hoX, x);
}
void setYChecked(CObject& ho, int32_t y) {
    setChecked(ho, ho.hoY, y);
}

void initSteering(CMove& m, CObject& ho, int16_t control, int16_t acc, int16_t dec,
                  int16_t maxSpeed) {
    ho.roc->rcPlayer = control;
    m.rmAcc = acc;
    m.rmAccValue = CMove::getAccelerator(acc);
    m.rmDec = dec;
    m.rmDecValue = CMove::getAccelerator(dec);
    ho.roc->rcMaxSpeed = maxSpeed;
    ho.roc->rcMinSpeed = 0;
}

int32_t eventCode(int32_t number, int16_t type) {
    return static_cast<int32_t>(static_cast<uint32_t>(number) << 16) | static_cast<uint16_t>(type);
}

}  // namespace movehelp
