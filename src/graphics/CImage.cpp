/*
 * Holds one image, whose pixels are decoded from the application file when needed and dropped to
 * save memory. preload reads the record's header and remembers the reader and the data's offset;
 * decode goes back there, and reload adds the colour replacements again. pixelsPresent tells
 * whether data holds pixels. Rows are padded to 4 bytes, and expectedDataLength gives the size
 * that zlib data must inflate to.
 */
#include "graphics/CImage.h"

#include <algorithm>
#include <cstdio>

#include "base/CFile.h"
#include "base/Compression.h"
#include "base/Log.h"
#include "graphics/CMask.h"
#include "graphics/CRenderer.h"
#include "graphics/ImageCodec.h"

namespace {
// Bytes per pixel, indexed by the record's format number; getFormatByteSize guards the range and
// answers 0 outside it.
constexpr int32_t kFormatBytes[] = {4, 2, 2, 3, 2, 4};
constexpr int kJpegFormat = 5;

const char* inflateError(compression::InflateResult r) {
    switch (r) {
        case compression::InflateResult::TooShort:
            return "inflates short";
        case compression::InflateResult::TooLong:
            return "inflates long";
        default:
            return "is damaged";
    }
}
}  // namespace

CImage::CImage() {
    isPrunable = true;
}

CImage::CImage(CRunApp* application) : app(application) {}

CImage::CImage(int w, int h) {
    // A negative size counts as 0, which gives an empty buffer instead of a huge one after the
    // cast below.
    width = originalWidth = textureWidth = w > 0 ? w : 0;
    height = originalHeight = textureHeight = h > 0 ? h : 0;
    computeLineWidths();
    setPixels(
        std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0));
}

CImage::~CImage() {
    removeFromRenderer();
}

int32_t CImage::getFormatByteSize(int f) {
    return f >= 0 && f < 6 ? kFormatBytes[f] : 0;
}

void CImage::computeLineWidths() {
    lineWidth = width * bytesPrPixel;
    // Rounds up to a multiple of 4: 5 pixels of 3 bytes are 15, and (15 + 3) & ~3 gives 16.
    bLineWidth = (lineWidth + 3) & ~3;
}

uint64_t CImage::expectedDataLength() const {
    // Widened before multiplying, so large sizes do not overflow 32 bits.
    return static_cast<uint64_t>(height > 0 ? height : 0) *
           static_cast<uint64_t>(bLineWidth > 0 ? bLineWidth : 0);
}

bool CImage::loadHandle(CFile& f) {
    // The reader's sticky error may come from elsewhere: check the room before reading.
    if (f.remaining() < static_cast<uint64_t>(kRecordHeaderSize)) {
        chunkSize = 0;
        return false;
    }
    handle = f.readAShort();
    // Skips the eight 16-bit fields from format to yAP, which preload reads.
    f.skipBytes(16);
    chunkSize = f.readAInt();
    // The sign is tested first: cast to unsigned, a negative size would become huge.
    if (chunkSize < 0 || static_cast<uint64_t>(chunkSize) > f.remaining()) return false;
    const int32_t size = chunkSize;
    f.skipBytes(static_cast<uint64_t>(size));
    return true;
}

bool CImage::preload(CFile& f) {
    const uint64_t start = f.getFilePointer();
    if (f.remaining() < static_cast<uint64_t>(kRecordHeaderSize)) {
        LOG_ERROR("Image record at 0x%llx: header outside the data",
                  static_cast<unsigned long long>(start));
        return false;
    }
    handle = f.readAShort();
    format = f.readAShort();
    flags = f.readAShort();
    width = f.readAShort();
    height = f.readAShort();
    xSpot = f.readAShort();
    ySpot = f.readAShort();
    xAP = f.readAShort();
    yAP = f.readAShort();
    chunkSize = f.readAInt();
    if (chunkSize < 0 || static_cast<uint64_t>(chunkSize) > f.remaining()) {
        LOG_ERROR("Image record at 0x%llx (handle %d): %d data bytes with %llu left",
                  static_cast<unsigned long long>(start), handle, chunkSize,
                  static_cast<unsigned long long>(f.remaining()));
        return false;
    }
    if (getFormatByteSize(format) == 0 || width < 0 || height < 0) {
        LOG_ERROR("Image record at 0x%llx (handle %d): format %d, size %dx%d",
                  static_cast<unsigned long long>(start), handle, format, width, height);
        return false;
    }
    // Has to precede computeLineWidths, which multiplies by it.
    bytesPrPixel = static_cast<int16_t>(getFormatByteSize(format));
    // The reader stays at the start of the pixel data; unlike loadHandle, preload does not move
    // past it.
    offset = f.getFilePointer();
    // The reader is kept by pointer, so it must outlive later calls of reload.
    file = &f;
    replacedColors.clear();
    computeLineWidths();
    originalWidth = width;
    originalHeight = height;
    // Pixels of an earlier record must go, or reload would see pixelsPresent and keep them.
    dropPixels();
    bCanRelease = true;
    isPrunable = true;
    hasMipMaps = false;
    resample = false;
    return true;
}

bool CImage::load(CFile& f) {
    return preload(f) && decode();
}

bool CImage::reload() {
    if (pixelsPresent) return true;
    if (!decode()) return false;
    // Decoding brings back the stored colours, so the replacements must be applied again.
    replaceColors();
    return true;
}

bool CImage::decode() {
    dropPixels();
    if (!file) return false;
    // Others read through the same reader, so its position is restored, also when the data turns
    // out short.
    const uint64_t saved = file->getFilePointer();
    file->seek(offset);
    auto stored = file->getSubData(static_cast<uint64_t>(chunkSize));
    const bool inside = stored.size() == static_cast<size_t>(chunkSize);
    file->seek(saved);
    if (!inside) {
        LOG_ERROR("Image %d: stored data at 0x%llx is outside the file", handle,
                  static_cast<unsigned long long>(offset));
        return false;
    }
    std::vector<uint8_t> bytes;
    if (format == kJpegFormat) {
        if (!imagecodec::decodeJpeg(stored, width, height, bytes)) return false;
    } else {
        const uint64_t expected = expectedDataLength();
        // The length must match exactly: 5 x 2 pixels of 3 bytes need 2 rows of 16, so 32 bytes.
        // On failure the image stays without pixels, as dropPixels ran first.
        const auto r = compression::zlibInflateExact(stored, expected, bytes);
        if (r != compression::InflateResult::Ok) {
            LOG_ERROR("Image %d: zlib data of %d bytes %s (%llu bytes expected)", handle, chunkSize,
                      inflateError(r), static_cast<unsigned long long>(expected));
            return false;
        }
    }
    setPixels(std::move(bytes));
    bCanRelease = true;
    hasMipMaps = false;
    resample = false;
    return true;
}

void CImage::setPixels(std::vector<uint8_t> bytes) {
    data = std::move(bytes);
    pixelsPresent = true;
}

void CImage::dropPixels() {
    data.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    data.shrink_to_fit();
    pixelsPresent = false;
}

void CImage::cleanPixelBuffer() {
    // preload and decode set bCanRelease, as their pixels can be read from the file again.
    if (!pixelsPresent || !bCanRelease) return;
    dropPixels();
    // The replacements stay listed but count as not applied, so that reload puts them on the fresh
    // pixels.
    for (auto& rc : replacedColors) rc.isApplied = false;
}

std::string CImage::description() const {
    char text[64];
    std::snprintf(text, sizeof text, "Tex[%i,%i] h:%i", width, height, handle);
    return text;
}

void CImage::cleanMemory() {
    cleanPixelBuffer();
    cleanMasks();
}

void CImage::removeFromRenderer() {
    // Lets the destructor run for an image that was not drawn, without asking for a renderer.
    if (!hasTexture()) return;
    if (CRenderer* renderer = CRenderer::getRenderer())
        renderer->removeTexture(this, false);
    else
        (void)deleteTexture();
}

// Takes a non-const source because its pixels may have to be decoded first. The reader and offset
// are not copied, so the copy does not learn where the source's data lies.
void CImage::copyImage(CImage& source) {
    width = source.width;
    height = source.height;
    xSpot = source.xSpot;
    ySpot = source.ySpot;
    xAP = source.xAP;
    yAP = source.yAP;
    originalWidth = source.originalWidth;
    originalHeight = source.originalHeight;
    bytesPrPixel = source.bytesPrPixel;
    format = source.format;
    lineWidth = source.lineWidth;
    bLineWidth = source.bLineWidth;
    (void)source.reload();
    dropPixels();
    // The old texture shows the former pixels, so it has to go.
    removeFromRenderer();
    // A source whose data did not decode gives transparent pixels of the right size.
    std::vector<uint8_t> bytes(static_cast<size_t>(expectedDataLength()), 0);
    // The source may hold fewer bytes than expected, or none after a failed decode; the rest stays
    // zero.
    const size_t n = std::min(bytes.size(), source.data.size());
    if (n) std::copy_n(source.data.begin(), n, bytes.begin());
    setPixels(std::move(bytes));
}
