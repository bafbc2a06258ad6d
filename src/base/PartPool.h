#pragma once
// Fixed-size slots for a class that a running frame makes once per object (the object and the
// parts every active has): slots come from slabs of 256 KiB, each with a free list threaded
// through its freed slots, so a slot costs its size and no heap header, the parts of one kind
// of consecutive objects sit together, and making or destroying one costs a few instructions. A
// slot stays where it is for the life of its object; a freed slot is reused by the next object
// of the class, and a slab whose slots are all free goes back to the heap, but for one kept
// spare, so that a class whose only object is made and destroyed again and again (a shot each
// tick) does not take a slab from the heap and give it back each time.
// The run's objects are made and destroyed on the run's thread only, so the pool takes no lock.
// Under AddressSanitizer a free slot is poisoned, so a use after destruction is still reported.
//
// A class takes the pool by deriving from PooledPart<Class>; a derived class of another size
// goes to the ordinary heap.

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define PART_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define PART_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define PART_POOL_POISON(p, n) ((void)(p), (void)(n))
#define PART_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

template <typename T>
class PartPool {
  public:
    static void* allocate() {
        if (open == nullptr) newSlab();
        Slab* slab = open;
        void* p;
        if (Slot* slot = slab->freeSlots) {
            PART_POOL_UNPOISON(slot, sizeof(Slot));
            slab->freeSlots = slot->next;
            p = slot;
        } else {
            p = reinterpret_cast<unsigned char*>(slab) + kHeader + slab->carved * kSlotSize;
            ++slab->carved;
        }
        if (++slab->live == kSlots) unlink(slab);
        PART_POOL_UNPOISON(p, kSlotSize);
        return p;
    }
    static void release(void* p) {
        // Slabs are aligned on their size: the slab of a slot is its address rounded down.
        auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(p) &
                                             ~std::uintptr_t{kSlabBytes - 1});
        if (slab->live-- == kSlots) link(slab);
        if (slab->live == 0) {
            // An empty slab goes back to the heap, so that a frame's memory goes with it; the
            // first one is kept as the spare.
            unlink(slab);
            if (spare == nullptr) {
                PART_POOL_POISON(slab + 1, kSlabBytes - sizeof(Slab));
                spare = slab;
                return;
            }
            PART_POOL_UNPOISON(slab, kSlabBytes);
            ::operator delete (slab, std::align_val_t{kSlabBytes});
            return;
        }
        Slot* slot = static_cast<Slot*>(p);
        slot->next = slab->freeSlots;
        slab->freeSlots = slot;
        PART_POOL_POISON(slot, kSlotSize);
    }

  private:
    struct Slot {
        Slot* next;
    };
    // A slab's header, then its slots, carved in address order as they are first needed (the
    // pages of slots never used are never touched).
    struct Slab {
        Slab* prev;
        Slab* next;  // in the list of slabs with a free slot
        Slot* freeSlots;
        std::size_t carved;
        std::size_t live;
    };
    static constexpr std::size_t kSlabBytes = 256 * 1024;
    static constexpr std::size_t kAlign = alignof(T) > alignof(Slot) ? alignof(T) : alignof(Slot);
    static constexpr std::size_t kSize = sizeof(T) > sizeof(Slot) ? sizeof(T) : sizeof(Slot);
    static constexpr std::size_t kSlotSize = (kSize + kAlign - 1) / kAlign * kAlign;
    // The slots start on a cache line, so that a class laid out for its cache lines (the hot
    // fields first, a size that is a multiple of the line) keeps them in every slot.
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kHeader = (sizeof(Slab) + kLine - 1) / kLine * kLine;
    static_assert(kHeader % kAlign == 0, "the first slot is aligned for its class");
    static constexpr std::size_t kSlots = (kSlabBytes - kHeader) / kSlotSize;
    static_assert(kSlots > 1, "a slab holds several slots");

    static void newSlab() {
        Slab* slab = spare;
        spare = nullptr;
        if (slab == nullptr)
            slab = static_cast<Slab*>(::operator new (kSlabBytes, std::align_val_t{kSlabBytes}));
        *slab = Slab{nullptr, nullptr, nullptr, 0, 0};
        PART_POOL_POISON(reinterpret_cast<unsigned char*>(slab) + kHeader, kSlabBytes - kHeader);
        link(slab);
    }
    static void link(Slab* slab) {
        slab->prev = nullptr;
        slab->next = open;
        if (open != nullptr) open->prev = slab;
        open = slab;
    }
    static void unlink(Slab* slab) {
        if (slab->prev != nullptr)
            slab->prev->next = slab->next;
        else
            open = slab->next;
        if (slab->next != nullptr) slab->next->prev = slab->prev;
        slab->prev = slab->next = nullptr;
    }

    // The slabs with a free slot, the one most recently given one first.
    static inline Slab* open = nullptr;
    // An empty slab kept for the next one needed.
    static inline Slab* spare = nullptr;
};

template <typename T>
class PooledPart {
  public:
    static void* operator new(std::size_t size) {
        if (size != sizeof(T)) return ::operator new(size);
        return PartPool<T>::allocate();
    }
    static void operator delete(void* p, std::size_t size) {
        if (p == nullptr) return;
        if (size != sizeof(T)) {
            ::operator delete(p);
            return;
        }
        PartPool<T>::release(p);
    }
};
