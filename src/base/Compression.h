#pragma once
// zlib and gzip compression of byte buffers. Each answers a new buffer; inflating answers
// nothing (or, for an exact size, why) for a damaged, truncated or oversized stream. Every
// inflate of the player goes here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace compression {

// Inflated output never grows beyond this unless the caller gives its own limit (for example
// the size a record declares).
constexpr size_t kDefaultInflateLimit = size_t{256} << 20;

std::optional<std::vector<uint8_t>> zlibInflate(std::span<const uint8_t> bytes,
                                                size_t maxOutput = kDefaultInflateLimit);
std::vector<uint8_t> zlibDeflate(std::span<const uint8_t> bytes);
// A gzip or zlib stream (the header tells which).
std::optional<std::vector<uint8_t>> gzipInflate(std::span<const uint8_t> bytes,
                                                size_t maxOutput = kDefaultInflateLimit);
std::vector<uint8_t> gzipDeflate(std::span<const uint8_t> bytes);

enum class InflateResult { Ok, Damaged, TooShort, TooLong };

// Inflates a zlib stream that must give exactly `expected` bytes into `out`, which is empty
// unless the answer is Ok. Output never grows past expected + 1 bytes, whatever the stream holds;
// a stream that gives exactly `expected` bytes but does not end is Damaged. An empty stream
// inflates to nothing. Logs nothing: the caller names what it inflated.
InflateResult zlibInflateExact(std::span<const uint8_t> stream, uint64_t expected,
                               std::vector<uint8_t>& out);

}  // namespace compression
