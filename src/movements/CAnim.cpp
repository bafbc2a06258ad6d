/*
 * Reads an animation's directions and prepares substitutes for the missing ones. load must come
 * before approximate: it clears the neighbour tables that approximate fills from the directions
 * present.
 */
#include "movements/CAnim.h"

#include "base/CFile.h"
#include "base/Log.h"

bool CAnim::load(CFile& file) {
    const uint64_t start = file.getFilePointer();
    std::array<int16_t, kDirections> offsets{};
    // The whole offset table is read before any direction, because the seeks below move the reader
    // away from it.
    for (int16_t& offset : offsets) offset = file.readAShort();
    for (int d = 0; d < kDirections; ++d) {
        anDirs[d].reset();
        anTrigo[d] = 0;
        anAntiTrigo[d] = 0;
        // Offset 0 marks a missing direction; its slot stays null.
        if (offsets[d] == 0) continue;
        if (offsets[d] < 0 || start + static_cast<uint64_t>(offsets[d]) >= file.length()) {
            LOG_ERROR("Animation at 0x%llx: direction %d at offset %d leaves the definition",
                      static_cast<unsigned long long>(start), d, offsets[d]);
            return false;
        }
        auto dir = std::make_unique<CAnimDir>();
        file.seek(start + static_cast<uint64_t>(offsets[d]));
        if (!dir->load(file)) return false;
        anDirs[d] = std::move(dir);
    }
    return true;
}

void CAnim::approximate(int animation) {
    if (animation == 0 || animation == 3 || animation == 4 || animation == 6) {
        for (auto& dir : anDirs) {
            if (dir) dir->adMinSpeed = dir->adMaxSpeed;
        }
    }
    for (int d = 0; d < kDirections; ++d) {
        if (anDirs[d]) continue;
        int up = -1, upDistance = 0;
        // Both searches wrap round the other 31 directions, so they either both find one or both
        // fail.
        for (int k = 1; k < kDirections && up < 0; ++k) {
            if (anDirs[(d + k) % kDirections]) up = (d + k) % kDirections, upDistance = k;
        }
        int down = -1, downDistance = 0;
        for (int k = 1; k < kDirections && down < 0; ++k) {
            const int candidate = (d - k + kDirections) % kDirections;
            if (anDirs[candidate]) down = candidate, downDistance = k;
        }
        if (up < 0) continue;  // no direction at all: both stay 0
        anTrigo[d] = static_cast<uint8_t>(up);
        anAntiTrigo[d] = static_cast<uint8_t>(down);
        // With only 0 and 8 present, direction 2 gets up 8 at distance 6 and down 0 at distance 2,
        // so anAntiTrigo takes the bit. Direction 4 is 4 from both and neither takes it; a single
        // present direction puts it on anTrigo alone.
        if (up == down || upDistance < downDistance)
            anTrigo[d] |= kNearer;
        else if (downDistance < upDistance)
            anAntiTrigo[d] |= kNearer;
    }
}

void CAnim::enumElements(IEnum* imageBank) {
    for (auto& dir : anDirs) {
        if (dir) dir->enumElements(imageBank);
    }
}
