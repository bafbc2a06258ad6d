#pragma once
// The movement definitions of an object, in the order of its movement block.

#include <cstdint>
#include <memory>
#include <vector>

#include "movements/CMoveDef.h"

class CFile;

class CMoveDefList {
  public:
    // Reads the movement block at the reader's position; everything it refers to must lie
    // between there and the end of the reader's data. False (with a log line) when malformed.
    [[nodiscard]] bool load(CFile& file);

    int32_t nMovements = 0;  // as stored; the list is empty when it is 0 or less
    // One definition per movement. A movement of a type without definition class keeps a
    // plain CMoveDef holding its header, so that readers of mvType never meet an empty slot.
    std::vector<std::unique_ptr<CMoveDef>> moveList;

  private:
    [[nodiscard]] bool loadMovement(CFile& block, int32_t index);
};
