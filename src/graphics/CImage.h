#pragma once
// One picture of the game: a bank image read from the application file (pixels decoded on
// demand) or a picture made at run time; it is drawn through its texture.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CRunApp;
class CFile;

// One colour replacement recorded on an image, re-applied whenever its pixels are decoded.
struct ReplacedColor {
    uint8_t oldRed = 0, oldGreen = 0, oldBlue = 0;
    uint8_t newRed = 0, newGreen = 0, newBlue = 0;
    bool isApplied = false;
};

class CImage {
public:
    static constexpr int16_t FLAG_REPLACEDCOLOR = 0x1000;
    static constexpr int kRecordHeaderSize = 22;

    // An empty image: no application, no pixels, handle -1, format 0, prunable.
    CImage();
    // The same for an image of the bank; the loaders decide whether it is prunable.
    explicit CImage(CRunApp* app);
    // A format-0 image of zeroed pixels that keeps them (text surfaces).
    CImage(int width, int height);
    virtual ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Bytes per pixel of a format: 4, 2, 2, 3, 2, 4 for formats 0-5, else 0.
    static int32_t getFormatByteSize(int format);

    // File record. loadHandle reads the handle and data size and moves past the record;
    // false when the size is negative or passes the reader's data.
    [[nodiscard]] bool loadHandle(CFile& file);
    // Reads the record header and leaves the reader at the data; no pixel is decoded. False
    // with a log line for an unknown format, a negative size or data outside the reader.
    [[nodiscard]] bool preload(CFile& file);
    // preload, then decodes the pixels at once.
    [[nodiscard]] bool load(CFile& file);
    // Decodes the stored data again when the pixels are absent, then re-applies the
    // replaced colours. True when the pixels are present afterwards.
    bool reload();

    // Pixels.
    bool hasPixels() const { return pixelsPresent; }
    std::span<const uint8_t> pixels() const { return data; }
    std::span<uint8_t> mutablePixels() { return data; }
    uint64_t dataLength() const { return data.size(); }
    // Frees the pixels when they can be decoded again, and marks the replacements unapplied.
    void cleanPixelBuffer();
    void computeLineWidths();
    // Drops the collision masks and the pixels that can be decoded again.
    void cleanMemory();
    // Takes this image's texture out of the renderer before the image is released.
    void removeFromRenderer();
    // Takes the source's size, spots, format and a copy of its pixels (decoded if needed).
    void copyImage(CImage& source);

    std::string description() const;

    CRunApp* app = nullptr;
    int16_t xSpot = 0, ySpot = 0, xAP = 0, yAP = 0;
    int16_t useCount = 0;
    int32_t chunkSize = 0;
    std::vector<ReplacedColor> replacedColors;
    bool hasColorList = false;  // file images keep a list of replacements
    int16_t format = 0;
    int16_t flags = 0;
    int16_t bytesPrPixel = 4;
    int32_t lineWidth = 0;   // width × bytesPrPixel
    int32_t bLineWidth = 0;  // row stride: lineWidth rounded up to a multiple of 4
    bool bCanRelease = false;
    uint64_t offset = 0;     // file position of the stored data
    CFile* file = nullptr;   // the reader the stored data is read again from; not owned
    bool isUploading = false;
    bool opaqueMask = false;

    // Texture part.
    int16_t handle = -1;
    int32_t width = 0, height = 0;
    int32_t originalWidth = 0, originalHeight = 0;
    int32_t textureWidth = 0, textureHeight = 0;
    bool resample = false, hasMipMaps = false, isPrunable = true;

protected:
    // Decodes `chunkSize` bytes at `offset`; on failure the image has no pixels.
    bool decode();
    void setPixels(std::vector<uint8_t> bytes);
    void dropPixels();
    // Bytes a full pixel buffer holds: height rows of bLineWidth bytes.
    uint64_t expectedDataLength() const;

    std::vector<uint8_t> data;
    bool pixelsPresent = false;
};
