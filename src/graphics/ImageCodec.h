#pragma once
// The two decoders of stored image data: zlib streams and JPEG files (through TurboJPEG).

#include <cstdint>
#include <span>
#include <vector>

namespace imagecodec {

enum class InflateResult { Ok, Damaged, TooShort, TooLong };

// Inflates a zlib stream that must give exactly `expected` bytes. Output never grows past
// expected + 1 bytes, whatever the stream holds. An empty input inflates to nothing.
InflateResult inflateExact(std::span<const uint8_t> stream, uint64_t expected,
                           std::vector<uint8_t>& out);

// Decodes a JPEG file to rows of bytes R, G, B, A (alpha 255), pitch width × 4, when its
// size is expectedWidth × expectedHeight. Logs "Error in Header", a size mismatch or
// "Error in Decompression" and answers false otherwise; `out` is then empty.
bool decodeJpeg(std::span<const uint8_t> jpeg, int expectedWidth, int expectedHeight,
                std::vector<uint8_t>& out);

}  // namespace imagecodec
