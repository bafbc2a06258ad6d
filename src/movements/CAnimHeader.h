#pragma once
// The animations of an object: one slot per animation number, stored animations owned, missing
// ones pointing at a stored fallback.

#include <cstdint>
#include <memory>
#include <vector>

#include "movements/CAnim.h"

class CFile;
class IEnum;

class CAnimHeader {
  public:
    // Reads the animation block at the reader's position; everything it refers to must lie
    // between there and the end of the reader's data. False (with a log line) when malformed.
    [[nodiscard]] bool load(CFile& file);
    void enumElements(IEnum* imageBank);

    int16_t ahAnimMax = 0;  // number of slots, as stored (no slot when 0 or less)
    // The animation of each slot: its own when stored, else its fallback's (not owned), or none.
    std::vector<CAnim*> ahAnims;
    std::vector<uint8_t> ahAnimExists;  // 1 for a stored animation

  private:
    void assignFallbacks();

    std::vector<std::unique_ptr<CAnim>> stored;  // per slot; empty for a slot not stored
};
