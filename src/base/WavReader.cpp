#include "base/WavReader.h"

#include <algorithm>
#include <array>

#include "base/CFile.h"
#include "base/FourCharTag.h"
#include "base/SubReader.h"

namespace {

constexpr uint64_t RIFF_HEADER_SIZE = 12;  // "RIFF", the size of the rest, "WAVE"
constexpr uint64_t CHUNK_HEADER_SIZE = 8;  // id, size of the body
constexpr uint32_t SIZE_UNKNOWN = 0xFFFFFFFF;
constexpr uint16_t TAG_PCM = 1;
constexpr uint16_t TAG_EXTENSIBLE = 0xFFFE;
constexpr uint32_t PLAIN_FORMAT_SIZE = 16;
constexpr uint32_t EXTENSIBLE_FORMAT_SIZE = 40;
constexpr uint16_t EXTENSIBLE_EXTRA_SIZE = 22;
// The sub-format GUID of PCM after its first two bytes (the format tag).
constexpr std::array<uint8_t, 14> PCM_GUID_TAIL = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The bytes from the start of the samples in which the general decoder looks for IEC 61937
// bursts (compressed audio carried as 16-bit PCM), which it would decode instead.
constexpr uint64_t BURST_PROBE_SIZE = 65536;
constexpr std::array<uint8_t, 4> BURST_SYNC = {0x72, 0xF8, 0x1F, 0x4E};
constexpr std::array<uint8_t, 4> DATA_ID = {'d', 'a', 't', 'a'};

struct ChunkHeader {
    uint32_t id = 0;
    uint32_t size = 0;
    uint64_t body = 0;  // offset of the body's first byte
};

// The chunk header at `at`; nothing when it leaves the file or the bytes at hand.
std::optional<ChunkHeader> chunkAt(const CFile& in, uint64_t at, uint64_t fileSize) {
    if (!rangeFits(at, CHUNK_HEADER_SIZE, fileSize)) return std::nullopt;
    CFile header = subReader(in, at, CHUNK_HEADER_SIZE);
    ChunkHeader chunk{header.readAUInt(), header.readAUInt(), at + CHUNK_HEADER_SIZE};
    if (header.hasError()) return std::nullopt;
    return chunk;
}

// True for the last chunk the general decoder walks to: one that reaches the end of the file.
bool reachesEnd(const ChunkHeader& chunk, uint64_t fileSize) {
    return chunk.size >= fileSize - chunk.body;
}

// The next chunk starts after the body and its pad byte.
uint64_t nextChunk(const ChunkHeader& chunk) {
    return chunk.body + chunk.size + (chunk.size & 1);
}

// Chunks that make the general decoder read the file in its own way, wherever they are: another
// codec, a video stream, or metadata whose reading can refuse the whole file.
bool readDifferently(const ChunkHeader& chunk) {
    switch (chunk.id) {
        case fourCharTag("XMA2"):
        case fourCharTag("SMV0"):
        case fourCharTag("bext"):
        case fourCharTag("cue "):
        case fourCharTag("ID3 "):
        case fourCharTag("id3 "):
            return true;
        case fourCharTag("LIST"):
        case fourCharTag("list"):
            return chunk.size < 4;  // too short for its list type: the file is refused
        default:
            return false;
    }
}

uint32_t defaultChannelMask(uint16_t channels) {
    return channels == 1 ? 0x4 : 0x3;  // front centre; front left and right
}

// The format of a plain "fmt " chunk; nothing for any other.
std::optional<WavSamples> readFormat(CFile body, uint32_t size) {
    if (size < PLAIN_FORMAT_SIZE) return std::nullopt;
    const uint16_t tag = static_cast<uint16_t>(body.readAShort());
    WavSamples format;
    format.channels = static_cast<uint16_t>(body.readAShort());
    format.sampleRate = body.readAUInt();
    body.skipBytes(4);  // bytes per second
    const auto blockAlign = static_cast<uint16_t>(body.readAShort());
    format.bitsPerSample = static_cast<uint16_t>(body.readAShort());
    if (tag == TAG_EXTENSIBLE) {
        if (size < EXTENSIBLE_FORMAT_SIZE ||
            static_cast<uint16_t>(body.readAShort()) < EXTENSIBLE_EXTRA_SIZE)
            return std::nullopt;
        // Other valid bits turn the samples into another width; another mask remixes them.
        const auto validBits = static_cast<uint16_t>(body.readAShort());
        const uint32_t mask = body.readAUInt();
        const auto subFormat = static_cast<uint16_t>(body.readAShort());
        std::array<uint8_t, PCM_GUID_TAIL.size()> guidTail{};
        body.readACharBuffer(guidTail.data(), guidTail.size());
        if ((validBits != 0 && validBits != format.bitsPerSample) ||
            (mask != 0 && mask != defaultChannelMask(format.channels)) || subFormat != TAG_PCM ||
            guidTail != PCM_GUID_TAIL)
            return std::nullopt;
    } else if (tag != TAG_PCM) {
        return std::nullopt;
    }
    const bool plain = (format.channels == 1 || format.channels == 2) &&
                       (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
                       format.sampleRate > 0 && format.sampleRate <= INT32_MAX &&
                       blockAlign == format.channels * format.bitsPerSample / 8;
    if (!plain || body.hasError()) return std::nullopt;
    return format;
}

struct Layout {
    WavSamples format;  // without the samples
    ChunkHeader data;
};

// Walks the chunks up to the data chunk's header: a plain format must come first, and no chunk
// on the way may be one that the general decoder reads differently.
std::optional<Layout> readLayout(const CFile& in, uint64_t fileSize) {
    CFile riff = subReader(in, 0, RIFF_HEADER_SIZE);
    const uint32_t riffId = riff.readAUInt();
    riff.skipBytes(4);  // the size of the rest, which the general decoder ignores too
    if (riff.readAUInt() != fourCharTag("WAVE") || riffId != fourCharTag("RIFF") || riff.hasError())
        return std::nullopt;
    std::optional<WavSamples> format;
    for (uint64_t at = RIFF_HEADER_SIZE;;) {
        const std::optional<ChunkHeader> chunk = chunkAt(in, at, fileSize);
        if (!chunk || readDifferently(*chunk)) return std::nullopt;
        if (chunk->id == fourCharTag("data")) {
            // A size of 0 or "unknown" means "to the end of the file" to the general decoder.
            if (!format || chunk->size == 0 || chunk->size == SIZE_UNKNOWN) return std::nullopt;
            return Layout{*format, *chunk};
        }
        if (chunk->id == fourCharTag("fmt ") && !format) {  // a later one is ignored
            format = readFormat(subReader(in, chunk->body, chunk->size), chunk->size);
            if (!format) return std::nullopt;
        }
        if (reachesEnd(*chunk, fileSize)) return std::nullopt;  // no data chunk
        at = nextChunk(*chunk);
    }
}

bool contains(std::span<const uint8_t> bytes, std::span<const uint8_t> pattern) {
    return std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) != bytes.end();
}

// Whether what follows the samples leaves them as they are. The general decoder reads every
// chunk after them too (a later data chunk replaces the first one), and when the samples end it
// looks for another data chunk from there, at whatever alignment: so no "data" may follow.
bool tailLeavesSamples(const CFile& in, const ChunkHeader& data) {
    const uint64_t fileSize = in.length();
    if (reachesEnd(data, fileSize)) return true;
    const uint64_t end = data.body + data.size;
    if (contains(in.bytes().subspan(end), DATA_ID)) return false;
    for (uint64_t at = nextChunk(data);;) {
        const std::optional<ChunkHeader> chunk = chunkAt(in, at, fileSize);
        if (!chunk) return true;
        if (readDifferently(*chunk)) return false;
        if (reachesEnd(*chunk, fileSize)) return true;
        at = nextChunk(*chunk);
    }
}

}  // namespace

std::optional<WavSamples> readPlainWav(std::span<const uint8_t> file) {
    const CFile in = CFile::initWithNSDataNoRelease(file);
    const std::optional<Layout> layout = readLayout(in, file.size());
    if (!layout || !tailLeavesSamples(in, layout->data)) return std::nullopt;
    const uint64_t start = layout->data.body;
    const uint64_t probeEnd = std::min<uint64_t>(file.size() - start, BURST_PROBE_SIZE) + start;
    if (contains(file.first(probeEnd), BURST_SYNC)) return std::nullopt;
    // A data chunk that claims more than the file holds ends with the file; a last partial
    // frame is dropped.
    WavSamples samples = layout->format;
    const uint64_t frameBytes = samples.channels * samples.bitsPerSample / 8u;
    const uint64_t held = std::min<uint64_t>(layout->data.size, file.size() - start);
    samples.bytes = file.subspan(start, held / frameBytes * frameBytes);
    return samples;
}

bool startsPlainWav(std::span<const uint8_t> head, uint64_t fileSize) {
    return readLayout(CFile::initWithNSDataNoRelease(head), fileSize).has_value();
}
