#pragma once
// Bounds of a bank chunk read by the banks at application load.

#include <cstdint>

#include "base/CFile.h"

namespace bankchunk {

// The end of the chunk whose data starts at the reader's position: the application loader
// leaves the reader just after the chunk's 8-byte header, whose size bounds the bank's
// reads. Without such a header (a bank read on its own) the data's end is the bound.
uint64_t dataEnd(const CFile& file, int16_t chunkId);

// A reader over the bytes from the reader's position to `end`, sharing the reader's string
// width. Reads through it can never pass the chunk.
CFile subReader(const CFile& file, uint64_t end);

}  // namespace bankchunk
