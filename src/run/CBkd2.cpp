/*
 * Gets the effect through this record's own effect holder.
 */
#include "run/CBkd2.h"

#include "app/COI.h"

int32_t CBkd2::checkOrCreateEffectIfNeeded(CRunApp* app, const COI& oi) {
    return bkdEffect.byIndex(app, oi.oiIndexEffect, oi.oiInkEffectParam, oi.oiEffectData);
}
