#pragma once
// The starting alterable values and flags of an object definition.

#include <cstdint>
#include <vector>

class CFile;

class CDefValues {
  public:
    // Reads the record at the reader's position; the flags word is present only when
    // `withFlags`. False (with a log line) when the values leave the reader's data.
    [[nodiscard]] bool load(CFile& file, bool withFlags);

    int16_t nValues = 0;          // as stored
    std::vector<int32_t> values;  // empty when nValues is 0 or less
    int32_t flags = 0;            // bit i: alterable flag i
};
