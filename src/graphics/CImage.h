#pragma once
// One picture of the game: a bank image read from the application file (pixels decoded on
// demand) or a picture made at run time; it is drawn through its texture.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/CTexture.h"
#include "graphics/RenderTypes.h"

class CRunApp;
class CFile;
class CBitmap;
class CMask;

// A turned or scaled collision mask kept by an image, with the request it answers.
struct RotatedMask {
    std::unique_ptr<CMask> mask;
    int32_t angle = 0;  // the requested angle truncated toward zero
    double scaleX = 1, scaleY = 1;
    int64_t stamp = 0;  // creation time, whole seconds × 1000
};

// One colour replacement recorded on an image, re-applied whenever its pixels are decoded.
struct ReplacedColor {
    uint8_t oldRed = 0, oldGreen = 0, oldBlue = 0;
    uint8_t newRed = 0, newGreen = 0, newBlue = 0;
    bool isApplied = false;
};

class CImage : public CTexture {
  public:
    static constexpr int16_t FLAG_REPLACEDCOLOR = 0x1000;
    static constexpr int kRecordHeaderSize = 22;

    // An empty image: no application, no pixels, handle -1, format 0, prunable.
    CImage();
    // The same for an image of the bank; the loaders decide whether it is prunable.
    explicit CImage(CRunApp* app);
    // A format-0 image of zeroed pixels that keeps them (text surfaces).
    CImage(int width, int height);
    ~CImage() override;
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

    // Texture.
    void calculateTextureSize();
    uint64_t uploadTexture() override;
    // Refills an existing texture from the pixels (answers 0); without one, uploadTexture.
    uint64_t reUploadTexture();
    int32_t deleteTexture() override;
    void generateMipMaps() override;
    void cleanMemory() override;
    void expectTilableImage() override;

    // Run-time pictures.
    // A format-0 image holding a copy of a bitmap's pixels. Nothing in the player calls it,
    // nor resizeWithWidth or generateMipMaps; they belong to the class's documented operations.
    static std::unique_ptr<CImage> loadBitmap(const CBitmap& bitmap);
    // Puts a bitmap's pixels into this image (text surfaces) and uploads them.
    void loadBitmapPixels(const CBitmap& bitmap);
    // A format-0 image from premultiplied RGBA rows (platform pictures), made straight.
    static std::unique_ptr<CImage> loadPremultiplied(const uint8_t* rgba, int width, int height);
    // A format-0 image from straight-alpha RGBA rows (picture files).
    static std::unique_ptr<CImage> loadStraight(const uint8_t* rgba, int width, int height);
    void resizeWithWidth(int newWidth, int newHeight);
    void unpremultiply();
    // A new image with the same settings and pixels, without texture, masks or colour list.
    std::unique_ptr<CImage> copy();

    // Pixel access in every format. Reads outside the image give 0 or opaque black.
    int32_t getPixel(int32_t x, int32_t y);
    ColorRGBA getPixelRGBA(int32_t x, int32_t y);
    ColorRGBA getPixelF(float x, float y);
    void setPixel(int32_t colour, int32_t x, int32_t y);
    void setPixelF(const ColorRGBA& colour, int32_t x, int32_t y);

    // Colour replacement.
    bool replaceColor(ReplacedColor& rc);
    void replaceColors();
    bool isReplacedColorFlag() const { return (flags & FLAG_REPLACEDCOLOR) != 0; }
    void setReplacedColorFlag(bool on);
    static uint32_t getReducedColorFromRed(uint32_t red, uint32_t green, uint32_t blue,
                                           int32_t format);

    // Pixels.
    bool hasPixels() const { return pixelsPresent; }
    std::span<const uint8_t> pixels() const { return data; }
    std::span<uint8_t> mutablePixels() { return data; }
    uint64_t dataLength() const { return data.size(); }
    // Frees the pixels when they can be decoded again, and marks the replacements unapplied.
    void cleanPixelBuffer();
    void computeLineWidths();
    // Takes this image's texture out of the renderer before the image is released.
    void removeFromRenderer();
    // Takes the source's size, spots, format and a copy of its pixels (decoded if needed).
    void copyImage(CImage& source);

    std::string description() const;

    // Collision masks, built on first request and kept until cleanMemory. Flags bit 0: the
    // platform mask. The result is recorded as the application's latest mask.
    CMask* getMask(int32_t maskFlags);
    // The mask turned by angle and scaled (cached, at most 10 per image); the plain or the
    // platform mask when nothing turns or scales. Null only when no mask can be had.
    CMask* getMask(int32_t maskFlags, float angle, double scaleX, double scaleY);
    // The plain mask once built (what getMask(0) answers then, unrecorded); null before.
    CMask* builtMask() const { return mask.get(); }
    // Masks made afterwards are solid rectangles (six rows for a platform mask).
    void setOpaqueMask(bool value) { opaqueMask = value; }
    const std::vector<RotatedMask>& rotatedMasks() const { return maskRotation; }

    CRunApp* app = nullptr;
    int16_t xSpot = 0, ySpot = 0, xAP = 0, yAP = 0;
    // Uses taken by the frame and by single loads; wider than the frame marks, as an object may
    // take a use every tick.
    int32_t useCount = 0;
    int32_t chunkSize = 0;
    std::vector<ReplacedColor> replacedColors;
    int16_t format = 0;
    int16_t flags = 0;
    int16_t bytesPrPixel = 4;
    int32_t lineWidth = 0;   // width × bytesPrPixel
    int32_t bLineWidth = 0;  // row stride: lineWidth rounded up to a multiple of 4
    bool bCanRelease = false;
    uint64_t offset = 0;    // file position of the stored data
    CFile* file = nullptr;  // the reader the stored data is read again from; not owned
    bool isUploading = false;
    bool opaqueMask = false;
    uint32_t openGLmode = 0;    // GL format (and internal format) of the texture
    uint32_t openGLformat = 0;  // GL type of the texture data

  private:
    // Pixel addresses, valid only for coordinates inside the image with pixels present.
    bool inside(int32_t x, int32_t y) const;
    uint32_t readWord(size_t at) const;
    uint16_t readShort(size_t at) const;
    void writeWord(size_t at, uint32_t v);
    void writeShort(size_t at, uint16_t v);
    size_t pixelOffset(int32_t x, int32_t y) const;
    void texImage();
    uint64_t uploadedBytes = 0;

    // Decodes `chunkSize` bytes at `offset`; on failure the image has no pixels.
    bool decode();
    void setPixels(std::vector<uint8_t> bytes);
    void dropPixels();
    // Bytes a full pixel buffer holds: height rows of bLineWidth bytes.
    uint64_t expectedDataLength() const;

    std::vector<uint8_t> data;
    bool pixelsPresent = false;

    // Masks: built lazily; cleanMasks drops those no caller may still be testing with.
    CMask* buildMask(int32_t maskFlags);
    void recordLatestMask(CMask* latest);
    void cleanMasks();
    std::unique_ptr<CMask> mask;
    std::unique_ptr<CMask> maskPlatform;
    std::vector<RotatedMask> maskRotation;
};
