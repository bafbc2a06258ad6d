#pragma once
// MD5 digests of texts.

#include <string>
#include <string_view>

namespace text {

// MD5 of the text's UTF-8 bytes up to a first 0 byte, as 32 lowercase hexadecimal digits.
std::string md5(std::string_view text);

}  // namespace text
