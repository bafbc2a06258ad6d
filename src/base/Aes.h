#pragma once
// AES-256 in CBC mode with PKCS#7 padding and an all-zero initialisation vector: the format in
// which the extras object keeps encrypted strings. The key is the first 32 bytes of a key text's
// UTF-8 bytes (zero-filled when shorter), not decoded from hexadecimal.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace aes {

// Nothing when the cipher fails.
std::optional<std::vector<uint8_t>> encrypt(std::span<const uint8_t> plain,
                                            std::string_view keyText);
// Nothing when the cipher fails, which includes a length that is not a whole number of blocks
// and padding that does not check (as a wrong key mostly gives).
std::optional<std::vector<uint8_t>> decrypt(std::span<const uint8_t> cipher,
                                            std::string_view keyText);

}  // namespace aes
