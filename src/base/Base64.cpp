#include "base/Base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace base64 {

std::string encode(std::span<const uint8_t> bytes) {
    std::string out;
    // EVP_EncodeBlock takes an int length: encode in pieces of a multiple of 3 bytes, so that no
    // padding falls inside the text.
    constexpr size_t kPiece = size_t{3} << 24;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        const size_t n = std::min(kPiece, bytes.size() - at);
        const size_t start = out.size();
        out.resize(start + (n + 2) / 3 * 4 + 1);  // + 1: the block encoder ends with a NUL
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + start),
                                            bytes.data() + at, static_cast<int>(n));
        out.resize(start + static_cast<size_t>(written));
    }
    return out;
}

}  // namespace base64
