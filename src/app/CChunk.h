#pragma once
// The 8-byte header that starts every chunk of the application file: id, flags, data size.

#include <cstdint>

class CFile;

class CChunk {
  public:
    static constexpr int16_t CHUNK_LAST = 0x7F7F;
    static constexpr uint64_t HEADER_SIZE = 8;

    int16_t chID = 0;
    int16_t chFlags = 0;
    int32_t chSize = 0;

    // Reads the header at the reader's position and returns the id.
    int16_t readHeader(CFile& file);
    // Advances the reader past the chunk's data.
    void skipChunk(CFile& file) const;
};
