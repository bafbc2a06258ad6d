/*
 * Builds an application file in memory as a run of chunks and can save it to disk. build() starts
 * from the prologue, has each record that is set encoded by a ByteWriter, and adds the result
 * through appendChunk(). Frames nest the same format: their data is itself a chunk list with its
 * own end chunk. The unicode flag decides the width of characters, so a ByteWriter that writes
 * strings has to be constructed with it.
 */
#include "PxtWriter.h"

#include <fstream>

#include "base/TextEncoding.h"

namespace {
// UTF-8 to the 8-bit field: code points below 256 as themselves, anything else as '?'.
std::vector<uint8_t> to8bit(std::string_view utf8) {
    // A character outside the basic plane is two UTF-16 units and so becomes two question marks.
    std::vector<uint8_t> out;
    for (char16_t u : text::toUtf16(utf8)) out.push_back(u < 256 ? static_cast<uint8_t>(u) : '?');
    return out;
}
}  // namespace

void ByteWriter::string(std::string_view utf8) {
    // The terminator is as wide as a character: "ab" takes 6 bytes in unicode mode and 3
    // otherwise.
    if (unicode) {
        for (char16_t u : text::toUtf16(utf8)) u16(u);
        u16(0);
    } else {
        raw(to8bit(utf8));
        u8(0);
    }
}

// n counts characters, so the field takes 2 * n bytes in unicode mode. Text of n or more
// characters leaves no room for a terminating zero.
void ByteWriter::fixedString(std::string_view utf8, size_t n) {
    if (unicode) {
        auto units = text::toUtf16(utf8);
        for (size_t i = 0; i < n; ++i) u16(i < units.size() ? units[i] : 0);
    } else {
        auto b = to8bit(utf8);
        for (size_t i = 0; i < n; ++i) u8(i < b.size() ? b[i] : 0);
    }
}

// The four bytes from at must already exist, since the buffer is not grown here.
void ByteWriter::patchI32(size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
}

namespace {
constexpr int16_t kChunkLast = 0x7F7F;

void appendChunk(std::vector<uint8_t>& out, int16_t id, const std::vector<uint8_t>& data) {
    const auto bytes = PxtWriter::chunkBytes(id, data);
    out.insert(out.end(), bytes.begin(), bytes.end());
}
}  // namespace

// The size field counts the data alone, without the 8 header bytes: 3 bytes of data give an
// 11-byte chunk whose size reads 3.
std::vector<uint8_t> PxtWriter::chunkBytes(int16_t id, const std::vector<uint8_t>& data) {
    ByteWriter w;
    w.i16(id);
    w.i16(0);
    w.i32(static_cast<int32_t>(data.size()));
    w.raw(data);
    return w.bytes;
}

std::vector<uint8_t> PxtWriter::prologue() const {
    ByteWriter w;
    // The fourth letter of the magic tells the string width, so it has to agree with the strings
    // written later.
    w.raw(unicode ? "QZWU" : "QZWE", 4);
    w.u16(version);
    w.u16(0);  // sub-version
    w.u32(0);  // build number
    w.u32(0);  // reserved
    return w.bytes;
}

std::vector<uint8_t> PxtWriter::appHeaderData() const {
    const PxtAppHeader h = header.value_or(PxtAppHeader{});
    ByteWriter w;
    w.u32(0);
    w.i16(h.gaFlags);
    w.i16(h.gaNewFlags);
    w.i16(h.gaMode);
    w.i16(h.gaOtherFlags);
    w.i16(h.widthSetting);
    w.i16(h.heightSetting);
    w.i32(h.gaScoreInit);
    w.i32(h.gaLivesInit);
    w.zeros(8 + 64);
    w.u32(h.gaBorderColour);
    // An explicit count is written even when it differs from the frames added.
    w.i32(h.gaNbFrames.value_or(static_cast<int32_t>(frames.size())));
    w.i32(h.gaFrameRate);
    w.u32(0);
    return w.bytes;
}

std::vector<uint8_t> PxtWriter::appHeader2Data() const {
    const PxtAppHeader2 h = header2.value_or(PxtAppHeader2{});
    ByteWriter w;
    w.u32(h.hdr2Options);
    w.zeros(10);
    w.i16(h.orientation);
    w.i16(h.viewMode);
    w.u16(h.hdr2Options2);
    return w.bytes;
}

std::vector<uint8_t> PxtWriter::stringData(std::string_view utf8) const {
    ByteWriter w(unicode);
    w.string(utf8);
    return w.bytes;
}

std::vector<uint8_t> PxtWriter::build() const {
    std::vector<uint8_t> out = prologue();
    if (header) appendChunk(out, 0x2223, appHeaderData());
    if (appName) appendChunk(out, 0x2224, stringData(*appName));
    if (header2) appendChunk(out, 0x2245, appHeader2Data());
    if (editorPath) appendChunk(out, 0x222E, stringData(*editorPath));
    if (targetPath) appendChunk(out, 0x222F, stringData(*targetPath));
    if (!frameHandles.empty()) {
        ByteWriter w;
        // The table carries no count; its length follows from the chunk size, two bytes per entry.
        for (int16_t index : frameHandles) w.i16(index);
        appendChunk(out, 0x222B, w.bytes);
    }
    if (!globalValues.empty()) {
        ByteWriter w;
        // All the values come first, then one type byte for each: three values make 2 + 12 + 3 =
        // 17 bytes.
        w.u16(static_cast<uint16_t>(globalValues.size()));
        for (int32_t v : globalValues) w.i32(v);
        w.zeros(globalValues.size());  // types: integer
        appendChunk(out, 0x2232, w.bytes);
    }
    if (!globalStrings.empty()) {
        ByteWriter w(unicode);
        w.i32(static_cast<int32_t>(globalStrings.size()));
        for (const auto& s : globalStrings) w.string(s);
        appendChunk(out, 0x2233, w.bytes);
    }
    if (!embeddedFiles.empty()) {
        ByteWriter w(unicode);
        w.i32(static_cast<int32_t>(embeddedFiles.size()));
        for (const auto& f : embeddedFiles) {
            // The length is taken after conversion, because UTF-8 bytes are not characters: "é" is
            // two bytes there but counts as 1. The name is written at exactly this length, without
            // a terminator.
            const size_t length = unicode ? text::toUtf16(f.name).size() : to8bit(f.name).size();
            w.u16(static_cast<uint16_t>(length));
            w.fixedString(f.name, length);
            w.i32(static_cast<int32_t>(f.data.size()));
            w.raw(f.data);
        }
        appendChunk(out, 0x2238, w.bytes);
    }
    for (const auto& c : extraChunks) appendChunk(out, c.id, c.data);
    for (const auto& inner : frames) {
        // The end chunk goes onto a copy, so build() leaves the stored frames unchanged and can be
        // called again.
        std::vector<uint8_t> data = inner;
        appendChunk(data, kChunkLast, {});
        appendChunk(out, 0x3333, data);
    }
    appendChunk(out, kChunkLast, {});
    return out;
}

bool PxtWriter::writeTo(const std::filesystem::path& path) const {
    const auto bytes = build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends here as false, because writing to a failed stream does nothing.
    return static_cast<bool>(out);
}
