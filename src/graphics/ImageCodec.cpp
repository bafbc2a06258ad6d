/*
 * Turns JPEG and PNG bytes into rows of RGBA. Both entry points clear their output first. JPEG
 * bytes then take the same path: the header gives the size, the caller's size rule is applied, and
 * only after that is the pixel buffer allocated and filled. One entry point demands the exact size
 * its caller expects, the other takes any size within a limit and picks the format by signature.
 */
#include "graphics/ImageCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "base/Log.h"
#include "platform/PngReader.h"

namespace imagecodec {

namespace {

constexpr int kMaxPictureSide = 4096;

// The handle is a void pointer, which unique_ptr cannot delete by default; this frees it on every
// return path.
struct TjDeleter {
    void operator()(void* h) const { tjDestroy(h); }
};

using TjHandle = std::unique_ptr<void, TjDeleter>;

// The decompressor with the picture's size read from its header; null (nothing logged) when
// the bytes are not a JPEG file TurboJPEG can read.
TjHandle readJpegHeader(std::span<const uint8_t> jpeg, int& width, int& height) {
    TjHandle tj(tjInitDecompress());
    int subsamp = 0;
    // The length is passed as unsigned long, 32 bits wide on some platforms, so a longer span is
    // refused here instead of being cut short by the cast.
    if (!tj || jpeg.empty() || jpeg.size() > std::numeric_limits<unsigned long>::max() ||
        tjDecompressHeader2(tj.get(), const_cast<unsigned char*>(jpeg.data()),
                            static_cast<unsigned long>(jpeg.size()), &width, &height,
                            &subsamp) != 0)
        return nullptr;
    return tj;
}

bool decompressRgba(void* tj, std::span<const uint8_t> jpeg, int width, int height,
                    std::vector<uint8_t>& out) {
    // Multiplied as size_t; a 4096 x 4096 picture takes 67108864 bytes.
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (tjDecompress2(tj, jpeg.data(), static_cast<unsigned long>(jpeg.size()), out.data(), width,
                      width * 4, height, TJPF_RGBA, 0) == 0)
        return true;
    // A failed decode may already have written rows, so they are dropped.
    out.clear();
    return false;
}

bool startsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> signature) {
    // The length test comes first so that a short input is not read past its end.
    return bytes.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin());
}

}  // namespace

bool decodeJpeg(std::span<const uint8_t> jpeg, int expectedWidth, int expectedHeight,
                std::vector<uint8_t>& out) {
    out.clear();
    int width = 0, height = 0;
    const TjHandle tj = readJpegHeader(jpeg, width, height);
    if (!tj) {
        LOG_ERROR("Error in Header");
        return false;
    }
    if (width != expectedWidth || height != expectedHeight) {
        LOG_ERROR("JPEG image is %dx%d where its record says %dx%d", width, height, expectedWidth,
                  expectedHeight);
        return false;
    }
    if (!decompressRgba(tj.get(), jpeg, width, height, out)) {
        LOG_ERROR("Error in Decompression");
        return false;
    }
    return true;
}

bool decodePictureFile(std::span<const uint8_t> bytes, const char* what, Picture& out) {
    out = {};
    if (startsWith(bytes, {0x89, 'P', 'N', 'G'})) {
        PngPixels png;
        if (!readPngBytes(bytes, what, png)) return false;
        out = {png.width, png.height, std::move(png.rgba)};
        return true;
    }
    if (!startsWith(bytes, {0xFF, 0xD8})) {
        LOG_ERROR("%s: not a PNG or JPEG picture", what);
        return false;
    }
    int width = 0, height = 0;
    const TjHandle tj = readJpegHeader(bytes, width, height);
    if (!tj) {
        LOG_ERROR("%s: cannot read the JPEG header", what);
        return false;
    }
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
        LOG_ERROR("%s: JPEG of %d x %d pixels refused", what, width, height);
        return false;
    }
    if (!decompressRgba(tj.get(), bytes, width, height, out.rgba)) {
        LOG_ERROR("%s: damaged JPEG file", what);
        return false;
    }
    // Set only after success, so a failed JPEG leaves a size of 0 x 0 beside empty pixels.
    out.width = width;
    out.height = height;
    return true;
}

}  // namespace imagecodec
