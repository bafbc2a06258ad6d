#pragma once
// A text split at every occurrence of a separator, empty pieces included: a separator at either
// end or two in a row give empty pieces.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class StringTokenizer {
  public:
    StringTokenizer(std::u16string_view text, std::u16string_view separator);

    // The next piece in order; the empty string after the last.
    std::u16string nextToken();
    const std::vector<std::u16string>& tokens() const { return pieces; }

  private:
    std::vector<std::u16string> pieces;
    size_t next = 0;
};
