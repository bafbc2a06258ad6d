#pragma once
// Writes the creation data of the list extension ("zqlist").

#include <cstdint>
#include <string>
#include <vector>

struct ListRecord {
    int16_t width = 64, height = 64;
    int16_t fontHeight = 12, fontWeight = 400;
    std::string faceName = "Arial";
    uint8_t textRGB[3] = {0, 0, 0};
    uint8_t backRGB[3] = {255, 255, 255};
    int32_t flags = 0x100000;  // a plain table as wide as the object
    int32_t indexBase = 0;     // 1: line numbers are 1-based
    std::vector<std::string> lines;
};

// Fixed text fields and the lines are 8-bit or UTF-16 as the application's strings are.
std::vector<uint8_t> listData(const ListRecord& r, bool unicode = false);
