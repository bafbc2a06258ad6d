/*
 * Turns the bytes of a sound file into PCM through a PcmSource, which openSource picks: WavSource
 * for plain WAV data, FFmpeg's for the rest. AudioDecoder wraps such a source and hands out pieces
 * on request, while decodeAudioData drains one into a single buffer under a size limit. Both share
 * openSource and pcmFormat, so a file gets the same backend and format either way.
 */
#include "platform/AudioDecoder.h"

#include <algorithm>
#include <bit>

#include "base/Log.h"
#include "base/WavReader.h"
#include "platform/FfmpegDecoder.h"
#include "platform/FfmpegLibrary.h"
#include "platform/PcmSource.h"

namespace {

// The samples of a plain PCM WAV file, handed out from the file's bytes.
class WavSource : public PcmSource {
  public:
    // Keeps a view of the samples, not a copy, so the file's bytes must outlive the source.
    explicit WavSource(const WavSamples& wav) : samples(wav.bytes) {
        pcm.channels = wav.channels;
        pcm.unsigned8 = wav.bitsPerSample == 8;
        pcm.rate = wav.sampleRate;
    }

    size_t read(std::vector<uint8_t>& out, size_t maxBytes) override {
        // at never passes the end, so the subtraction cannot wrap. Once all is read n is 0, which
        // callers take as the end.
        const size_t n = std::min(maxBytes, samples.size() - at);
        // out may already hold PCM from earlier reads. The byte swap starts here, or those samples
        // would be swapped back.
        const size_t start = out.size();
        out.insert(out.end(), samples.begin() + static_cast<ptrdiff_t>(at),
                   samples.begin() + static_cast<ptrdiff_t>(at + n));
        // The file's 16-bit samples are little-endian; the buffer takes them native.
        if constexpr (std::endian::native == std::endian::big) {
            if (!pcm.unsigned8)
                for (size_t i = start; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
        }
        at += n;
        return n;
    }

    bool rewind() override {
        at = 0;
        return true;
    }

    std::optional<uint64_t> bytesLeft() const override { return samples.size() - at; }

  private:
    std::span<const uint8_t> samples;  // whole frames
    size_t at = 0;
};

// Expects one or two channels: any count other than 2 comes out as mono.
uint32_t pcmFormat(const PcmLayout& layout) {
    if (layout.unsigned8) return layout.channels == 2 ? pcmformat::STEREO8 : pcmformat::MONO8;
    return layout.channels == 2 ? pcmformat::STEREO16 : pcmformat::MONO16;
}

// Null (logged) when no backend takes the data.
std::unique_ptr<PcmSource> openSource(std::span<const uint8_t> data, const char* what,
                                      DecoderChoice choice) {
    if (data.empty()) {
        LOG_ERROR("%s: no sound data", what);
        return nullptr;
    }
    if (choice == DecoderChoice::ByContent) {
        // Getting nothing here is no failure: the data then goes on to FFmpeg.
        if (std::optional<WavSamples> wav = readPlainWav(data))
            return std::make_unique<WavSource>(*wav);
    }
    return openFfmpegSource(data, what);
}

}  // namespace

void startLoadingAudioDecoders() {
    startLoadingFfmpeg();
}

AudioDecoder::AudioDecoder(std::unique_ptr<PcmSource> source) : source(std::move(source)) {}
// Defined here because the header only declares PcmSource, and unique_ptr needs the full type to
// delete it.
AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::open(std::span<const uint8_t> data, const char* what,
                                                 DecoderChoice choice) {
    std::unique_ptr<PcmSource> source = openSource(data, what, choice);
    if (!source) return nullptr;
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(source)));
}

uint32_t AudioDecoder::format() const {
    return pcmFormat(source->layout());
}
uint32_t AudioDecoder::sampleRate() const {
    return source->layout().rate;
}
int AudioDecoder::channels() const {
    return source->layout().channels;
}
int AudioDecoder::bytesPerFrame() const {
    return source->layout().bytesPerFrame();
}

size_t AudioDecoder::read(std::vector<uint8_t>& out, size_t maxBytes) {
    const auto frameBytes = static_cast<size_t>(bytesPerFrame());
    // With 4-byte frames a limit of 10 asks for 8 bytes, and a limit of 3 asks for 4, more than
    // the caller named. Without that minimum of one frame, a small limit would answer 0 and look
    // like the end.
    return source->read(out, std::max(maxBytes / frameBytes, size_t{1}) * frameBytes);
}

bool AudioDecoder::rewind() {
    return source->rewind();
}

std::optional<DecodedAudio> decodeAudioData(std::span<const uint8_t> data, const char* what,
                                            DecoderChoice choice) {
    const std::unique_ptr<PcmSource> source = openSource(data, what, choice);
    if (!source) return std::nullopt;
    DecodedAudio decoded;
    decoded.format = pcmFormat(source->layout());
    decoded.sampleRate = source->layout().rate;
    auto tooLarge = [&] {
        LOG_ERROR("%s: the sound decodes to more than %llu bytes", what,
                  static_cast<unsigned long long>(MAX_DECODED_BYTES));
        return std::nullopt;
    };
    // A size known in advance is refused before any copy, or taken in one allocation.
    if (const std::optional<uint64_t> left = source->bytesLeft()) {
        if (*left > MAX_DECODED_BYTES) return tooLarge();
        decoded.pcm.reserve(static_cast<size_t>(*left));
    }
    // 262144 divides evenly by frames of 1, 2 and 4 bytes. That matters because the loop calls the
    // source directly, without the rounding of AudioDecoder::read.
    constexpr size_t STEP = 256 * 1024;  // whole frames of every layout
    while (source->read(decoded.pcm, STEP) > 0) {
        // Catches sources that could not tell their size beforehand. The check follows the append,
        // so pcm can pass the limit briefly; exactly the limit is accepted.
        if (decoded.pcm.size() > MAX_DECODED_BYTES) return tooLarge();
    }
    // A read of 0 ends the loop on an error as well as at the end, so data that fails midway keeps
    // what was decoded before.
    if (decoded.pcm.empty()) {
        LOG_ERROR("%s: the sound data holds no sample", what);
        return std::nullopt;
    }
    decoded.pcm.shrink_to_fit();
    return decoded;
}
