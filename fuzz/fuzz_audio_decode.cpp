// Decodes fuzzed bytes as an audio file, whole and in pieces with a rewind: nothing may be
// read outside the data, and what decodes stays within the size cap.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/Log.h"
#include "platform/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    const std::span<const uint8_t> bytes(data, size);
    (void)decodeAudioData(bytes, "fuzzed sound");
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(bytes, "fuzzed sound");
    if (!decoder) return 0;
    std::vector<uint8_t> pcm;
    for (int piece = 0; piece < 8 && decoder->read(pcm, 4096) > 0; ++piece) {
    }
    if (decoder->rewind()) (void)decoder->read(pcm, 4096);
    return 0;
}
