#pragma once
// Text services on strings: MD5 digest, URL query encoding and the text measurements of the
// font layer.

#include <string>
#include <string_view>

class CFontInfo;
struct Vec2f;

namespace NSStringExtension {

// MD5 of the text's UTF-8 bytes up to a first 0 byte, as 32 lowercase hexadecimal digits.
std::string md5(std::string_view text);

// Percent-encodes every UTF-8 byte outside the characters allowed in a URL query (letters,
// digits and -._~!$&'()*+,;=:@/?).
std::string urlEncode(std::string_view text);

// The size of the text on one line in the font, and laid out with word wrapping within the
// given width and height (each dimension rounded up to a whole point). Measured by the platform
// font layer, which defines them.
Vec2f sizeWithQVFont(std::string_view text, const CFontInfo& font);
Vec2f sizeWithQVFont(std::string_view text, const CFontInfo& font, const Vec2f& constrainedToSize);

}  // namespace NSStringExtension
