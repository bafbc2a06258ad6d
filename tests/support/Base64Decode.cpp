/*
 * Decodes base64 text in one pass, collecting four characters into 24 bits and writing up to three
 * bytes for each group.
 */
#include "Base64Decode.h"

namespace {
// The value of a character of the alphabet, -1 for any other.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    std::vector<uint8_t> bytes;
    uint32_t group = 0;
    int count = 0, padding = 0;
    bool ended = false;  // a padded group ends the text
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == ' ') continue;
        if (ended) return std::nullopt;
        int value = 0;
        if (c == '=') {
            ++padding;
        } else {
            value = sextet(c);
            // Data after "=" within a group is refused, as in "TQ=A".
            if (value < 0 || padding > 0) return std::nullopt;
        }
        // "=" shifts in zero bits: "TWE=" gives 0x4D6100, of which the bytes 4D and 61 are kept.
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++count < 4) continue;
        // One character carries only 6 bits, too few for a byte.
        if (padding > 2) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<uint8_t>(group >> 8));
        if (padding < 1) bytes.push_back(static_cast<uint8_t>(group));
        ended = padding > 0;
        group = 0, count = 0;
    }
    // Empty text passes and gives an empty vector, not nullopt.
    if (count != 0) return std::nullopt;
    return bytes;
}
