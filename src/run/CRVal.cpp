#include "run/CRVal.h"

#include <algorithm>

#include "app/CObjectCommon.h"
#include "run/CObjInfo.h"
#include "run/CObject.h"

namespace {
const std::string emptyString;
}  // namespace

void CAltValues::place(std::shared_ptr<CValueColumns> shared, size_t n) {
    release();
    if (shared) {
        slot = shared->acquireSlot();
        if (slot != CValueColumns::NO_SLOT) {
            store = std::move(shared);
            takeSlot();
        }
    }
    ensureStore();
    resize(n);
}

void CAltValues::takeSlot() {
    base = store->first(slot);
    *store->flags(slot) = ownFlags;
}

void CAltValues::ensureStore() {
    if (store) {
        width = store->width();
        return;
    }
    store = std::make_shared<CValueColumns>(OWN_WIDTH);
    slot = store->acquireSlot();
    takeSlot();
    width = OWN_WIDTH;
}

void CAltValues::release() {
    if (!store) return;
    for (size_t i = 0; i < count && i < width; ++i) (*this)[i] = CValue();
    if (countedShort) store->removeShortSlot();
    countedShort = false;
    int32_t* word = store->flags(slot);
    ownFlags = *word;
    *word = 0;
    store->releaseSlot(slot);
    store.reset();
    slot = CValueColumns::NO_SLOT;
    base = nullptr;
    width = 0;
    count = 0;
    more.clear();
}

void CAltValues::resize(size_t n) {
    ensureStore();
    for (size_t i = n; i < count && i < width; ++i) (*this)[i] = CValue();
    more.resize(n > width ? n - width : 0);
    setCount(n);
}

void CAltValues::assign(size_t n, const CValue& value) {
    ensureStore();
    for (size_t i = 0; i < width && i < std::max(n, count); ++i)
        (*this)[i] = i < n ? value : CValue();
    more.assign(n > width ? n - width : 0, value);
    setCount(n);
}

void CAltValues::setCount(size_t n) {
    count = n;
    const bool isShort = count < width;
    if (isShort == countedShort) return;
    if (isShort)
        store->addShortSlot();
    else
        store->removeShortSlot();
    countedShort = isShort;
}

const CValue& CRVal::zeroValue() {
    static const CValue zero{};
    return zero;
}

void CRVal::initWithHO(CObject* ho, const CObjectCommon* oc, const CCreateObjectInfo&) {
    const CDefValues* defValues = oc ? oc->ocValues.get() : nullptr;
    const CDefStrings* defStrings = oc ? oc->ocStrings.get() : nullptr;
    rvValueFlags = 0;
    rvNumberOfValues = std::max<int32_t>(MIN_VALUES, defValues ? defValues->nValues : 0);
    rvNumberOfStrings = std::max<int32_t>(MIN_STRINGS, defStrings ? defStrings->nStrings : 0);
    CObjInfo* oil = ho ? ho->hoOiList : nullptr;
    const auto n = static_cast<size_t>(rvNumberOfValues);
    rvValues.place(oil ? oil->valueColumns(n) : nullptr, n);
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
