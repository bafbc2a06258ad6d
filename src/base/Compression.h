#pragma once
// zlib and gzip compression of byte buffers. Each answers a new buffer; inflating answers
// nothing for a damaged, truncated or oversized stream. Every inflate of the player goes here.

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

}  // namespace compression
