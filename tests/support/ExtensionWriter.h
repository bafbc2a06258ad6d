#pragma once
// Writes the data of the extension-list chunk (0x2234) of the application file.

#include <cstdint>
#include <string>
#include <vector>

struct ExtensionListRecord {
    int16_t handle = 0;
    std::string name;
    std::string subType;
    size_t extraBytes = 0;      // unread bytes after the strings, counted in the size
    bool negativeSize = false;  // store the size as its negative
    int16_t sizeOverride = 0;   // when non-zero, stored instead of the real size
};

// The chunk data: count, maxHandles, then the records, strings 8-bit or UTF-16.
std::vector<uint8_t> writeExtensionList(const std::vector<ExtensionListRecord>& records,
                                        int16_t maxHandles, bool unicode = false);
