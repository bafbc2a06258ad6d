#pragma once
// What the actions that place new objects once per object info (strings, questions) share: the
// object infos an action names, and the layer they place on.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/CRunFrame.h"
#include "events/CEventProgram.h"
#include "events/CQualToOiList.h"
#include "events/EventRecords.h"
#include "run/CRun.h"

namespace actionois {

// Calls each(oi) for each object info of the action's qualifier, in order, or once for its own
// object info; never for the list -1.
template <class Each>
void forEachOi(tagEVT act, CRun* rh, Each each) {
    const int16_t oiList = act.evtOiList();
    if (oiList == -1) return;
    if (!(oiList & 0x8000)) return each(act.evtOi());
    const size_t q = static_cast<uint16_t>(oiList) & 0x7FFF;
    const auto& lists = rh->rhEvtProg->qualToOiList;
    if (q >= lists.size()) return;
    const CQualToOiList& list = lists[q];
    const size_t n =
        std::min(list.qoiList.size(), static_cast<size_t>(std::max<int16_t>(list.nQoi, 0)));
    for (size_t pos = 0; pos + 1 < n && list.qoiList[pos] >= 0; pos += 2) each(list.qoiList[pos]);
}

// The frame's last layer (0 without layers).
inline int32_t lastLayer(const CRun* rh) {
    return rh->rhFrame ? std::max(static_cast<int32_t>(rh->rhFrame->layers.size()) - 1, 0) : 0;
}

}  // namespace actionois
