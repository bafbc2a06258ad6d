// Decodes fuzzed bytes as an audio file, whole and in pieces with a rewind: nothing may be
// read outside the data, and what decodes stays within the size cap. Where our WAV reader
// takes the bytes, the start of the bytes must say that it takes them, and where the general
// decoder reads them as the same stream (format and rate), it must give the very same PCM. Its
// probe may take bytes that start as a WAV file for another container (a size field that reads
// as a QuickTime atom, say), which our reader reads as the WAV file they start as.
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

// The same stream decoded by both, with other samples.
bool disagree(const std::optional<DecodedAudio>& ours, const std::optional<DecodedAudio>& general) {
    return ours && general && ours->format == general->format &&
           ours->sampleRate == general->sampleRate && ours->pcm != general->pcm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    const std::span<const uint8_t> bytes(data, size);
    const std::optional<DecodedAudio> decoded = decodeAudioData(bytes, "fuzzed sound");
    if (readPlainWav(bytes)) {
        if (!startsPlainWav(bytes, size)) std::abort();
        if (disagree(decoded, decodeAudioData(bytes, "fuzzed sound", DecoderChoice::GeneralOnly)))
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
