// The filler routines shared by every table, and the one stand-in for routines still to come.
#include "base/Log.h"
#include "events/CExpressionEvaluator.h"
#include "events/Routines.h"

namespace {

// Logs the first routine that is not built yet; later ones stay quiet.
void reportNotBuilt(int32_t code) {
    static bool reported = false;
    if (reported) return;
    reported = true;
    LOG_INFO("Event routine 0x%08X is not available yet; it does nothing",
             static_cast<uint32_t>(code));
}

}  // namespace

bool cndAlwaysTrue(tagEVT, CRun*, CObject*) {
    return true;
}
bool cndAlwaysFalse(tagEVT, CRun*, CObject*) {
    return false;
}
void actDoNothing(tagEVT, CRun*) {}

bool notBuiltYet(tagEVT cnd, CRun*, CObject*) {
    reportNotBuilt(cnd.evtCode());
    return false;
}

void notBuiltYet(tagEVT act, CRun*) {
    reportNotBuilt(act.evtCode());
}

void notBuiltYet(CExpressionEvaluator& ev) {
    reportNotBuilt(ev.rh4ExpToken.expCode());
    ev.result().forceInt(0);
}
