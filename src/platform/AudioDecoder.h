#pragma once
// Decoding of a complete audio file held in memory (WAV, AIFF, CAF, MP3, AAC and whatever else
// the demuxers recognise by content) into interleaved PCM that an audio buffer takes: unsigned
// 8-bit samples stay as stored, everything else becomes native signed 16-bit at the file's own
// rate. Mono and stereo only.
//
// Two backends, chosen by content: plain PCM WAV files are read by our own reader
// (base/WavReader.h), which needs no library; every other file goes to the general decoder
// (FFmpeg, loaded at run time), which gives the same PCM for the files our reader takes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Buffer formats of the audio output.
namespace pcmformat {
constexpr uint32_t MONO8 = 0x1100;
constexpr uint32_t MONO16 = 0x1101;
constexpr uint32_t STEREO8 = 0x1102;
constexpr uint32_t STEREO16 = 0x1103;
}  // namespace pcmformat

// The most decoded bytes one sound may take (about 25 minutes of 44.1 kHz stereo): a file
// that claims or yields more is refused rather than exhausting memory.
constexpr uint64_t MAX_DECODED_BYTES = uint64_t{256} << 20;

// Starts loading the general decoder's libraries on a thread of their own, so that they are
// ready by the first sound that needs them; without it, the first such decode loads them.
void startLoadingAudioDecoders();

// Which backends may take the data: the one its content asks for, or only the general decoder
// (for the checks that our reader gives what the general decoder gives).
enum class DecoderChoice { ByContent, GeneralOnly };

class PcmSource;

// A decoder over the bytes of one audio file, handing out PCM in pieces. The bytes are
// borrowed: whoever opens the decoder keeps them alive until it is gone.
class AudioDecoder {
  public:
    // Null (with one log line naming `what`) when the data is no audio file a decoder takes, or
    // has more than 2 channels.
    static std::unique_ptr<AudioDecoder> open(std::span<const uint8_t> data, const char* what,
                                              DecoderChoice choice = DecoderChoice::ByContent);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    uint32_t format() const;  // one of pcmformat
    uint32_t sampleRate() const;
    int channels() const;
    int bytesPerFrame() const;

    // Appends at most `maxBytes` (rounded down to whole frames, at least one frame) of PCM to
    // `out`. Answers the bytes appended: 0 at the end of the data or on an error.
    size_t read(std::vector<uint8_t>& out, size_t maxBytes);
    // Back to the first sample; false when the data cannot be read again.
    bool rewind();

  private:
    explicit AudioDecoder(std::unique_ptr<PcmSource> source);
    std::unique_ptr<PcmSource> source;
};

// A whole file decoded at once.
struct DecodedAudio {
    std::vector<uint8_t> pcm;
    uint32_t format = 0;  // one of pcmformat
    uint32_t sampleRate = 0;
};

// Nothing (with one log line naming `what`) when the data cannot be decoded, yields no sample,
// has more than 2 channels or decodes to more than MAX_DECODED_BYTES.
std::optional<DecodedAudio> decodeAudioData(std::span<const uint8_t> data, const char* what,
                                            DecoderChoice choice = DecoderChoice::ByContent);
