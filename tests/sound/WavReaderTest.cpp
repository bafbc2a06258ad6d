/*
 * Compares the reader for plain PCM WAV files with the general decoder on one shared table of
 * files. wavCases() builds each file in memory and says whether our reader is to take it. The
 * tests go over that table three times: decoding whole files, streaming them with a rewind, and
 * judging them by their first bytes. The small helpers each bend one part of a well-formed file,
 * such as a field, a declared size or a chunk's length, so that a case can differ in a single
 * respect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "WavWriter.h"
#include "base/WavReader.h"
#include "platform/AudioDecoder.h"

namespace {

// std::mt19937 gives the same numbers for the same seed on each platform, so the data does not
// change between runs. Random bytes make a shifted or lost byte show, which silence would hide.
std::vector<uint8_t> randomBytes(size_t n, uint32_t seed = 5) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

// More than one packet of the general decoder (4096 bytes), so that a packet boundary that
// splits a frame shows.
const std::vector<uint8_t> samples = randomBytes(20000);

WavFormat format(uint16_t channels, uint16_t bits, uint32_t rate = 22050) {
    WavFormat f;
    f.channels = channels;
    f.bits = bits;
    f.rate = rate;
    return f;
}
// The tag 0xFFFE marks the extensible format, whose fmt chunk adds valid bits, a speaker mask and
// a sub-format GUID to the plain fields. A mask of 0 names no speakers.
WavFormat extensible(uint16_t channels, uint16_t bits, uint32_t mask) {
    WavFormat f = format(channels, bits);
    f.tag = 0xFFFE;
    f.channelMask = mask;
    return f;
}
// f is a copy, so formats shared between cases stay as they are. A lambda passed as change must
// have no captures to convert to a function pointer.
WavFormat with(WavFormat f, void (*change)(WavFormat&)) {
    change(f);
    return f;
}
// The body keeps its bytes and just the size written for it differs, as when 20000 bytes claim to
// be 50000.
WavChunk declared(WavChunk chunk, int64_t size) {
    chunk.declaredSize = size;
    return chunk;
}
// A smaller size cuts the chunk and a larger one pads it with fill. 14 bytes end just before the
// bits per sample, while 18 add an extra size of 0.
WavChunk fmtBody(const WavFormat& f, size_t size, uint8_t fill = 0) {
    WavChunk chunk = fmtChunk(f);
    chunk.body.resize(size, fill);
    return chunk;
}
std::vector<uint8_t> plus(std::vector<uint8_t> bytes, std::vector<uint8_t> tail) {
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}
// Samples carrying an IEC 61937 burst preamble every 6144 bytes.
std::vector<uint8_t> withBursts() {
    std::vector<uint8_t> bytes = samples;
    const uint8_t preamble[] = {0x72, 0xF8, 0x1F, 0x4E, 0x01, 0x00, 0x00, 0x30};
    // The preambles land at 100, 6244, 12388 and 18532. The next would be at 24676, past the 20000
    // bytes, and the condition ends the loop before it.
    for (size_t at = 100; at + sizeof preamble <= bytes.size(); at += 6144)
        std::memcpy(bytes.data() + at, preamble, sizeof preamble);
    return bytes;
}

struct WavCase {
    const char* what;
    std::vector<uint8_t> file;
    bool ours;  // our reader takes it; otherwise the general decoder does
};

std::vector<WavCase> wavCases() {
    const WavFormat mono16 = format(1, 16), stereo16 = format(2, 16);
    const WavFormat mono8 = format(1, 8), stereo8 = format(2, 8);
    // An odd size needs a pad byte in a RIFF file. As 16-bit mono, 9999 bytes are 4999 samples and
    // one byte over; as 16-bit stereo, 2499 frames and three bytes over.
    const std::vector<uint8_t> odd = randomBytes(9999, 7);
    const std::vector<uint8_t> other = randomBytes(100, 9);
    const WavChunk info = {"LIST",
                           {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 3, 0, 0, 0, 'a', 'b', 0}};
    // When the data declares 5000 bytes, the next chunk is looked for at byte 5000. Zeros there
    // read as empty chunks without a known name, where random bytes would give random sizes.
    std::vector<uint8_t> zeroTail = samples;
    std::fill(zeroTail.begin() + 5000, zeroTail.end(), 0);
    // Some limits are tried from both sides: 0x7FFFFFFF Hz is ours and 0x80000000 is not, and mono
    // on the front centre (mask 0x4) is ours but on the front left (0x1) is not. Chunks after the
    // samples count too, as a second data chunk or a cue chunk sends the file to the general
    // decoder.
    return {
        // Taken by our reader.
        {"16-bit mono", plainWav(mono16, samples), true},
        {"16-bit stereo", plainWav(stereo16, samples), true},
        {"8-bit mono", plainWav(mono8, samples), true},
        {"8-bit stereo", plainWav(stereo8, samples), true},
        {"16-bit at 8000 Hz", plainWav(format(1, 16, 8000), samples), true},
        {"16-bit at 1 Hz", plainWav(format(1, 16, 1), samples), true},
        {"16-bit at the highest rate", plainWav(format(2, 16, 0x7FFFFFFF), samples), true},
        {"8-bit, odd data with its pad byte", plainWav(mono8, odd), true},
        {"16-bit, odd data: the last byte is no sample", plainWav(mono16, odd), true},
        {"16-bit stereo, half a frame at the end",
         plainWav(stereo16, std::vector<uint8_t>(samples.begin(), samples.end() - 2)), true},
        {"data claims more than the file holds",
         writeWav({fmtChunk(mono16), declared(dataChunk(samples), 50000)}), true},
        {"data claims more, odd tail",
         writeWav({fmtChunk(stereo16), declared(dataChunk(odd), 50000)}), true},
        {"data claims less than it holds",
         writeWav({fmtChunk(mono16), declared(dataChunk(zeroTail), 5000)}), true},
        {"odd LIST chunk before data", writeWav({fmtChunk(mono16), info, dataChunk(samples)}),
         true},
        {"odd chunk before fmt", writeWav({{"junk", {1, 2, 3}}, fmtChunk(mono8), dataChunk(odd)}),
         true},
        {"fact chunk",
         writeWav({fmtChunk(mono16), {"fact", {0x10, 0x27, 0, 0}}, dataChunk(samples)}), true},
        {"chunks after data",
         writeWav({fmtChunk(stereo8), dataChunk(odd), info, {"smpl", {1, 2, 3, 4, 5}}}), true},
        {"a second fmt after data",
         writeWav({fmtChunk(mono16), dataChunk(samples), fmtChunk(stereo8)}), true},
        {"two fmt chunks: the first counts",
         writeWav({fmtChunk(mono16), fmtChunk(stereo8), dataChunk(samples)}), true},
        {"a tail shorter than a chunk header", plus(plainWav(mono16, samples), {1, 2, 3}), true},
        {"18-byte fmt", writeWav({fmtBody(mono16, 18), dataChunk(samples)}), true},
        {"40-byte fmt with extra bytes", writeWav({fmtBody(stereo16, 40, 5), dataChunk(samples)}),
         true},
        {"extensible 16-bit mono", plainWav(extensible(1, 16, 0x4), samples), true},
        {"extensible 16-bit stereo", plainWav(extensible(2, 16, 0x3), samples), true},
        {"extensible 8-bit stereo, no mask", plainWav(extensible(2, 8, 0), samples), true},
        {"extensible, valid bits 0",
         plainWav(with(extensible(1, 16, 0), [](WavFormat& f) { f.validBits = 0; }), samples),
         true},
        {"data smaller than a frame", plainWav(mono16, {7}), true},
        // Left to the general decoder, which reads each in its own way or refuses it.
        {"a second data chunk (it plays only that one)",
         writeWav({fmtChunk(mono16), dataChunk(samples), dataChunk(other)}), false},
        {"data of size 0 (to the end of the file)",
         writeWav({fmtChunk(mono16), declared(dataChunk(samples), 0)}), false},
        {"data of unknown size",
         writeWav({fmtChunk(mono16), declared(dataChunk(samples), 0xFFFFFFFF)}), false},
        {"data before fmt", writeWav({dataChunk(samples), fmtChunk(mono16)}), false},
        {"no fmt", writeWav({dataChunk(samples)}), false},
        {"no data", writeWav({fmtChunk(mono16)}), false},
        {"no channels", plainWav(format(0, 16), samples), false},
        {"three channels", plainWav(format(3, 16), samples), false},
        {"rate 0", plainWav(format(1, 16, 0), samples), false},
        {"rate past 31 bits", plainWav(format(1, 16, 0x80000000), samples), false},
        {"block align 0", plainWav(with(mono16, [](WavFormat& f) { f.blockAlign = 0; }), samples),
         false},
        {"block align 3 for 16-bit mono",
         plainWav(with(mono16, [](WavFormat& f) { f.blockAlign = 3; }), samples), false},
        {"block align 8 for 16-bit stereo",
         plainWav(with(stereo16, [](WavFormat& f) { f.blockAlign = 8; }), samples), false},
        {"12 bits in 2 bytes", plainWav(with(mono16, [](WavFormat& f) { f.bits = 12; }), samples),
         false},
        {"24-bit", plainWav(format(1, 24), samples), false},
        {"float", plainWav(with(format(1, 32), [](WavFormat& f) { f.tag = 3; }), samples), false},
        {"extensible mono on the front left", plainWav(extensible(1, 16, 0x1), samples), false},
        {"extensible stereo on other speakers", plainWav(extensible(2, 16, 0x6), samples), false},
        {"extensible, 8 valid bits of 16",
         plainWav(with(extensible(1, 16, 0), [](WavFormat& f) { f.validBits = 8; }), samples),
         false},
        {"extensible float",
         plainWav(with(extensible(1, 32, 0), [](WavFormat& f) { f.subFormat = 3; }), samples),
         false},
        {"extensible with a short extra size",
         writeWav({[] {
                       WavChunk c = fmtChunk(extensible(1, 16, 0));
                       // Offset 16 holds the extra size, which is 22 for the extensible format: 2
                       // bytes of valid bits, 4 of mask and 16 of GUID. 21 is one too few.
                       c.body[16] = 21;
                       return c;
                   }(),
                   dataChunk(samples)}),
         false},
        {"extensible with another sub-format GUID",
         writeWav({[] {
                       WavChunk c = fmtChunk(extensible(1, 16, 0));
                       // The GUID starts at offset 24 with the sub-format code in its first two
                       // bytes. Offset 30 lies behind them, so the code stays intact and just the
                       // fixed part is wrong.
                       c.body[30] ^= 1;
                       return c;
                   }(),
                   dataChunk(samples)}),
         false},
        {"14-byte fmt", writeWav({fmtBody(mono16, 14), dataChunk(samples)}), false},
        {"fmt claims more than the file holds",
         writeWav({declared(fmtChunk(mono16), 100000), dataChunk(samples)}), false},
        {"LIST too short, before data",
         writeWav({fmtChunk(mono16), {"LIST", {1, 2}}, dataChunk(samples)}), false},
        {"LIST too short, after data",
         writeWav({fmtChunk(mono16), dataChunk(samples), {"LIST", {1, 2}}}), false},
        {"IEC 61937 bursts in the samples", plainWav(stereo16, withBursts()), false},
        {"the bytes \"data\" after the samples",
         writeWav({fmtChunk(mono8), dataChunk(odd), {"junk", {'d', 'a', 't', 'a', 4, 0, 0, 0}}}),
         false},
        {"bext chunk", writeWav({fmtChunk(mono16), {"bext", {1, 2, 3, 4}}, dataChunk(samples)}),
         false},
        {"cue chunk after data",
         writeWav({fmtChunk(mono16), dataChunk(samples), {"cue ", {0, 0, 0, 0}}}), false},
        {"big-endian RIFX",
         [&] {
             std::vector<uint8_t> file = plainWav(mono16, samples);
             file[3] = 'X';
             return file;
         }(),
         false},
    };
}

// Every decodable case, whole: our reader must give what the general decoder gives (or both
// refuse), and take exactly the cases marked ours.
TEST(WavReader, GivesWhatTheGeneralDecoderGives) {
    for (const WavCase& c : wavCases()) {
        SCOPED_TRACE(c.what);
        // This asks the reader itself, because the comparison below would also pass if
        // decodeAudioData() gave a file marked ours to the general decoder.
        EXPECT_EQ(readPlainWav(c.file).has_value(), c.ours);
        const std::optional<DecodedAudio> chosen = decodeAudioData(c.file, c.what);
        const std::optional<DecodedAudio> general =
            decodeAudioData(c.file, c.what, DecoderChoice::GeneralOnly);
        // Two refusals count as agreement. The assertion also guards the use of both results
        // below.
        ASSERT_EQ(chosen.has_value(), general.has_value());
        if (!chosen) continue;
        EXPECT_EQ(chosen->format, general->format);
        EXPECT_EQ(chosen->sampleRate, general->sampleRate);
        // Comparing inside EXPECT_TRUE keeps a failure down to two sizes, where EXPECT_EQ would
        // print from the vectors themselves.
        EXPECT_TRUE(chosen->pcm == general->pcm)
            << chosen->pcm.size() << " bytes against " << general->pcm.size();
    }
}

// The streaming side of the cases ours: the same pieces, and the same again after a rewind.
TEST(WavReader, StreamsWhatTheGeneralDecoderStreams) {
    auto readAll = [](AudioDecoder& decoder) {
        std::vector<uint8_t> pcm;
        // 1001 is not a multiple of a 2-byte or 4-byte frame, so the requests do not line up with
        // frames. A result of 0 or less ends the loop.
        while (decoder.read(pcm, 1001) > 0) {
        }
        return pcm;
    };
    for (const WavCase& c : wavCases()) {
        // For the other cases both decoders would be the general one, and comparing them would
        // show nothing.
        if (!c.ours) continue;
        SCOPED_TRACE(c.what);
        std::unique_ptr<AudioDecoder> ours = AudioDecoder::open(c.file, c.what);
        std::unique_ptr<AudioDecoder> general =
            AudioDecoder::open(c.file, c.what, DecoderChoice::GeneralOnly);
        ASSERT_TRUE(ours && general);
        EXPECT_EQ(ours->format(), general->format());
        EXPECT_EQ(ours->bytesPerFrame(), general->bytesPerFrame());
        const std::vector<uint8_t> first = readAll(*ours);
        EXPECT_EQ(first, readAll(*general));
        ASSERT_TRUE(ours->rewind());
        EXPECT_EQ(readAll(*ours), first);
    }
}

// The start of a file tells what its whole says, as long as its chunks before the samples fit.
TEST(WavReader, HeadTellsWhetherTheFileIsPlain) {
    for (const WavCase& c : wavCases()) {
        SCOPED_TRACE(c.what);
        // The file with a single data byte is shorter than the head, and first() must not ask for
        // more than the span holds.
        const std::span<const uint8_t> head =
            std::span(c.file).first(std::min(c.file.size(), PLAIN_WAV_HEAD_BYTES));
        // This holds in one direction. A file with a second data chunk behind 20000 bytes of
        // samples can start like a plain one, so the cases not ours are just checked for the same
        // answer from the head as from the whole.
        if (c.ours) {
            EXPECT_TRUE(startsPlainWav(head, c.file.size()));
        }
        EXPECT_EQ(startsPlainWav(c.file, c.file.size()), startsPlainWav(head, c.file.size()));
    }
    // Chunks before the samples that do not fit in the head: the head cannot tell.
    const std::vector<uint8_t> file = writeWav(
        {fmtChunk(format(1, 16)), {"junk", std::vector<uint8_t>(600)}, dataChunk(samples)});
    EXPECT_TRUE(readPlainWav(file));
    // A false answer for the head can also mean undecided: the reader takes this file whole, but
    // its samples start behind more than 600 bytes of other chunks.
    EXPECT_FALSE(startsPlainWav(std::span(file).first(PLAIN_WAV_HEAD_BYTES), file.size()));
}

}  // namespace
