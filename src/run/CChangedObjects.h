#pragma once
// The changed mark of an object's common part, and the run's set of the slots whose mark was
// set: the tick turns marks into display updates by visiting that set, not every object.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// One bit per object slot. Allocated when the frame starts; adding and visiting never allocate.
class CChangedObjects {
  public:
    // Room for slots 0 to slots - 1, all clear.
    void reset(int32_t slots) {
        room = slots > 0 ? slots : 0;
        words.assign(static_cast<size_t>(room / 64 + 1), 0);
    }
    // A slot outside the room is ignored.
    void add(int32_t slot) {
        if (slot >= 0 && slot < room)
            words[static_cast<size_t>(slot / 64)] |= uint64_t{1} << (slot & 63);
    }

    // Calls visit(slot) for every slot in the set, from the lowest up, taking it out of the set
    // before the call; visit answers true to put it back for the next walk. A slot added during
    // the walk is visited in this walk when it lies above the slot being visited, and waits for
    // the next walk otherwise.
    template <class Visit>
    void drain(Visit&& visit) {
        for (size_t word = 0; word < words.size(); ++word) {
            uint64_t ahead = ~uint64_t{0};
            while (const uint64_t bits = words[word] & ahead) {
                const int bit = std::countr_zero(bits);
                const uint64_t mask = uint64_t{1} << bit;
                words[word] &= ~mask;
                ahead = bit == 63 ? 0 : ~uint64_t{0} << (bit + 1);
                if (visit(static_cast<int32_t>(word * 64) + bit)) words[word] |= mask;
            }
        }
    }

  private:
    std::vector<uint64_t> words;
    int32_t room = 0;
};

// Reads and assigns as a bool. Setting it files the slot it is attached to in its run's set of
// changed objects, so that no write can leave a mark the tick does not visit. Copying takes the
// value only: the attachment stays with the part it was made for.
class CChangedMark {
  public:
    CChangedMark() = default;
    CChangedMark(const CChangedMark& other) : on(other.on) {}
    CChangedMark& operator=(const CChangedMark& other) { return *this = other.on; }
    CChangedMark& operator=(bool value) {
        on = value;
        if (value && changes) changes->add(slot);
        return *this;
    }
    operator bool() const { return on; }

    // From now on, setting the mark adds the slot to the set (null: to none).
    void attach(CChangedObjects* set, int32_t objectSlot) {
        changes = set;
        slot = objectSlot;
    }

  private:
    CChangedObjects* changes = nullptr;  // not owned: the run's
    int32_t slot = 0;
    bool on = false;
};
