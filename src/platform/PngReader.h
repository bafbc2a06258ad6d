#pragma once
// Reads a PNG file, or PNG bytes held in memory, through libpng as 8-bit RGBA rows from the top.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

struct PngPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight (not premultiplied) alpha
};

// False (with a log line) for a missing or damaged file.
[[nodiscard]] bool readPngFile(const std::filesystem::path& path, PngPixels& out);
// The same for the bytes of a PNG file; `what` names them in the log line.
[[nodiscard]] bool readPngBytes(std::span<const uint8_t> bytes, const char* what, PngPixels& out);
