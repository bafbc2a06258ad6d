/*
 * Runs zlib in memory for the public functions, which differ mainly in the window bits they pass
 * down. Inflating goes through one bounded loop that reports why it stopped; one wrapper turns
 * that reason into a log line and an empty optional, the other into a result code with no logging.
 * Deflating has its own loop, which grows the output in fixed steps. Both loops take input through
 * the same helper, so buffers larger than zlib's counters work.
 */
#include "base/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "base/Log.h"

namespace compression {

namespace {

constexpr size_t kStep = 16384;
constexpr size_t kMaxChunk = std::numeric_limits<uInt>::max();

// Feeds the stream's input in pieces that fit zlib's 32-bit counters.
void feed(z_stream& zs, std::span<const uint8_t> bytes, size_t& consumed) {
    // Refills only once zlib has used up the last piece, since zlib moves next_in itself and an
    // earlier refill would drop unread bytes. `consumed` counts bytes handed over, not bytes
    // decoded.
    if (zs.avail_in == 0 && consumed < bytes.size()) {
        const size_t n = std::min(kMaxChunk, bytes.size() - consumed);
        zs.next_in = const_cast<Bytef*>(bytes.data() + consumed);
        zs.avail_in = static_cast<uInt>(n);
        consumed += n;
    }
}

// How an inflate into a bounded buffer stopped.
enum class Stop { Ended, Damaged, InputEnded, Full, NotStarted };

// Inflates the whole input into out, which starts at one and a half times the input and doubles
// when full, never past limit bytes; out is left holding the bytes produced. Empty input is an
// empty stream.
Stop inflateInto(std::span<const uint8_t> bytes, int windowBits, size_t limit,
                 std::vector<uint8_t>& out) {
    // Cleared before the early return, so an empty input does not leave the caller's old bytes
    // behind.
    out.clear();
    if (bytes.empty()) return Stop::Ended;
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK) return Stop::NotStarted;
    // 100 input bytes start with room for 151, then 302, 604 and so on up to limit.
    out.resize(std::min(limit, bytes.size() + bytes.size() / 2 + 1));
    size_t consumed = 0;
    size_t produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == out.size()) {
            if (out.size() >= limit) break;
            out.resize(std::min(limit, std::max<size_t>(out.size() * 2, 1)));
        }
        feed(zs, bytes, consumed);
        const size_t room = std::min(kMaxChunk, out.size() - produced);
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(room);
        status = inflate(&zs, Z_NO_FLUSH);
        produced += room - zs.avail_out;
        // With output room left and no input to hand over, no progress is possible: the stream is
        // cut short. Keeping Z_BUF_ERROR here lets the switch below tell this from a full buffer.
        if (status == Z_BUF_ERROR && zs.avail_out != 0 && consumed == bytes.size() &&
            zs.avail_in == 0)
            break;
        if (status == Z_BUF_ERROR) status = Z_OK;  // out of room: grow and go on
    }
    inflateEnd(&zs);
    out.resize(produced);
    // Z_OK survives the loop only through the break at the limit. Z_NEED_DICT, a stream wanting a
    // preset dictionary, falls to the default and counts as damaged.
    switch (status) {
        case Z_STREAM_END:
            return Stop::Ended;
        case Z_OK:
            return Stop::Full;
        case Z_BUF_ERROR:
            return Stop::InputEnded;
        default:
            return Stop::Damaged;
    }
}

std::optional<std::vector<uint8_t>> inflateStream(std::span<const uint8_t> bytes, int windowBits,
                                                  size_t limit) {
    std::vector<uint8_t> out;
    const Stop stop = inflateInto(bytes, windowBits, limit, out);
    if (stop == Stop::Ended) return out;
    if (stop == Stop::NotStarted)
        LOG_ERROR("Inflate: cannot start the decompressor");
    else if (stop == Stop::Full)
        LOG_ERROR("Inflate: the data inflates beyond %zu bytes", limit);
    else
        LOG_ERROR("Inflate: damaged or truncated stream (%zu bytes)", bytes.size());
    return std::nullopt;
}

std::vector<uint8_t> deflateStream(std::span<const uint8_t> bytes, int windowBits) {
    // Empty input gives empty output without any header, which inflateInto accepts back as an
    // empty stream.
    if (bytes.empty()) return {};
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    std::vector<uint8_t> out;
    size_t consumed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        feed(zs, bytes, consumed);
        const size_t produced = out.size();
        out.resize(produced + kStep);
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(kStep);
        // Z_FINISH starts once the last piece is handed over and must then be repeated until
        // Z_STREAM_END. `consumed` never goes back, so it is.
        status = deflate(&zs, consumed == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
        // Trims the step to what was written, so the next round appends directly after it.
        out.resize(produced + kStep - zs.avail_out);
        if (status == Z_STREAM_ERROR) break;
    }
    deflateEnd(&zs);
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> zlibInflate(std::span<const uint8_t> bytes, size_t maxOutput) {
    return inflateStream(bytes, MAX_WBITS, maxOutput);
}

std::vector<uint8_t> zlibDeflate(std::span<const uint8_t> bytes) {
    return deflateStream(bytes, MAX_WBITS);
}

std::optional<std::vector<uint8_t>> gzipInflate(std::span<const uint8_t> bytes, size_t maxOutput) {
    return inflateStream(bytes, MAX_WBITS + 32, maxOutput);  // + 32: detect gzip or zlib
}

std::vector<uint8_t> gzipDeflate(std::span<const uint8_t> bytes) {
    // + 16 makes zlib write a gzip header and trailer instead of its own.
    return deflateStream(bytes, MAX_WBITS + 16);
}

InflateResult zlibInflateExact(std::span<const uint8_t> stream, uint64_t expected,
                               std::vector<uint8_t>& out) {
    // One byte more than expected tells a long stream from an exact one.
    const size_t limit = expected < std::numeric_limits<size_t>::max()
                             ? static_cast<size_t>(expected) + 1
                             : std::numeric_limits<size_t>::max();
    const Stop stop = inflateInto(stream, MAX_WBITS, limit, out);
    // For expected 10 the limit is 11: 11 bytes are TooLong, 7 are TooShort whether or not the
    // stream ended, and 10 are Ok only with a proper end. Damage is tested first because out may
    // already hold some bytes by then.
    InflateResult result = InflateResult::Ok;
    if (stop == Stop::Damaged || stop == Stop::NotStarted)
        result = InflateResult::Damaged;
    else if (out.size() > expected)
        result = InflateResult::TooLong;
    else if (stop != Stop::Ended)
        // Exactly enough output but an unfinished stream still counts as damaged.
        result = out.size() == expected ? InflateResult::Damaged : InflateResult::TooShort;
    else if (out.size() < expected)
        result = InflateResult::TooShort;
    if (result != InflateResult::Ok) out.clear();
    return result;
}

}  // namespace compression
