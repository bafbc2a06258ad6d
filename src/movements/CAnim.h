#pragma once
// One animation: up to 32 directions, with the nearest present directions for each missing one.

#include <array>
#include <cstdint>
#include <memory>

#include "movements/CAnimDir.h"

class CFile;
class IEnum;

class CAnim {
  public:
    static constexpr int kDirections = 32;
    // Bit of anTrigo / anAntiTrigo: that neighbour is the nearer one (or both are the same).
    static constexpr uint8_t kNearer = 0x40;

    // Reads the animation record at the reader's position (its direction offsets count from
    // there). False (with a log line) when a direction lies outside the reader's data.
    [[nodiscard]] bool load(CFile& file);
    // Builds the neighbour tables; animations 0, 3, 4 and 6 play at their maximum speed.
    void approximate(int animation);
    void enumElements(IEnum* imageBank);

    std::array<std::unique_ptr<CAnimDir>, kDirections> anDirs;  // none for a missing direction
    // For a missing direction: the nearest present one counter-clockwise (anTrigo) and
    // clockwise (anAntiTrigo), in bits 0-5, with kNearer on the nearer; 0 for present ones.
    std::array<uint8_t, kDirections> anTrigo{};
    std::array<uint8_t, kDirections> anAntiTrigo{};
};
