#pragma once
// WAV files written chunk by chunk: plain PCM ones for fixtures, and ones whose header fields or
// chunk list are odd on purpose, for the tests and fuzz seeds of the WAV reader.

#include <cstdint>
#include <string>
#include <vector>

// The fields of a "fmt " chunk.
struct WavFormat {
    uint16_t tag = 1;  // 1 PCM, 3 float, 0xFFFE extensible (written with the fields below)
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    int32_t blockAlign = -1;  // -1: channels * bits / 8
    // Extensible only: the valid bits (-1: bits), the channel mask and the format tag that
    // starts the sub-format GUID (whose other bytes are the standard ones).
    int32_t validBits = -1;
    uint32_t channelMask = 0;
    uint16_t subFormat = 1;
};

struct WavChunk {
    std::string id;  // four characters
    std::vector<uint8_t> body;
    int64_t declaredSize = -1;  // the size field written; -1: the body's size
};

WavChunk fmtChunk(const WavFormat& format);
WavChunk dataChunk(std::vector<uint8_t> samples);
// "RIFF", the size of what follows, "WAVE", then each chunk, with a pad byte after an odd-sized
// body.
std::vector<uint8_t> writeWav(const std::vector<WavChunk>& chunks);
// A "fmt " chunk, then the data chunk.
std::vector<uint8_t> plainWav(const WavFormat& format, std::vector<uint8_t> samples);
// 16-bit samples as a data chunk stores them (little-endian).
std::vector<uint8_t> littleEndianBytes(const std::vector<int16_t>& samples);
