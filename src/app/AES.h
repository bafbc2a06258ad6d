#pragma once
// Data services on byte buffers: Base64, and zlib and gzip compression. Each answers a new
// buffer or text; inflating answers nothing for a damaged, truncated or oversized stream.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace AES {

// Inflated output never grows beyond this unless the caller gives its own limit (for example
// the size a record declares).
constexpr size_t kDefaultInflateLimit = size_t{256} << 20;

// Standard alphabet with "=" padding and no line breaks.
std::string base64encode(std::span<const uint8_t> bytes);

std::optional<std::vector<uint8_t>> zlibInflate(std::span<const uint8_t> bytes,
                                                size_t maxOutput = kDefaultInflateLimit);
std::vector<uint8_t> zlibDeflate(std::span<const uint8_t> bytes);
// A gzip or zlib stream (the header tells which).
std::optional<std::vector<uint8_t>> gzipInflate(std::span<const uint8_t> bytes,
                                                size_t maxOutput = kDefaultInflateLimit);
std::vector<uint8_t> gzipDeflate(std::span<const uint8_t> bytes);

}  // namespace AES
