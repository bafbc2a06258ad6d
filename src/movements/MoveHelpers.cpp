/*
 * Stateless helpers: timerScaled reads the frame and coefficient through the object's run,
 * initSteering writes a movement's and its object's speed fields, and eventCode packs two numbers.
 */
#include "movements/MoveHelpers.h"

#include <algorithm>
#include <cmath>

#include "app/CRunFrame.h"
#include "movements/CRMvt.h"
#include "run/CObject.h"
#include "run/CRun.h"

namespace movehelp {

int32_t timerScaled(const CObject& ho, int32_t v) {
    const CRun& run = *ho.hoAdRunHeader;
    if (!run.rhFrame || (run.rhFrame->leFlags & CRunFrame::LEF_TIMEDMVTS) == 0) return v;
    // A long stall can make the coefficient large: the product is kept in range.
    const double scaled = std::trunc(v * run.rh4MvtTimerCoef);
    // std::clamp passes a NaN through, and converting one to an integer is undefined, so it ends
    // here.
    if (!std::isfinite(scaled)) return 0;
    return static_cast<int32_t>(std::clamp(scaled, double{INT32_MIN}, double{INT32_MAX}));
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

// The cast drops the sign extension: number 2 with type -1 gives 0x0002FFFF.
int32_t eventCode(int32_t number, int16_t type) {
    return static_cast<int32_t>(static_cast<uint32_t>(number) << 16) | static_cast<uint16_t>(type);
}

}  // namespace movehelp
