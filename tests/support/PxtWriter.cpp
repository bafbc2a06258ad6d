#include "PxtWriter.h"

#include "app/TextEncoding.h"

namespace {
// UTF-8 to the 8-bit field: code points below 256 as themselves, anything else as '?'.
std::vector<uint8_t> to8bit(std::string_view utf8) {
    std::vector<uint8_t> out;
    for (char16_t u : text::toUtf16(utf8)) out.push_back(u < 256 ? static_cast<uint8_t>(u) : '?');
    return out;
}
}  // namespace

void ByteWriter::string(std::string_view utf8) {
    if (unicode) {
        for (char16_t u : text::toUtf16(utf8)) u16(u);
        u16(0);
    } else {
        raw(to8bit(utf8));
        u8(0);
    }
}

void ByteWriter::fixedString(std::string_view utf8, size_t n) {
    if (unicode) {
        auto units = text::toUtf16(utf8);
        for (size_t i = 0; i < n; ++i) u16(i < units.size() ? units[i] : 0);
    } else {
        auto b = to8bit(utf8);
        for (size_t i = 0; i < n; ++i) u8(i < b.size() ? b[i] : 0);
    }
}

void ByteWriter::patchI32(size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
}
