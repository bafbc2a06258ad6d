#pragma once
// The JPEG decoder of stored image data (through TurboJPEG), and the decoding of picture files
// a game names (PNG or JPEG); zlib streams inflate through compression::zlibInflateExact.

#include <cstdint>
#include <span>
#include <vector>

namespace imagecodec {

// Decodes a JPEG file to rows of bytes R, G, B, A (alpha 255), pitch width × 4, when its
// size is expectedWidth × expectedHeight. Logs "Error in Header", a size mismatch or
// "Error in Decompression" and answers false otherwise; `out` is then empty.
bool decodeJpeg(std::span<const uint8_t> jpeg, int expectedWidth, int expectedHeight,
                std::vector<uint8_t>& out);

// A picture file's pixels: straight-alpha RGBA rows from the top, pitch width × 4.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes the bytes of a PNG or JPEG file, told apart by their first bytes. Pictures wider or
// taller than 4096 pixels are refused rather than allocated. False, with one log line naming
// `what`, for anything else or a damaged picture.
bool decodePictureFile(std::span<const uint8_t> bytes, const char* what, Picture& out);

}  // namespace imagecodec
