#pragma once
// A growable array of untyped pointer slots (or integers stored sign-extended in them) that never
// owns its entries: the holder decides, when removing or clearing, whether entries are left
// alone, deleted (the typed *Release helpers) or freed with free (the *Free helpers).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class CArrayList {
  public:
    CArrayList() = default;
    CArrayList(CArrayList&&) noexcept = default;
    CArrayList& operator=(CArrayList&&) noexcept = default;
    CArrayList(const CArrayList&) = delete;
    CArrayList& operator=(const CArrayList&) = delete;

    // Growth: nothing when storage exists and n < capacity; otherwise the storage becomes
    // n + 5 slots, contents kept. Lists are short, so growth is linear on purpose.
    void getArray(size_t n);
    void ensureCapacity(size_t n) { getArray(n); }

    size_t add(void* entry);
    size_t addInt(int32_t value) { return add(fromInt(value)); }
    // Inserts at index (index must not exceed the count; a larger index is ignored).
    void addIndex(size_t index, void* entry);
    void addIndex(size_t index, int32_t value) { addIndex(index, fromInt(value)); }

    void* get(size_t index) const { return index < numberOfEntries ? pArray[index] : nullptr; }
    int32_t getInt(size_t index) const;
    void set(size_t index, void* entry);
    void set(size_t index, int32_t value) { set(index, fromInt(value)); }
    // Appends null entries until index exists, then sets it.
    void setAtGrow(size_t index, void* entry);
    void setAtGrow(size_t index, int32_t value) { setAtGrow(index, fromInt(value)); }

    // Removes the entry (not released) and clears the vacated last slot.
    void removeIndex(size_t index);
    // Deletes the entry as a T (also when null), then removes it; ignored when out of range.
    template <class T>
    void removeClearIndex(size_t index) {
        if (index >= numberOfEntries) return;
        delete static_cast<T*>(pArray[index]);
        removeIndex(index);
    }
    // Deletes the entry as a T when not null, then removes it.
    template <class T>
    void removeIndexRelease(size_t index) {
        if (index < numberOfEntries) delete static_cast<T*>(pArray[index]);
        removeIndex(index);
    }
    // Frees the entry with free when not null, then removes it.
    void removeIndexFree(size_t index);

    int64_t indexOf(const void* entry) const;
    int64_t indexOfInt(int32_t value) const { return indexOf(fromInt(value)); }
    void removeObject(const void* entry);
    void removeInt(int64_t value) {
        removeObject(reinterpret_cast<void*>(static_cast<intptr_t>(value)));
    }
    template <class T>
    void removeObjectRelease(T* entry) {
        const int64_t index = indexOf(entry);
        if (index >= 0) removeIndexRelease<T>(static_cast<size_t>(index));
    }

    int size() const { return static_cast<int>(numberOfEntries); }
    size_t capacity() const { return length; }
    // Every slot of the storage, in use or not (for callers that walk the raw array).
    std::span<void* const> slots() const { return {pArray.get(), length}; }

    // Sets the count to 0; entries are left alone and the slots keep their values.
    void clear() { numberOfEntries = 0; }
    // Deletes every non-null entry as a T and nulls its slot, then sets the count to 0.
    template <class T>
    void clearRelease() {
        for (size_t i = 0; i < numberOfEntries; ++i) {
            delete static_cast<T*>(pArray[i]);
            pArray[i] = nullptr;
        }
        numberOfEntries = 0;
    }
    // Frees every non-null entry with free, then sets the count to 0 (slots keep their values).
    void freeRelease();

    // For lists of CListItem: the first item at or after start that begins with the text, or
    // equals it, without regard to case; -1 when none.
    int64_t findString(std::string_view text, size_t start) const;
    int64_t findStringExact(std::string_view text, size_t start) const;
    // Sorts a list of CListItem by text without regard to case. False (with a log line) only
    // when the sort's temporary storage cannot be had; the list then holds the same items in a
    // partly sorted order.
    [[nodiscard]] bool sortCListItems();

    // A copy of the entries in order.
    std::vector<void*> getNSArray() const {
        return std::vector<void*>(pArray.get(), pArray.get() + numberOfEntries);
    }

  private:
    static void* fromInt(int32_t value) {
        return reinterpret_cast<void*>(static_cast<intptr_t>(value));
    }

    std::unique_ptr<void*[]> pArray;
    size_t length = 0;           // capacity
    size_t numberOfEntries = 0;  // entries in use, slots 0 .. count - 1
};
