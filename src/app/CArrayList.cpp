/*
 * Holds untyped pointers in one contiguous block, with a count in use that stays within the
 * block's capacity. Adding calls getArray first so that the next slot exists, while inserting and
 * removing shift the later entries by one to keep their order. Out-of-range indexes are ignored or
 * answered with 0. The string searches read each non-null entry as a CListItem, so they suit only
 * lists that hold nothing else.
 */
#include "app/CArrayList.h"

#include <algorithm>
#include <cstring>

#include "app/CListItem.h"
#include "base/TextCase.h"

// n is the slot about to be written, not a count. From empty, getArray(0) makes 5 slots;
// getArray(5) then finds 5 < 5 false and makes 10. Pointers into the old block end here.
void CArrayList::getArray(size_t n) {
    if (pArray && n < length) return;
    const size_t newLength = n + 5;
    auto grown = std::make_unique<void*[]>(newLength);  // value-initialised: all null
    if (pArray) std::copy(pArray.get(), pArray.get() + std::min(length, newLength), grown.get());
    pArray = std::move(grown);
    length = newLength;
}

size_t CArrayList::add(void* entry) {
    getArray(numberOfEntries);
    pArray[numberOfEntries] = entry;
    return numberOfEntries++;
}

void CArrayList::addIndex(size_t index, void* entry) {
    if (index > numberOfEntries) return;
    getArray(numberOfEntries);
    // Runs from the back because source and target overlap; copying forward would repeat the entry
    // at index.
    std::copy_backward(pArray.get() + index, pArray.get() + numberOfEntries,
                       pArray.get() + numberOfEntries + 1);
    pArray[index] = entry;
    ++numberOfEntries;
}

int32_t CArrayList::getInt(size_t index) const {
    if (index >= numberOfEntries) return 0;
    // Keeps the low 32 bits: -1 is stored as all one bits and comes back as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pArray[index])));
}

void CArrayList::set(size_t index, void* entry) {
    if (index < numberOfEntries) pArray[index] = entry;
}

void CArrayList::setAtGrow(size_t index, void* entry) {
    if (index >= numberOfEntries) {
        ensureCapacity(index + 1);
        while (numberOfEntries < index + 1) pArray[numberOfEntries++] = nullptr;
    }
    set(index, entry);
}

void CArrayList::removeIndex(size_t index) {
    if (index >= numberOfEntries) return;
    std::copy(pArray.get() + index + 1, pArray.get() + numberOfEntries, pArray.get() + index);
    --numberOfEntries;
    pArray[numberOfEntries] = nullptr;
}

void CArrayList::removeIndexFree(size_t index) {
    if (index < numberOfEntries) std::free(pArray[index]);
    removeIndex(index);
}

int64_t CArrayList::indexOf(const void* entry) const {
    for (size_t i = 0; i < numberOfEntries; ++i)
        if (pArray[i] == entry) return static_cast<int64_t>(i);
    return -1;
}

void CArrayList::removeObject(const void* entry) {
    const int64_t index = indexOf(entry);
    if (index >= 0) removeIndex(static_cast<size_t>(index));
}

void CArrayList::freeRelease() {
    for (size_t i = 0; i < numberOfEntries; ++i) std::free(pArray[i]);
    numberOfEntries = 0;
}

// Pass the last hit plus 1 as start to find the next one.
int64_t CArrayList::findString(std::string_view text, size_t start) const {
    for (size_t i = start; i < numberOfEntries; ++i) {
        const auto* item = static_cast<const CListItem*>(pArray[i]);
        if (item && text::startsWithCaseInsensitive(item->string, text))
            return static_cast<int64_t>(i);
    }
    return -1;
}

int64_t CArrayList::findStringExact(std::string_view text, size_t start) const {
    // The text is folded once, outside the loop, to match the items' folded sort keys.
    const std::string key = text::foldCase(text);
    for (size_t i = start; i < numberOfEntries; ++i) {
        const auto* item = static_cast<const CListItem*>(pArray[i]);
        if (item && item->sortKey() == key) return static_cast<int64_t>(i);
    }
    return -1;
}
