/*
 * Turns a PNG file into a Picture. The file is loaded whole, its chunks are walked from byte 8,
 * and the IDAT bodies are gathered until IEND, where they are inflated together and the row
 * filters undone. The dimensions come from IHDR, so unfilter() can only run once that chunk has
 * been met.
 */
#include "PngReader.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "base/Compression.h"

namespace {

// Each byte is widened to 32 bits unsigned before its shift, so a top byte of 0x80 or more does
// not run into a sign bit.
uint32_t bigEndian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Returns whichever neighbour lies nearest to a + b - c, ties going to a, then b. With a = 10, b =
// 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b wins.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes the per-row filters of 4-byte pixels into picture.rgba.
bool unfilter(const std::vector<uint8_t>& data, Picture& picture) {
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    // Every row is one filter byte plus its pixels, so 2 x 2 pixels need 2 * (8 + 1) = 18 bytes.
    // The exact match keeps the indexing below in range.
    if (data.size() != (stride + 1) * static_cast<size_t>(picture.height)) return false;
    picture.rgba.assign(stride * static_cast<size_t>(picture.height), 0);
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t filter = data[y * (stride + 1)];
        const uint8_t* in = &data[y * (stride + 1) + 1];
        uint8_t* row = &picture.rgba[y * stride];
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            // Neighbours come from rows already restored, not from the filtered input; four bytes
            // back is the same channel of the pixel to the left. Outside the picture they count as
            // 0.
            const int a = i >= 4 ? row[i - 4] : 0, b = up ? up[i] : 0;
            const int c = up && i >= 4 ? up[i - 4] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4:
                    predicted = paeth(a, b, c);
                    break;
                default:
                    return false;
            }
            // The sum wraps at 256, as the filters require: 200 + 100 gives 44.
            row[i] = static_cast<uint8_t>(in[i] + predicted);
        }
    }
    return true;
}

}  // namespace

std::optional<Picture> readPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
    if (file.size() < 8 ||
        std::string_view(reinterpret_cast<const char*>(file.data()), 8) != kSignature)
        return std::nullopt;
    Picture picture;
    std::vector<uint8_t> compressed;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = bigEndian(&file[at]);
        // The loop condition guarantees at + 12 <= size, so this subtraction cannot wrap; the 12
        // bytes are the length, type and checksum around a body.
        if (length > file.size() - at - 12) return std::nullopt;
        const std::string_view type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const uint8_t* body = &file[at + 8];
        if (type == "IHDR") {
            // 8 bits per sample, RGBA, no interlace.
            if (length < 13 || body[8] != 8 || body[9] != 6 || body[12] != 0) return std::nullopt;
            picture.width = static_cast<int>(bigEndian(body));
            picture.height = static_cast<int>(bigEndian(body + 4));
        } else if (type == "IDAT") {
            // One compressed stream may be split over several IDAT chunks, so nothing is inflated
            // before IEND.
            compressed.insert(compressed.end(), body, body + length);
        } else if (type == "IEND") {
            const auto data = compression::zlibInflate(compressed);
            if (!data || !unfilter(*data, picture)) return std::nullopt;
            return picture;
        }
        at += 12 + length;
    }
    return std::nullopt;
}
