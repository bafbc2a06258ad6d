#pragma once
// The JPEG decoder of stored image data (through TurboJPEG); zlib streams inflate through
// compression::zlibInflateExact.

#include <cstdint>
#include <span>
#include <vector>

namespace imagecodec {

// Decodes a JPEG file to rows of bytes R, G, B, A (alpha 255), pitch width × 4, when its
// size is expectedWidth × expectedHeight. Logs "Error in Header", a size mismatch or
// "Error in Decompression" and answers false otherwise; `out` is then empty.
bool decodeJpeg(std::span<const uint8_t> jpeg, int expectedWidth, int expectedHeight,
                std::vector<uint8_t>& out);

}  // namespace imagecodec
