/*
 * Encodes byte by byte, so a multi-byte character becomes several escapes. The percent sign is
 * itself escaped, so text already encoded is encoded again: "%20" becomes "%2520".
 */
#include "base/UrlEncoding.h"

namespace text {

std::string urlEncode(std::string_view text) {
    static constexpr std::string_view kAllowedMarks = "-._~!$&'()*+,;=:@/?";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Unsigned, so that c >> 4 stays a valid index into kHex for bytes from 0x80 up.
        const auto c = static_cast<unsigned char>(ch);
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || kAllowedMarks.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace text
