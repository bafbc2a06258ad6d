/*
 * Hands out value slots, taking the last one released before making a new one; chunks are added,
 * never freed here.
 */
#include "run/CValueColumns.h"

uint32_t CValueColumns::acquireSlot() {
    if (!freeSlots.empty()) {
        const uint32_t slot = freeSlots.back();
        freeSlots.pop_back();
        return slot;
    }
    if (slotsMade >= MAX_SLOTS || columnCount == 0) return NO_SLOT;
    // Slots 0, 32 and 64 each open a chunk.
    if ((slotsMade & (CHUNK - 1)) == 0) {
        chunks.push_back(std::make_unique<CValue[]>(columnCount * CHUNK));
        flagChunks.push_back(std::make_unique<int32_t[]>(CHUNK));
    }
    return slotsMade++;
}

void CValueColumns::releaseSlot(uint32_t slot) {
    if (slot < slotsMade) freeSlots.push_back(slot);
}
