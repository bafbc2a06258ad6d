#pragma once
// Conversions between the encodings of the application file and the UTF-8 strings used
// everywhere inside the player. UTF-16 positions are counted here too.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace text {

// Windows-1252 bytes to UTF-8. The five unassigned bytes map to U+FFFD.
std::string fromWindows1252(std::span<const uint8_t> bytes);

// Bytes of a single-byte code page named as ICU names converters ("windows-1251") to UTF-8.
// Nothing when the name is unknown or a byte has no character in that code page; a byte that
// decodes to a C1 control (U+0080 to U+009F) or a private-use character counts as having none,
// since converter tables fill their gaps with those.
std::optional<std::string> fromCodePage(const char* name, std::span<const uint8_t> bytes);

// UTF-16 little-endian units to UTF-8; unpaired surrogates become U+FFFD.
std::string fromUtf16(std::span<const uint16_t> units);

// UTF-8 to UTF-16 units (invalid sequences become U+FFFD).
std::u16string toUtf16(std::string_view utf8);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

// Number of UTF-16 units the text takes (the unit of lengths and positions in string routines).
size_t utf16Length(std::string_view utf8);
// The same of a zero-terminated UTF-16 string: the units before the terminating 0 (all of them
// when there is none).
size_t utf16Length(std::span<const uint16_t> units);

// Appends one code point to a UTF-8 string.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace text
