/*
 * Hashes the text with OpenSSL and spells each digest byte as two hex digits, high half first, so
 * 0x0A becomes "0a".
 */
#include "base/Md5.h"

#include <openssl/evp.h>

namespace text {

std::string md5(std::string_view text) {
    if (const size_t zero = text.find('\0'); zero != std::string_view::npos)
        text = text.substr(0, zero);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty string, which no real digest is.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xF];
    }
    return out;
}

}  // namespace text
