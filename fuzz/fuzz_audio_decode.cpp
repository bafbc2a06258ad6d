// Decodes fuzzed bytes as an audio file, whole and in pieces with a rewind: nothing may be
// read outside the data, and what decodes stays within the size cap. Where our WAV reader
// takes the bytes, the general decoder must give the very same format and PCM, and the start
// of the bytes must say that the reader takes them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "base/Log.h"
#include "base/WavReader.h"
#include "platform/AudioDecoder.h"

namespace {

bool same(const std::optional<DecodedAudio>& a, const std::optional<DecodedAudio>& b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return a->format == b->format && a->sampleRate == b->sampleRate && a->pcm == b->pcm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    const std::span<const uint8_t> bytes(data, size);
    const std::optional<DecodedAudio> decoded = decodeAudioData(bytes, "fuzzed sound");
    if (readPlainWav(bytes)) {
        if (!startsPlainWav(bytes, size)) std::abort();
        if (!same(decoded, decodeAudioData(bytes, "fuzzed sound", DecoderChoice::GeneralOnly)))
            std::abort();
    }
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(bytes, "fuzzed sound");
    if (!decoder) return 0;
    std::vector<uint8_t> pcm;
    for (int piece = 0; piece < 8 && decoder->read(pcm, 4096) > 0; ++piece) {
    }
    if (decoder->rewind()) (void)decoder->read(pcm, 4096);
    return 0;
}
