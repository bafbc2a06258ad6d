#pragma once
// Our writer of the application file format, for test fixtures, fuzz seeds and the demo game.
// It grows record by record as the loaders are built.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A little-endian byte buffer with the encodings of the application file.
class ByteWriter {
public:
    explicit ByteWriter(bool unicode = false) : unicode(unicode) {}

    void u8(uint8_t v) { bytes.push_back(v); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void i64(int64_t v) {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
    }
    void raw(const void* data, size_t n) {
        auto p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    void raw(const std::vector<uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    // 16.16 and 32.32 fixed point.
    void fixed16(double v) { i32(static_cast<int32_t>(v * 65536.0)); }
    void fixed32(double v) { i64(static_cast<int64_t>(v * 4294967296.0)); }
    void colour(uint8_t r, uint8_t g, uint8_t b) { u8(r), u8(g), u8(b), u8(0); }
    // A zero-terminated string in the writer's mode (UTF-8 in, Windows-1252 for Latin-1
    // text or UTF-16 out).
    void string(std::string_view utf8);
    // A fixed field of n characters, zero-padded (text longer than n is cut).
    void fixedString(std::string_view utf8, size_t n);

    size_t size() const { return bytes.size(); }
    // Overwrites a 32-bit value written earlier (for sizes known only afterwards).
    void patchI32(size_t at, int32_t v);

    bool unicode;
    std::vector<uint8_t> bytes;
};
