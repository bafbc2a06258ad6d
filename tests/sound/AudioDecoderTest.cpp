/*
 * Encodes generated tones in memory, decodes them again and compares the result with what went in.
 * Most tests go through decodeAudioData, which answers a whole file at once or nothing. The last
 * one drives an AudioDecoder piece by piece, up to its end and again after a rewind. Lossless
 * formats are compared sample for sample, compressed ones only by format, rate and length, and
 * unusable input must be refused with an error logged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "AudioEncoder.h"
#include "base/Log.h"
#include "platform/AudioDecoder.h"

namespace {

// Copies the bytes in the machine's own byte order; an odd last byte is dropped, so 5 bytes give 2
// samples.
std::vector<int16_t> asSamples(const std::vector<uint8_t>& pcm) {
    std::vector<int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    return samples;
}

// The fixture encoded, then decoded: it must decode, at the rate it was made with.
std::optional<DecodedAudio> roundTrip(const AudioFixture& f, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> file = encodeAudio(f, samples);
    // The checks here are EXPECT because ASSERT cannot be used in a function that returns a value.
    // A failed decode therefore still comes back empty, and callers assert on it before they
    // dereference it.
    EXPECT_FALSE(file.empty());
    std::optional<DecodedAudio> decoded = decodeAudioData(file, "fixture");
    EXPECT_TRUE(decoded);
    EXPECT_EQ(decoded ? decoded->sampleRate : 0, static_cast<uint32_t>(f.rate));
    return decoded;
}

// Lossless files of every sample layout give the very 16-bit samples they were made from.
TEST(AudioDecoder, LinearPcmOfAnyLayoutGivesTheSame16BitSamples) {
    // An exact comparison is fair because 24-bit integers and 32-bit floats hold every 16-bit
    // value without loss. The rate and channel count must match those in the fixtures below.
    const std::vector<int16_t> samples = sineSamples(440, 0.1, 22050, 1);
    const AudioFixture fixtures[] = {
        {"wav", "pcm_s16le", 1, 22050}, {"aiff", "pcm_s16be", 1, 22050},
        {"wav", "pcm_s24le", 1, 22050}, {"wav", "pcm_f32le", 1, 22050},
        {"caf", "pcm_s16le", 1, 22050},
    };
    for (const AudioFixture& f : fixtures) {
        SCOPED_TRACE(std::string(f.container) + " " + f.codec);
        std::optional<DecodedAudio> decoded = roundTrip(f, samples);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->format, pcmformat::MONO16);
        EXPECT_EQ(asSamples(decoded->pcm), samples);
    }
}

TEST(AudioDecoder, Unsigned8BitKeepsItsBytes) {
    const std::vector<int16_t> samples = sineSamples(300, 0.05, 11025, 1);
    std::vector<uint8_t> file = encodeAudio({"wav", "pcm_u8", 1, 11025}, samples);
    std::optional<DecodedAudio> decoded = decodeAudioData(file, "fixture");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->format, pcmformat::MONO8);
    ASSERT_EQ(decoded->pcm.size(), samples.size());
    // The file's data chunk holds the same bytes.
    const std::string tag = "data";
    // Skips the 4-byte tag and the 4-byte chunk size after it, to land on the first sample.
    const auto at = std::search(file.begin(), file.end(), tag.begin(), tag.end()) + 8;
    ASSERT_LE(at + static_cast<long>(samples.size()), file.end());
    EXPECT_EQ(decoded->pcm, std::vector<uint8_t>(at, at + static_cast<long>(samples.size())));
}

// Compressed stereo files give 16-bit stereo at their rate, as long as the tone within a
// codec frame or two (encoders pad the last frame and some add a delay at the start).
TEST(AudioDecoder, CompressedStereoGives16BitStereo) {
    const int rate = 44100;
    const std::vector<int16_t> samples = sineSamples(440, 0.5, rate, 2);
    const AudioFixture fixtures[] = {
        {"caf", "adpcm_ima_qt", 2, rate},
        {"mp3", "libmp3lame", 2, rate},
        {"adts", "aac", 2, rate},
        {"ipod", "aac", 2, rate},
    };
    for (const AudioFixture& f : fixtures) {
        SCOPED_TRACE(std::string(f.container) + " " + f.codec);
        std::optional<DecodedAudio> decoded = roundTrip(f, samples);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->format, pcmformat::STEREO16);
        // A stereo frame is two 16-bit samples, 4 bytes.
        const auto frames = static_cast<long>(decoded->pcm.size() / 4);
        // The tolerance is two MP3 frames of 1152 plus one AAC frame of 1024: 3328 frames, about
        // 75 ms at this rate.
        EXPECT_NEAR(frames, static_cast<long>(samples.size() / 2), 2 * 1152 + 1024);
    }
}

TEST(AudioDecoder, RefusesWhatCannotPlayWithOneLogLine) {
    const std::vector<int16_t> six = sineSamples(440, 0.05, 8000, 6);
    std::vector<uint8_t> wav =
        encodeAudio({"wav", "pcm_s16le", 1, 8000}, sineSamples(440, 0.05, 8000, 1));
    std::vector<uint8_t> random(4000);
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 rng(17);
    for (uint8_t& b : random) b = static_cast<uint8_t>(rng());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"six channels", encodeAudio({"wav", "pcm_s16le", 6, 8000}, six)},
        {"header cut short", std::vector<uint8_t>(wav.begin(), wav.begin() + 30)},
        {"header without samples", std::vector<uint8_t>(wav.begin(), wav.begin() + 44)},
        {"random bytes", random},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter runs on across cases, so each case compares it with its own starting value.
        const unsigned long before = plog::errorCount();
        EXPECT_FALSE(decodeAudioData(c.bytes, "fixture"));
        EXPECT_EQ(plog::errorCount(), before + 1);
    }
}

// The streaming side: pieces in whole frames, then the same samples again after a rewind.
TEST(AudioDecoder, ReadsInPiecesAndRewinds) {
    const std::vector<int16_t> samples = sineSamples(440, 0.2, 8000, 2);
    std::vector<uint8_t> file = encodeAudio({"wav", "pcm_s16le", 2, 8000}, samples);
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(file, "fixture");
    ASSERT_TRUE(decoder);
    std::vector<uint8_t> first, piece;
    // The limit of 1001 is no multiple of the 4-byte stereo frame, so filling it completely would
    // split a frame.
    while (decoder->read(piece, 1001) > 0) {
        EXPECT_EQ(piece.size() % 4, 0u);
        first.insert(first.end(), piece.begin(), piece.end());
        piece.clear();
    }
    EXPECT_EQ(asSamples(first), samples);
    ASSERT_TRUE(decoder->rewind());
    std::vector<uint8_t> again;
    // The buffer is not cleared between reads here, unlike above; after the last one it must hold
    // the whole recording.
    while (decoder->read(again, 1 << 20) > 0) {
    }
    EXPECT_EQ(again, first);
}

}  // namespace
