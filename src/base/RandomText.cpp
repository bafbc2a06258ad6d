/*
 * Draws bytes from OpenSSL's random generator and spells them as hex, either as a plain run of
 * digits or as a UUID; a failed draw gives no text at all.
 */
#include "base/RandomText.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>
#include <climits>
#include <span>
#include <vector>

namespace randomtext {

namespace {

bool fill(std::span<unsigned char> bytes) {
    // RAND_bytes takes an int length, so a larger request is refused before the cast.
    return bytes.size() <= size_t(INT_MAX) &&
           RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1;
}

void appendHex(std::string& out, unsigned char byte, const char* digits) {
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

}  // namespace

std::optional<std::string> hexDigits(size_t count) {
    std::vector<unsigned char> bytes(count);
    if (!fill(bytes)) return std::nullopt;
    std::string out;
    out.reserve(count * 2);
    for (unsigned char b : bytes) appendHex(out, b, "0123456789abcdef");
    // Wipes the raw bytes with a call that is not optimized away; the returned text still holds
    // the same secret.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return out;
}

std::optional<std::string> uuid() {
    std::array<unsigned char, 16> bytes{};
    if (!fill(bytes)) return std::nullopt;
    // The high half is replaced and the low half stays random: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        appendHex(out, bytes[i], "0123456789ABCDEF");
    }
    return out;
}

}  // namespace randomtext
