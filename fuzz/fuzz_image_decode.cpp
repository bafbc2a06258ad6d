// Decodes a fuzzed image record (header and stored data) and reads its pixels: nothing may
// be read outside the record or the decoded pixel buffer.
#include <cstddef>
#include <cstdint>

#include "base/CFile.h"
#include "base/Log.h"
#include "graphics/CImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plog::setLevel(plog::Level::Error);
    CFile file = CFile::initWithBytes(data, size);
    CImage image;
    if (!image.preload(file)) return 0;
    // Records may declare up to 32767 × 32767 pixels; keep the decoded buffer inside the
    // fuzzer's memory limit.
    if (static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) > (1u << 22))
        return 0;
    if (!image.reload()) return 0;
    const int32_t w = image.width, h = image.height;
    for (int32_t y : {-1, 0, h / 2, h - 1, h})
        for (int32_t x : {-1, 0, w / 2, w - 1, w}) {
            (void)image.getPixel(x, y);
            (void)image.getPixelRGBA(x, y);
            image.setPixel(0x123456, x, y);
        }
    (void)image.getPixelF(static_cast<float>(w) - 0.5f, 0.0f);
    image.replacedColors.push_back({0x12, 0x34, 0x56, 1, 2, 3, false});
    image.replaceColors();
    image.cleanPixelBuffer();
    (void)image.reload();  // decoded again, with the replacement
    image.unpremultiply();
    return 0;
}
