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
    withoutColumns = shared && shared->width() == 0;
    if (shared && !withoutColumns) {
        slot = shared->acquireSlot();
        if (slot != CValueColumns::NO_SLOT) {
            store = std::move(shared);
            takeSlot();
        }
    }
    ensureStore();
    resize(n);
}

const CValue& CAltValues::zero() {
    return CRVal::zeroValue();
}

namespace {

// n elements: the first ones moved from `from` (which has `had`), the others made anew; null
// for none.
template <class T>
std::unique_ptr<T[]> movedInto(std::unique_ptr<T[]> from, size_t had, size_t n) {
    if (n == 0) return nullptr;
    auto elements = std::make_unique<T[]>(n);
    for (size_t i = 0; i < had && i < n; ++i) elements[i] = std::move(from[i]);
    return elements;
}

}  // namespace

CValue& CAltValues::own(size_t i) {
    if (!more) more = movedInto<CValue>(nullptr, 0, count - width);
    return more[i - width];
}

void CAltValues::takeSlot() {
    base = store->first(slot);
    *store->flags(slot) = ownFlags;
}

void CAltValues::ensureStore() {
    if (store) {
        width = static_cast<uint32_t>(store->width());
        return;
    }
    if (withoutColumns) return;
    store = std::make_shared<CValueColumns>(OWN_WIDTH);
    slot = store->acquireSlot();
    takeSlot();
    width = OWN_WIDTH;
}

void CAltValues::release() {
    if (store) {
        for (size_t i = 0; i < count && i < width; ++i) (*this)[i] = CValue();
        if (countedShort) store->removeShortSlot();
        // The flags stay the object's own while it holds no slot.
        int32_t* word = store->flags(slot);
        ownFlags = *word;
        *word = 0;
        store->releaseSlot(slot);
        store.reset();
    }
    countedShort = false;
    withoutColumns = false;
    slot = CValueColumns::NO_SLOT;
    base = nullptr;
    width = 0;
    count = 0;
    more.reset();
}

void CAltValues::resize(size_t n) {
    ensureStore();
    for (size_t i = n; i < count && i < width; ++i) (*this)[i] = CValue();
    // Values past the width not made yet stay so; made ones keep the count - width of them.
    if (more) more = movedInto(std::move(more), count - width, n > width ? n - width : 0);
    setCount(n);
}

void CAltValues::assign(size_t n, const CValue& value) {
    ensureStore();
    for (size_t i = 0; i < width && i < std::max<size_t>(n, count); ++i)
        (*this)[i] = i < n ? value : CValue();
    more = movedInto<CValue>(nullptr, 0, n > width ? n - width : 0);
    for (size_t i = width; i < n; ++i) more[i - width] = value;
    setCount(n);
}

void CAltValues::setCount(size_t n) {
    count = static_cast<uint32_t>(n);
    const bool isShort = store && count < width;
    if (isShort == countedShort) return;
    if (isShort)
        store->addShortSlot();
    else
        store->removeShortSlot();
    countedShort = isShort;
}

const std::string& CAltStrings::empty() {
    return emptyString;
}

void CAltStrings::set(size_t i, const std::string& text) {
    if (i >= heldCount) {
        // An empty string past the kept ones is what they read already.
        if (text.empty()) return;
        hold(i + 1);
    }
    held[i] = text;
}

void CAltStrings::resize(size_t n) {
    if (heldCount > n) hold(n);
    count = static_cast<uint32_t>(n);
}

void CAltStrings::hold(size_t n) {
    held = movedInto(std::move(held), heldCount, n);
    heldCount = static_cast<uint32_t>(n);
}

const CValue& CRVal::zeroValue() {
    static const CValue zero{};
    return zero;
}

namespace {

// One past the last definition value that is not 0: the values at and after it start as 0.
size_t startingValuesNeeded(const CDefValues* defValues) {
    if (!defValues) return 0;
    size_t n = defValues->values.size();
    while (n > 0 && defValues->values[n - 1] == 0) --n;
    return n;
}

}  // namespace

void CRVal::initWithHO(CObject* ho, const CObjectCommon* oc, const CCreateObjectInfo&) {
    const CDefValues* defValues = oc ? oc->ocValues.get() : nullptr;
    const CDefStrings* defStrings = oc ? oc->ocStrings.get() : nullptr;
    rvValueFlags() = 0;
    rvNumberOfValues = std::max<int32_t>(MIN_VALUES, defValues ? defValues->nValues : 0);
    rvNumberOfStrings = std::max<int32_t>(MIN_STRINGS, defStrings ? defStrings->nStrings : 0);
    CObjInfo* oil = ho ? ho->hoOiList : nullptr;
    const auto n = static_cast<size_t>(rvNumberOfValues);
    // Columns for the indexes the events name and the starting values that are not 0: the
    // other values are read through the values part, which makes them when they are written.
    const size_t columns =
        std::max<size_t>(oil ? oil->oilNamedValues : 0, startingValuesNeeded(defValues));
    rvValues.place(oil ? oil->valueColumns(columns) : nullptr, n);
    rvStrings.resize(0);
    rvStrings.resize(static_cast<size_t>(rvNumberOfStrings));
    if (defValues) {
        rvValueFlags() = defValues->flags;
        const size_t count = std::min(startingValuesNeeded(defValues), rvValues.size());
        for (size_t i = 0; i < count; ++i) rvValues[i].forceInt(defValues->values[i]);
    }
    if (defStrings) {
        const size_t count = std::min(defStrings->strings.size(), rvStrings.size());
        for (size_t i = 0; i < count; ++i) rvStrings.set(i, defStrings->strings[i]);
    }
}

const std::string& CRVal::getString(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(rvStrings.size())) return emptyString;
    return rvStrings[static_cast<size_t>(index)];
}

void CRVal::setString(int32_t index, const std::string& text) {
    if (index < 0 || index >= static_cast<int32_t>(rvStrings.size())) return;
    rvStrings.set(static_cast<size_t>(index), text);
}
