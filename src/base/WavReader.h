#pragma once
// Our reader of plain PCM WAV files: RIFF/WAVE with format tag 1 or an extensible format whose
// sub-format is PCM, unsigned 8-bit or signed 16-bit little-endian samples, mono or stereo, any
// rate. Their samples are handed out in place, so such a sound decodes by a copy.
//
// It takes a file only where the general decoder (AudioDecoder's other backend) gives exactly
// these samples and this format; a file that it reads in a way of its own is left to it (see
// docs/formats/wav.md).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct WavSamples {
    uint16_t channels = 0;       // 1 or 2
    uint16_t bitsPerSample = 0;  // 8: unsigned; 16: signed little-endian
    uint32_t sampleRate = 0;
    std::span<const uint8_t> bytes;  // whole frames, inside the file's bytes
};

// The samples of a plain PCM WAV file; nothing when the data is anything else.
std::optional<WavSamples> readPlainWav(std::span<const uint8_t> file);

// How much of a sound's start startsPlainWav is given: enough for the chunks before the samples
// of ordinary files.
constexpr size_t PLAIN_WAV_HEAD_BYTES = 512;

// Whether a file of `fileSize` bytes that starts with `head` is laid out as readPlainWav takes it,
// as far as its chunks up to the samples show (what follows them is not looked at). False when
// those chunks do not fit in `head`. True whenever readPlainWav takes the whole file.
bool startsPlainWav(std::span<const uint8_t> head, uint64_t fileSize);
