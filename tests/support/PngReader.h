#pragma once
// Reads back the PNG files the player writes (8-bit RGBA, not interlaced), for tests that check
// a screenshot's pixels.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// RGBA rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

// Nothing for a file that is missing, damaged or of another kind of PNG.
std::optional<Picture> readPng(const std::filesystem::path& path);
