#pragma once
// Reads a PNG file through libpng as 8-bit RGBA rows from the top.

#include <filesystem>
#include <vector>

struct PngPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight (not premultiplied) alpha
};

// False (with a log line) for a missing or damaged file.
[[nodiscard]] bool readPngFile(const std::filesystem::path& path, PngPixels& out);
