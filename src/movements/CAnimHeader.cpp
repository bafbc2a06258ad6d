/*
 * Loads the stored animations of an object, then points each empty slot at a stored one. Ownership
 * stays in `stored`, while ahAnims holds plain pointers into it, so several slots may share one
 * animation. The fallbacks are assigned last, once it is known which slots are stored.
 */
#include "movements/CAnimHeader.h"

#include <array>

#include "base/CFile.h"
#include "base/Log.h"
#include "base/SubReader.h"

namespace {

// For each of the first twelve animation numbers, the stored animations that stand in for it
// when it is missing, in order of preference.
constexpr std::array<std::array<int, 4>, 12> kFallbacks = {{
    {3, 1, 2, 0},
    {2, 0, 0, 0},
    {1, 0, 0, 0},
    {0, 1, 2, 0},
    {0, 0, 0, 0},
    {0, 1, 2, 0},
    {0, 1, 2, 0},
    {1, 2, 0, 0},
    {0, 1, 2, 0},
    {1, 2, 0, 0},
    {0, 1, 2, 0},
    {0, 1, 2, 0},
}};

}  // namespace

bool CAnimHeader::load(CFile& file) {
    // Animation offsets count from the start of this block, which is why they are checked against
    // its length and not the file's.
    CFile block = subReaderFrom(file, file.getFilePointer());
    block.skipBytes(2);
    ahAnimMax = block.readAShort();
    const size_t slots = ahAnimMax > 0 ? static_cast<size_t>(ahAnimMax) : 0;
    std::vector<int16_t> offsets(slots);
    for (int16_t& offset : offsets) offset = block.readAShort();
    // The reads above do not report failure one by one, so the reader's error state is tested once
    // before the offsets are trusted.
    if (block.hasError()) {
        LOG_ERROR("Animation block: %d slots do not fit in %llu bytes", ahAnimMax,
                  static_cast<unsigned long long>(block.length()));
        return false;
    }
    ahAnims.assign(slots, nullptr);
    ahAnimExists.assign(slots, 0);
    stored.clear();
    stored.resize(slots);
    for (size_t i = 0; i < slots; ++i) {
        if (offsets[i] == 0) continue;
        if (offsets[i] < 0 || static_cast<uint64_t>(offsets[i]) >= block.length()) {
            LOG_ERROR("Animation block: animation %zu at offset %d leaves the definition", i,
                      offsets[i]);
            return false;
        }
        CFile record = subReaderFrom(block, static_cast<uint64_t>(offsets[i]));
        auto anim = std::make_unique<CAnim>();
        if (!anim->load(record)) return false;
        // CAnim::load checks where directions start, not where their frames end; a frame list
        // running over the end shows up only here.
        if (record.hasError()) {
            LOG_ERROR("Animation block: animation %zu reads past the end of its definition", i);
            return false;
        }
        ahAnims[i] = anim.get();
        ahAnimExists[i] = 1;
        stored[i] = std::move(anim);
    }
    assignFallbacks();
    return true;
}

void CAnimHeader::assignFallbacks() {
    const int slots = static_cast<int>(ahAnims.size());
    int lowestStored = -1;
    for (int i = 0; i < slots && lowestStored < 0; ++i) {
        if (ahAnimExists[i]) lowestStored = i;
    }
    // The bound matters because the table names slots up to 3, and a block may have fewer.
    auto isStored = [&](int slot) { return slot < slots && ahAnimExists[slot] != 0; };
    for (int i = 0; i < slots; ++i) {
        if (ahAnimExists[i]) {
            // Run for stored animations only, under their own number, so a shared one is not
            // prepared again for the slots that borrow it.
            ahAnims[i]->approximate(i);
            continue;
        }
        int taken = -1;
        if (i < static_cast<int>(kFallbacks.size())) {
            for (int candidate : kFallbacks[i]) {
                if (isStored(candidate)) {
                    taken = candidate;
                    break;
                }
            }
        }
        // Reached for slots from 12 up and when no listed candidate is stored. With only 1 and 2
        // stored, slot 0 tries 3, then takes 1; slot 4 lists only 0 and so gets the lowest stored,
        // 1.
        if (taken < 0) taken = lowestStored;
        ahAnims[i] = taken >= 0 ? ahAnims[taken] : nullptr;
    }
}

void CAnimHeader::enumElements(IEnum* imageBank) {
    // Walks the owned animations, not ahAnims: a shared one would otherwise be passed again with
    // handles the bank had already replaced.
    for (auto& anim : stored) {
        if (anim) anim->enumElements(imageBank);
    }
}
