#pragma once
// The run's marks on its object slots, which let the tick visit only the objects that have
// something to do: the slots whose changed mark was set since the changes were last turned
// into display updates, and the slots of the objects awake, those whose handling may still
// change something. An object at rest is left out of the tick until something wakes it; the
// changed mark of an object's common part wakes it too. The marks an object sets on itself
// during its own handling are held back for the handle walk to file once the handling is over,
// as most objects turn their change into their display updates within that handling.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// One bit per object slot. Allocated when the frame starts; adding and visiting never allocate.
class CSlotSet {
  public:
    // Room for slots 0 to slots - 1, all clear.
    void reset(int32_t slots) {
        room = slots > 0 ? slots : 0;
        words.assign(static_cast<size_t>(room / 64 + 1), 0);
        mayHold = false;
        altered = false;
    }
    // A slot outside the room is ignored.
    void add(int32_t slot) {
        if (inRoom(slot)) words[wordOf(slot)] |= uint64_t{1} << (slot & 63);
        noteAdded();
    }
    // A slot outside the room is ignored.
    void remove(int32_t slot) {
        if (inRoom(slot)) words[wordOf(slot)] &= ~(uint64_t{1} << (slot & 63));
        altered = true;
    }
    // As add() and remove(), for a slot in the room: one that a drain of a set of the same
    // room visits.
    void addInRoom(int32_t slot) {
        words[wordOf(slot)] |= bitOf(slot);
        noteAdded();
    }
    void removeInRoom(int32_t slot) {
        clear(slot);
        altered = true;
    }
    // As removeInRoom(), without a write when the set is known to be empty: nothing was added
    // since it was last drained to nothing (or reset), as it mostly is between its drains.
    void removeUnlessEmpty(int32_t slot) {
        if (mayHold) removeInRoom(slot);
    }
    bool contains(int32_t slot) const {
        return inRoom(slot) && (words[wordOf(slot)] >> (slot & 63) & 1) != 0;
    }

    // Calls visit(slot) for every slot in the set, from the lowest up, taking it out of the set
    // before the call; visit answers true to put it back for the next walk. A slot added during
    // the walk is visited in this walk when it lies above the slot being visited, and waits for
    // the next walk otherwise.
    template <class Visit>
    void drain(Visit&& visit) {
        // Every slot the drain keeps is added back, which notes that the set holds it.
        mayHold = false;
        visitEach([&](size_t index) __attribute__((always_inline)) {
            const auto slot = static_cast<int32_t>(index);
            clear(slot);
            if (!visit(slot)) return contains(slot);
            addInRoom(slot);
            return true;
        });
    }
    // As drain(), but the slot stays in the set during its visit, and visit answers whether it
    // stays after: a visit that knows what its call added to its own slot saves the set's
    // writes for each slot that stays. The slot is handed over as an index (a size_t), ready
    // for the visit's lookups.
    // The bits of the word being walked are held across the visits; the word is read again
    // only after a visit that added or removed a slot (through the public calls), as most
    // visits do neither. Only the bits and the word's first slot are kept across a visit.
    template <class Visit>
    void visitEach(Visit&& visit) {
        // The word's place is worked out again from its first slot where it is needed, so that
        // it is not one more value to keep.
        for (size_t first = 0; first / 64 < words.size(); first += 64) {
            altered = false;
            uint64_t bits = words[first / 64];
            while (bits != 0) {
                const bool keep = visit(first + lowestBit(bits));
                if (!keep) words[first / 64] &= ~(bits & (uint64_t{0} - bits));
                if (altered) [[unlikely]] {
                    // The bits above this one: none past bit 63, as the shifted bit is then 0.
                    altered = false;
                    bits = words[first / 64] & (uint64_t{0} - ((bits & (uint64_t{0} - bits)) << 1));
                } else {
                    bits &= bits - 1;
                }
            }
        }
    }

  private:
    // One unsigned test: a negative slot wraps to a number past any room.
    bool inRoom(int32_t slot) const {
        return static_cast<uint32_t>(slot) < static_cast<uint32_t>(room);
    }
    // A slot in the room is not negative: its word by shift.
    static size_t wordOf(int32_t slot) { return static_cast<uint32_t>(slot) >> 6; }
    static uint64_t bitOf(int32_t slot) { return uint64_t{1} << (slot & 63); }
    static size_t lowestBit(uint64_t bits) { return static_cast<size_t>(std::countr_zero(bits)); }
    void clear(int32_t slot) { words[wordOf(slot)] &= ~bitOf(slot); }
    // Both flags in one store where the compiler merges them.
    void noteAdded() {
        mayHold = true;
        altered = true;
    }
    std::vector<uint64_t> words;
    int32_t room = 0;
    // False only while the set is empty: cleared by reset() and at the start of a drain, set by
    // every add.
    bool mayHold = false;
    // Set by every add and remove: visitEach() clears it when it reads a word, and reads the
    // word again after a visit that set it.
    bool altered = false;
};

// The two sets of a run.
struct CObjectMarks {
    void reset(int32_t slots) {
        changed.reset(slots);
        awake.reset(slots);
    }
    // Inline where a mark is set: most marks are set by the object being handled, on itself,
    // and only note it.
    [[gnu::always_inline]] void markChanged(int32_t slot) {
        if (slot == handling) [[likely]] {
            notes |= NOTED_MARK;
            return;
        }
        fileChanged(slot);
    }
    // Files the slot among the changed objects and wakes it, whichever slot is being handled.
    void fileChanged(int32_t slot) {
        changed.add(slot);
        awake.add(slot);
    }
    // Wakes the object in `slot`. The object being handled is only noted as woken: the handle
    // walk keeps its slot in the awake set during its handling and files it afterwards. Most
    // wakes are of that object: a moving object wakes itself with its every step.
    void wake(int32_t slot) {
        if (slot == handling) [[likely]] {
            notes |= NOTED_WAKE;
            return;
        }
        awake.add(slot);
    }
    // Around the handling of the object in `slot`: its marks and wakes meanwhile are only
    // noted, endHandling answers whether a mark was and wokenInHandling whether a wake was;
    // the walk then files the slot as they would have (among the changed objects unless the
    // handling cleared the mark, and awake).
    void beginHandling(int32_t slot) {
        handling = slot;
        notes = 0;
    }
    bool endHandling() {
        handling = -1;
        return (notes & NOTED_MARK) != 0;
    }
    bool wokenInHandling() const { return (notes & NOTED_WAKE) != 0; }
    // The handle walk's end of a handling: what it noted, as NOTED_ bits, with the slot left
    // as the one handled. The walk sets no mark and wakes nothing between two handlings, so
    // the next beginHandling, or endWalk once the walk is over, ends it with no store of its
    // own; a mark the walk files meanwhile goes through fileChanged().
    // NOTED_NEW: a changed mark was attached to the slot, which an object made during the
    // handling took (the handled object having left it). The top bit, so that one signed test
    // tells the common notes (some, and none of it) from the others.
    static constexpr uint8_t NOTED_MARK = 1, NOTED_WAKE = 2, NOTED_NEW = 0x80;
    uint8_t handlingNotes() const { return notes; }
    // A mark attached to `slot`: noted when the slot is being handled.
    void noteAttached(int32_t slot) {
        if (slot == handling) notes |= NOTED_NEW;
    }
    void endWalk() { handling = -1; }
    // The slot being handled, or -1.
    const int32_t& handlingSlot() const { return handling; }
    CSlotSet changed;
    CSlotSet awake;

  private:
    int32_t handling = -1;  // the slot being handled, or -1
    uint8_t notes = 0;      // NOTED_ bits of the handling
};

// Reads and assigns as a bool. Setting it files the slot it is attached to among its run's
// changed objects and wakes the object, so that no write can leave a mark the tick does not
// visit. Copying takes the value only: the attachment stays with the part it was made for.
class CChangedMark {
  public:
    CChangedMark() = default;
    CChangedMark(const CChangedMark& other) : on(other.on) {}
    CChangedMark& operator=(const CChangedMark& other) { return *this = other.on; }
    // Inline: the animation's step sets the mark of every moving object each tick.
    [[gnu::always_inline]] CChangedMark& operator=(bool value) {
        on = value;
        if (value && marks) marks->markChanged(slot);
        return *this;
    }
    operator bool() const { return on; }

    // From now on, setting the mark files the slot in these marks (null: in none).
    void attach(CObjectMarks* objectMarks, int32_t objectSlot) {
        marks = objectMarks;
        slot = objectSlot;
        if (marks) marks->noteAttached(slot);
    }

  private:
    CObjectMarks* marks = nullptr;  // not owned: the run's
    int32_t slot = 0;
    bool on = false;
};
