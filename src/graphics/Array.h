#pragma once
// A growable array of trivially copyable records with room for InlineCount of them inside the
// owner, used as the renderer's stack of render targets. It grows to
// min(2 * capacity, capacity + 1024) when full and shrinks after a pop once it is less than a
// quarter full.

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

template <class T, size_t InlineCount = 8>
class Array {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    Array() = default;
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    size_t capacity() const { return heap ? heapCapacity : InlineCount; }
    bool isInline() const { return heap == nullptr; }

    T& back() { return data()[count - 1]; }
    T& operator[](size_t k) { return data()[k]; }

    void push(const T& value) {
        if (count == capacity()) grow();
        data()[count++] = value;
    }

    // Removes and answers the last record; the caller checks empty() first.
    T pop() {
        T value = data()[--count];
        shrinkIfSparse();
        return value;
    }

  private:
    T* data() { return heap ? heap.get() : inlineRoom; }

    void grow() {
        const size_t old = capacity();
        const size_t next = old * 2 < old + 1024 ? old * 2 : old + 1024;
        moveTo(next);
    }

    void shrinkIfSparse() {
        const size_t cap = capacity();
        if (cap <= InlineCount || count >= cap / 4) return;
        moveTo(cap < 32 ? InlineCount : cap / 4);
    }

    // Moves the records to room for newCapacity records (the inside room when it fits there).
    void moveTo(size_t newCapacity) {
        if (newCapacity <= InlineCount) {
            if (heap) std::memcpy(static_cast<void*>(inlineRoom), heap.get(), count * sizeof(T));
            heap.reset();
            return;
        }
        auto room = std::make_unique<T[]>(newCapacity);  // value-initialised: zero-filled
        std::memcpy(static_cast<void*>(room.get()), data(), count * sizeof(T));
        heap = std::move(room);
        heapCapacity = newCapacity;
    }

    T inlineRoom[InlineCount]{};
    std::unique_ptr<T[]> heap;
    size_t heapCapacity = 0;
    size_t count = 0;
};
