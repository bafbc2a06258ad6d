#include "run/CRVal.h"

#include <algorithm>

#include "app/CObjectCommon.h"

namespace {
const std::string emptyString;
}  // namespace

void CAltValues::resize(size_t n) {
    for (size_t i = n; i < count && i < INLINE_COUNT; ++i) first[i] = CValue();
    more.resize(n > INLINE_COUNT ? n - INLINE_COUNT : 0);
    count = n;
}

void CAltValues::assign(size_t n, const CValue& value) {
    for (size_t i = 0; i < INLINE_COUNT; ++i) first[i] = i < n ? value : CValue();
    more.assign(n > INLINE_COUNT ? n - INLINE_COUNT : 0, value);
    count = n;
}

const CValue& CRVal::zeroValue() {
    static const CValue zero{};
    return zero;
}

void CRVal::initWithHO(CObject*, const CObjectCommon* oc, const CCreateObjectInfo&) {
    const CDefValues* defValues = oc ? oc->ocValues.get() : nullptr;
    const CDefStrings* defStrings = oc ? oc->ocStrings.get() : nullptr;
    rvValueFlags = 0;
    rvNumberOfValues = std::max<int32_t>(MIN_VALUES, defValues ? defValues->nValues : 0);
    rvNumberOfStrings = std::max<int32_t>(MIN_STRINGS, defStrings ? defStrings->nStrings : 0);
    rvValues.assign(static_cast<size_t>(rvNumberOfValues), CValue());
    rvStrings.assign(static_cast<size_t>(rvNumberOfStrings), std::string());
    if (defValues) {
        rvValueFlags = defValues->flags;
        const size_t n = std::min(defValues->values.size(), rvValues.size());
        for (size_t i = 0; i < n; ++i) rvValues[i].forceInt(defValues->values[i]);
    }
    if (defStrings) {
        const size_t n = std::min(defStrings->strings.size(), rvStrings.size());
        for (size_t i = 0; i < n; ++i) rvStrings[i] = defStrings->strings[i];
    }
}

const std::string& CRVal::getString(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(rvStrings.size())) return emptyString;
    return rvStrings[static_cast<size_t>(index)];
}

void CRVal::setString(int32_t index, const std::string& text) {
    if (index < 0 || index >= static_cast<int32_t>(rvStrings.size())) return;
    rvStrings[static_cast<size_t>(index)] = text;
}
