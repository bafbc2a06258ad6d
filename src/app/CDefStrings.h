#pragma once
// The starting alterable strings of an object definition.

#include <cstdint>
#include <string>
#include <vector>

class CFile;

class CDefStrings {
  public:
    // Reads the record at the reader's position. False (with a log line) when the strings
    // leave the reader's data.
    [[nodiscard]] bool load(CFile& file);

    int16_t nStrings = 0;  // as stored
    std::vector<std::string> strings;
};
