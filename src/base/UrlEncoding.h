#pragma once
// Percent-encoding of texts for URL queries.

#include <string>
#include <string_view>

namespace text {

// Percent-encodes every UTF-8 byte outside the characters allowed in a URL query (letters,
// digits and -._~!$&'()*+,;=:@/?).
std::string urlEncode(std::string_view text);

}  // namespace text
