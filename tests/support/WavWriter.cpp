/*
 * Assembles WAV files from chunks: fmtChunk() and dataChunk() make the usual pair, and writeWav()
 * wraps a list of chunks in the order given. Field values are written as they come, even where
 * they contradict each other.
 */
#include "WavWriter.h"

#include "PxtWriter.h"

namespace {

// Shorter ids are padded with spaces and longer ones cut, so the field stays four bytes.
void writeId(ByteWriter& w, const std::string& id) {
    for (size_t i = 0; i < 4; ++i) w.u8(i < id.size() ? static_cast<uint8_t>(id[i]) : ' ');
}

}  // namespace

WavChunk fmtChunk(const WavFormat& f) {
    ByteWriter w;
    // Two channels of 16 bits give 4 bytes per sample frame, and at a rate of 22050 a byte rate of
    // 88200. An explicit blockAlign changes both fields.
    const int32_t align = f.blockAlign >= 0 ? f.blockAlign : f.channels * f.bits / 8;
    w.u16(f.tag);
    w.u16(f.channels);
    w.u32(f.rate);
    w.u32(f.rate * static_cast<uint32_t>(align));
    w.u16(static_cast<uint16_t>(align));
    w.u16(f.bits);
    if (f.tag == 0xFFFE) {
        // The extension's size: 2 + 4 + 2 + 14 bytes follow this field.
        w.u16(22);
        w.u16(static_cast<uint16_t>(f.validBits >= 0 ? f.validBits : f.bits));
        w.u32(f.channelMask);
        w.u16(f.subFormat);
        const uint8_t rest[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        w.raw(rest, sizeof rest);
    }
    return {"fmt ", std::move(w.bytes)};
}

WavChunk dataChunk(std::vector<uint8_t> samples) {
    return {"data", std::move(samples)};
}

std::vector<uint8_t> writeWav(const std::vector<WavChunk>& chunks) {
    ByteWriter body;
    writeId(body, "WAVE");
    for (const WavChunk& chunk : chunks) {
        writeId(body, chunk.id);
        // A declaredSize alters this field alone; the body and its padding follow the real size.
        body.u32(static_cast<uint32_t>(chunk.declaredSize >= 0 ? chunk.declaredSize
                                                               : chunk.body.size()));
        body.raw(chunk.body);
        if (chunk.body.size() % 2) body.u8(0);
    }
    ByteWriter file;
    writeId(file, "RIFF");
    file.u32(static_cast<uint32_t>(body.bytes.size()));
    file.raw(body.bytes);
    return std::move(file.bytes);
}

std::vector<uint8_t> plainWav(const WavFormat& format, std::vector<uint8_t> samples) {
    return writeWav({fmtChunk(format), dataChunk(std::move(samples))});
}

std::vector<uint8_t> littleEndianBytes(const std::vector<int16_t>& samples) {
    ByteWriter w;
    for (int16_t s : samples) w.i16(s);
    return std::move(w.bytes);
}
