#pragma once
// Four-character tags (chunk ids such as "RIFF" or "ERev") as the value that a reader's
// readAUInt gives for their four bytes.

#include <cstdint>

constexpr uint32_t fourCharTag(const char (&tag)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(tag[3])) << 24;
}
