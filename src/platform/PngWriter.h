#pragma once
// Writes a picture as a PNG file through libpng.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// Writes width x height RGBA pixels (rows from the top) to path, replacing any file there only
// once the whole picture is written (a temporary file beside it is renamed over it). False, with
// error set, when the pixels do not match the size or the file cannot be written.
[[nodiscard]] bool writePngFile(const std::filesystem::path& path, int width, int height,
                                std::span<const uint8_t> rgba, std::string& error);
