#pragma once
// Text comparison and case mapping of UTF-8 strings through ICU: plain (canonically equivalent
// texts equal) and without regard to case (Unicode full case folding).

#include <string>
#include <string_view>

namespace text {

// Negative, zero or positive as a sorts before, with or after b: the texts' canonical
// decompositions (NFD) compared in code-point order, so canonically equivalent texts are equal.
int compareCanonical(std::string_view a, std::string_view b);

// The text with its case folded and canonically decomposed (the key under which two texts compare
// without case).
std::string foldCase(std::string_view utf8);

// Negative, zero or positive as a sorts before, with or after b without regard to case
// (folded texts compared in code-point order).
int compareCaseInsensitive(std::string_view a, std::string_view b);

// True when the text's first UTF-16 units, as many as the prefix has, equal the prefix without
// regard to case. A text shorter than the prefix never matches.
bool startsWithCaseInsensitive(std::string_view utf8, std::string_view prefix);

// The text upper-cased by the Unicode rules of no particular language (full mapping: one
// character may become several, "ß" becomes "SS"). Invalid UTF-8 sequences become U+FFFD.
std::string upperCase(std::string_view utf8);
std::string lowerCase(std::string_view utf8);

}  // namespace text
