#pragma once
// Texts made of random bytes from the system's secure generator: secret keys and identifiers.

#include <optional>
#include <string>

namespace randomtext {

// count random bytes as 2 x count lowercase hexadecimal digits; nothing when the generator fails.
std::optional<std::string> hexDigits(size_t count);
// A random (version 4) UUID in upper case, "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX"; nothing when
// the generator fails.
std::optional<std::string> uuid();

}  // namespace randomtext
