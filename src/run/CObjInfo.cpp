#include "run/CObjInfo.h"

#include "app/COI.h"
#include "app/CObjectCommon.h"
#include "run/CValueColumns.h"

void CObjInfo::copyData(const COI& oi) {
    oilOi = oi.oiHandle;
    oilType = oi.oiType;
    oilName = oi.oiName;
    oilInkEffect = oi.oiInkEffect;
    oilEffectParam = oi.oiInkEffectParam;
    oilIndexEffect = oi.oiIndexEffect;
    oilEventCount = 0;
    oilObject = NONE;
    ++oilInstanceChanges;
    // Every limit flag until assembly says which apply: objects made before it (those of the
    // frame start) get collidable sprites, which assembly then narrows down.
    oilLimitFlags = -1;
    oilQualifiers.fill(-1);
    oilRealQualifiers.clear();
    oilColList.clear();
    const auto* oc = dynamic_cast<const CObjectCommon*>(oi.oiOC.get());
    if (!oc) return;
    oilOEFlags = oc->ocOEFlags;
    oilOCFlags2 = oc->ocFlags2;
    oilBackColor = oc->ocBackColor;
    oilQualifiers = oc->ocQualifiers;
}

std::string CObjInfo::description() const {
    return "CObjInfo: Name: '" + oilName + "' oi: " + std::to_string(oilOi) +
           "  nObjects: " + std::to_string(oilNObjects);
}

std::shared_ptr<CValueColumns> CObjInfo::valueColumns(size_t width) {
    if (!oilValueColumns)
        oilValueColumns =
            std::make_shared<CValueColumns>(width < MAX_COLUMNS ? width : MAX_COLUMNS);
    return oilValueColumns;
}
