#pragma once
// Case-insensitive text comparison (Unicode full case folding through ICU) for UTF-8 strings.

#include <string>
#include <string_view>

namespace text {

// The text with its case folded (the key under which two texts compare without case).
std::string foldCase(std::string_view utf8);

// Negative, zero or positive as a sorts before, with or after b without regard to case
// (folded texts compared in code-point order).
int compareCaseInsensitive(std::string_view a, std::string_view b);

// True when the text's first UTF-16 units, as many as the prefix has, equal the prefix without
// regard to case. A text shorter than the prefix never matches.
bool startsWithCaseInsensitive(std::string_view utf8, std::string_view prefix);

}  // namespace text
