/*
 * Builds image, font and effect bank data in memory, and seed files for fuzzing the image records.
 * Pixels are first compressed by zlibStream() or jpegFile(), wrapped in an ImageRecord by
 * zlibImage() or jpegImage(), then laid out by imageRecordBytes(), which both imageBankData() and
 * writeImageSeeds() use. The writers don't check that a record's fields agree with its data, so
 * tests can also make damaged records.
 */
#include "BankWriters.h"

#include <turbojpeg.h>
#include <zlib.h>

#include <fstream>
#include <memory>

#include "PxtWriter.h"

namespace bankwriters {

namespace {
// Bytes per pixel, indexed by format; rowStride() therefore takes formats 0 to 5 only.
constexpr int kFormatBytes[] = {4, 2, 2, 3, 2, 4};

// TurboJPEG handles are void pointers, which unique_ptr cannot delete by itself.
struct TjDeleter {
    void operator()(void* h) const { tjDestroy(h); }
};
}  // namespace

int rowStride(int format, int width) {
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4: format 3 at width 5
    // takes 15 bytes, so 16; format 1 takes 10, so 12.
    return (width * kFormatBytes[format] + 3) & ~3;
}

std::vector<uint8_t> zlibStream(const std::vector<uint8_t>& raw) {
    // compressBound() gives the worst case. compress() then replaces size with the real length, to
    // which the buffer is cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

std::vector<uint8_t> jpegFile(int width, int height, const std::vector<uint8_t>& rgb, int quality) {
    std::unique_ptr<void, TjDeleter> tj(tjInitCompress());
    // A null pointer and zero size let TurboJPEG allocate the output, which is why it is copied
    // and then released with tjFree().
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The pitch is width * 3, without the padding of rowStride(). 4:4:4 keeps colour at full
    // resolution.
    tjCompress2(tj.get(), rgb.data(), width, width * 3, height, TJPF_RGB, &jpeg, &size, TJSAMP_444,
                quality, 0);
    std::vector<uint8_t> out(jpeg, jpeg + size);
    tjFree(jpeg);
    return out;
}

ImageRecord zlibImage(int16_t handle, int16_t format, int16_t width, int16_t height,
                      const std::vector<uint8_t>& rows) {
    ImageRecord r;
    r.handle = handle;
    r.format = format;
    r.width = width;
    r.height = height;
    r.stored = zlibStream(rows);
    return r;
}

ImageRecord jpegImage(int16_t handle, int16_t width, int16_t height,
                      const std::vector<uint8_t>& rgb) {
    ImageRecord r;
    r.handle = handle;
    r.format = 5;
    r.width = width;
    r.height = height;
    r.stored = jpegFile(width, height, rgb);
    return r;
}

// Nine 16-bit fields and the 32-bit data length make 22 bytes before the stored data.
std::vector<uint8_t> imageRecordBytes(const ImageRecord& r) {
    ByteWriter w;
    for (int16_t v :
         {r.handle, r.format, r.flags, r.width, r.height, r.xSpot, r.ySpot, r.xAP, r.yAP})
        w.i16(v);
    w.i32(static_cast<int32_t>(r.stored.size()));
    w.raw(r.stored);
    return w.bytes;
}

// The slot count is the caller's and is independent of the number of records. Records follow each
// other with no offset table, so a reader must use each stored length to find the next.
std::vector<uint8_t> imageBankData(int16_t handleSlots, const std::vector<ImageRecord>& records) {
    ByteWriter w;
    w.i16(handleSlots);
    w.i16(static_cast<int16_t>(records.size()));
    for (const auto& r : records) w.raw(imageRecordBytes(r));
    return w.bytes;
}

std::vector<uint8_t> fontBankData(const std::vector<FontRecord>& records, bool unicode) {
    ByteWriter w(unicode);
    w.i32(static_cast<int32_t>(records.size()));
    for (const auto& r : records) {
        w.i32(r.handle);
        w.zeros(12);
        w.i32(r.height);
        w.i32(0);  // width
        w.i32(0);  // escapement
        w.i32(0);  // orientation
        w.i32(r.weight);
        for (uint8_t b : {r.italic, r.underline, r.strikeOut}) w.u8(b);
        w.zeros(5);  // character set, precisions, quality, pitch and family
        w.fixedString(r.faceName, 32);
    }
    return w.bytes;
}

// Two levels of offsets: the table after the count holds record positions from the start of the
// bank, while the offsets inside a record count from that record. With two records the table fills
// bytes 4 to 11 and the first record starts at 12.
std::vector<uint8_t> effectBankData(const std::vector<EffectRecord>& records) {
    ByteWriter w;
    w.i32(static_cast<int32_t>(records.size()));
    const size_t table = w.size();
    w.zeros(4 * records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& e = records[i];
        const size_t start = w.size();
        w.patchI32(table + 4 * i, static_cast<int32_t>(start));
        // Five 32-bit slots: name, text and parameter block offsets, the options, and one left at
        // 0. An absent text or block also keeps 0, which no real offset can be, as the name starts
        // at 20.
        w.zeros(20);
        auto field = [&](int k, size_t at) {
            w.patchI32(start + 4 * static_cast<size_t>(k), static_cast<int32_t>(at - start));
        };
        w.patchI32(start + 12, e.options);
        field(0, w.size());
        w.string(e.name);
        if (!e.text.empty()) {
            field(1, w.size());
            w.string(e.text);
        }
        if (e.paramBlock) {
            const size_t block = w.size();
            field(2, block);
            w.i32(static_cast<int32_t>(e.params.size()));
            // Without parameters the block is just its zero count.
            if (!e.params.empty()) {
                w.i32(12);  // type table right after the two offsets
                // Offsets count from the block. The count and two offsets take 12 bytes and each
                // type one, so with 3 parameters the types are at 12 to 14 and the names start at
                // 15.
                w.i32(static_cast<int32_t>(12 + e.params.size()));
                for (const auto& p : e.params) w.u8(p.type);
                for (const auto& p : e.params) w.string(p.name);
            }
        }
    }
    return w.bytes;
}

std::vector<uint8_t> chunk(int16_t id, const std::vector<uint8_t>& data) {
    ByteWriter w;
    w.i16(id);
    w.i16(0);
    // The length covers the data only, not this 8-byte header.
    w.i32(static_cast<int32_t>(data.size()));
    w.raw(data);
    return w.bytes;
}

bool writeImageSeeds(const std::string& folder) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    for (int16_t format = 0; format < 5; ++format) {
        const int16_t w = 5, h = 3;
        std::vector<uint8_t> rows(static_cast<size_t>(rowStride(format, w) * h));
        // 37 is odd, so the wrapped values don't repeat within 256 bytes; byte 7 is 259 - 256 = 3.
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 37);
        auto record = zlibImage(1, format, w, h, rows);
        record.xSpot = 2;
        seeds.emplace_back("format" + std::to_string(format), imageRecordBytes(record));
    }
    std::vector<uint8_t> rgb(8 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 11);
    seeds.emplace_back("jpeg", imageRecordBytes(jpegImage(2, 8, 8, rgb)));
    // A valid stream that is too short: 4 x 4 pixels of format 0 need 64 bytes and it unpacks to
    // 40.
    auto shortStream = zlibImage(3, 0, 4, 4, std::vector<uint8_t>(40, 9));
    seeds.emplace_back("zlib_short", imageRecordBytes(shortStream));
    // The record says width 9 while the JPEG inside is 8 wide.
    auto wrongSize = jpegImage(4, 8, 8, rgb);
    wrongSize.width = 9;
    seeds.emplace_back("jpeg_wrong_size", imageRecordBytes(wrongSize));
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Also catches a file that could not be opened; the folder must exist already. Seeds
        // written before the failure stay.
        if (!out) return false;
    }
    return true;
}

}  // namespace bankwriters
