#pragma once
// Base64 text of byte buffers.

#include <cstdint>
#include <span>
#include <string>

namespace base64 {

// Standard alphabet with "=" padding and no line breaks.
std::string encode(std::span<const uint8_t> bytes);

}  // namespace base64
