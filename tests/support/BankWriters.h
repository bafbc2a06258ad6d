#pragma once
// Writers of the bank chunks that the image, font and effect banks read: image records in
// every pixel format, font records and effect records. Each returns the chunk's data bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace bankwriters {

// One image record; `stored` is the data as it lies in the file.
struct ImageRecord {
    int16_t handle = 0;
    int16_t format = 0;
    int16_t flags = 0;
    int16_t width = 0, height = 0;
    int16_t xSpot = 0, ySpot = 0, xAP = 0, yAP = 0;
    std::vector<uint8_t> stored;
};

// Row stride of a format's pixel buffer: width × bytes per pixel rounded up to 4.
int rowStride(int format, int width);
std::vector<uint8_t> zlibStream(const std::vector<uint8_t>& raw);
// A JPEG file of RGB pixels (3 bytes each, rows of width × 3), through TurboJPEG.
std::vector<uint8_t> jpegFile(int width, int height, const std::vector<uint8_t>& rgb,
                              int quality = 100);

// A record of formats 0-4 whose data is the zlib stream of the raw padded rows.
ImageRecord zlibImage(int16_t handle, int16_t format, int16_t width, int16_t height,
                      const std::vector<uint8_t>& rows);
ImageRecord jpegImage(int16_t handle, int16_t width, int16_t height,
                      const std::vector<uint8_t>& rgb);

std::vector<uint8_t> imageRecordBytes(const ImageRecord& record);
std::vector<uint8_t> imageBankData(int16_t handleSlots, const std::vector<ImageRecord>& records);

struct FontRecord {
    int32_t handle = 0;
    int32_t height = 12;
    int32_t weight = 400;
    uint8_t italic = 0, underline = 0, strikeOut = 0;
    std::string faceName = "Arial";
};
std::vector<uint8_t> fontBankData(const std::vector<FontRecord>& records, bool unicode);

struct EffectParamRecord {
    std::string name;
    uint8_t type = 0;
};
struct EffectRecord {
    std::string name;
    std::string text;  // empty: no text
    int32_t options = 0;
    std::vector<EffectParamRecord> params;
    bool paramBlock = true;  // false: no parameter block at all
};
std::vector<uint8_t> effectBankData(const std::vector<EffectRecord>& records);

// The 8-byte chunk header followed by the data.
std::vector<uint8_t> chunk(int16_t id, const std::vector<uint8_t>& data);

// Seeds of the image-record fuzz target: one record per pixel format, a JPEG and a few
// damaged ones, written as files into the folder. False when a file cannot be written.
bool writeImageSeeds(const std::string& folder);

}  // namespace bankwriters
