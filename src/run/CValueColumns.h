#pragma once
// The alterable values of every instance of one object info, stored by value index: the values
// at one index of all instances lie next to each other, so that a test of one value over the
// instances walks contiguous memory instead of one values part per object. Each instance holds
// a slot. Slots come in chunks of CHUNK that never move (a reference to a value stays valid
// while its slot is held); a chunk holds its slots' values column by column, so that the value
// at index c of a slot lies c * CHUNK values after its value at index 0.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "events/CValue.h"

class CValueColumns {
  public:
    static constexpr uint32_t NO_SLOT = UINT32_MAX;
    static constexpr uint32_t CHUNK_SHIFT = 5;
    static constexpr size_t CHUNK = size_t{1} << CHUNK_SHIFT;
    // Object numbers are 16-bit: no object info has more instances.
    static constexpr uint32_t MAX_SLOTS = 1u << 16;

    // `width` values a slot (indexes 0 to width - 1).
    explicit CValueColumns(size_t width) : columnCount(width) {}
    CValueColumns(const CValueColumns&) = delete;
    CValueColumns& operator=(const CValueColumns&) = delete;

    size_t width() const { return columnCount; }
    // A slot whose values all read as integer 0; NO_SLOT when the store is full.
    uint32_t acquireSlot();
    // Takes a slot back; its holder has set its values and flags to 0 again.
    void releaseSlot(uint32_t slot);
    // The value at index 0 of a held slot; the one at index c is c * CHUNK values after it.
    CValue* first(uint32_t slot) { return &chunks[slot >> CHUNK_SHIFT][slot & (CHUNK - 1)]; }
    // The flags word of a held slot (0 when the slot is acquired), beside the words of the
    // chunk's other slots: a flags column.
    int32_t* flags(uint32_t slot) const {
        return &flagChunks[slot >> CHUNK_SHIFT][slot & (CHUNK - 1)];
    }
    // The held slots whose holder has fewer values than the width (the values it lacks read as
    // 0 in the store, but are not its values): while there is none, every index below the width
    // is a value of every holder. The holders keep the count (CAltValues).
    size_t shortSlots() const { return shortCount; }
    void addShortSlot() { ++shortCount; }
    void removeShortSlot() { --shortCount; }

  private:
    size_t columnCount;
    std::vector<std::unique_ptr<CValue[]>> chunks;       // width * CHUNK values each
    std::vector<std::unique_ptr<int32_t[]>> flagChunks;  // CHUNK flags words each
    uint32_t slotsMade = 0;
    std::vector<uint32_t> freeSlots;
    size_t shortCount = 0;
};
