#pragma once
// A backend behind AudioDecoder: the layout of the PCM it hands out, and the PCM in pieces.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct PcmLayout {
    int channels = 0;        // 1 or 2
    bool unsigned8 = false;  // unsigned 8-bit samples as stored; otherwise native signed 16-bit
    uint32_t rate = 0;

    int bytesPerFrame() const { return channels * (unsigned8 ? 1 : 2); }
};

class PcmSource {
  public:
    virtual ~PcmSource() = default;

    const PcmLayout& layout() const { return pcm; }
    // Appends at most `maxBytes` (a whole number of frames, at least one) of PCM to `out`.
    // Answers the bytes appended: 0 at the end of the data or on an error.
    virtual size_t read(std::vector<uint8_t>& out, size_t maxBytes) = 0;
    // Back to the first sample; false (and left as it was) when the data cannot be read again.
    virtual bool rewind() = 0;
    // The bytes still to come, where the source knows them before reading.
    virtual std::optional<uint64_t> bytesLeft() const { return std::nullopt; }

  protected:
    PcmLayout pcm;
};
