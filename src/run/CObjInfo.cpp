#include "run/CObjInfo.h"

#include "app/COI.h"
#include "app/CObjectCommon.h"

void CObjInfo::copyData(const COI& oi) {
    oilOi = oi.oiHandle;
    oilType = oi.oiType;
    oilName = oi.oiName;
    oilInkEffect = oi.oiInkEffect;
    oilEffectParam = oi.oiInkEffectParam;
    oilIndexEffect = oi.oiIndexEffect;
    oilRealQualifiers.clear();
    const auto* oc = dynamic_cast<const CObjectCommon*>(oi.oiOC.get());
    if (!oc) return;
    oilOCFlags2 = oc->ocFlags2;
    oilBackColor = oc->ocBackColor;
    for (int16_t q : oc->ocQualifiers) {
        if (q < 0) break;
        oilRealQualifiers.push_back(q);
    }
}
