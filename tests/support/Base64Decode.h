#pragma once
// Bytes from base64 text, for fixtures kept as text in a test.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The standard alphabet with "=" padding; line breaks and spaces are skipped. Nothing for text
// with any other character or a length that is not a whole number of groups.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);
