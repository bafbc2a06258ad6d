/*
 * Produces the hexadecimal MD5 of a text and its percent-encoded form for a URL query, both
 * working byte by byte.
 */
#include "app/NSStringExtension.h"

#include <openssl/evp.h>

namespace NSStringExtension {

std::string md5(std::string_view text) {
    if (const size_t zero = text.find('\0'); zero != std::string_view::npos)
        text = text.substr(0, zero);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest answers 1 on success; on failure the caller gets an empty string.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xF];
    }
    return out;
}

std::string urlEncode(std::string_view text) {
    static constexpr std::string_view kAllowedMarks = "-._~!$&'()*+,;=:@/?";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Unsigned, so that the shift of a byte from 0x80 up gives a table index from 0 to 15.
        const auto c = static_cast<unsigned char>(ch);
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || kAllowedMarks.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            // A space becomes "%20". The percent sign is itself encoded, as "%25", so encoding a
            // text twice changes it again.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace NSStringExtension
