#include "graphics/ImageCodec.h"

#include <turbojpeg.h>

#include <limits>
#include <memory>

#include "base/Log.h"

namespace imagecodec {

namespace {
struct TjDeleter {
    void operator()(void* h) const { tjDestroy(h); }
};
}  // namespace

bool decodeJpeg(std::span<const uint8_t> jpeg, int expectedWidth, int expectedHeight,
                std::vector<uint8_t>& out) {
    out.clear();
    std::unique_ptr<void, TjDeleter> tj(tjInitDecompress());
    if (!tj) {
        LOG_ERROR("Error in Header");
        return false;
    }
    int width = 0, height = 0, subsamp = 0;
    if (jpeg.empty() || jpeg.size() > std::numeric_limits<unsigned long>::max() ||
        tjDecompressHeader2(tj.get(), const_cast<unsigned char*>(jpeg.data()),
                            static_cast<unsigned long>(jpeg.size()), &width, &height,
                            &subsamp) != 0) {
        LOG_ERROR("Error in Header");
        return false;
    }
    if (width != expectedWidth || height != expectedHeight) {
        LOG_ERROR("JPEG image is %dx%d where its record says %dx%d", width, height, expectedWidth,
                  expectedHeight);
        return false;
    }
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (tjDecompress2(tj.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()), out.data(),
                      width, width * 4, height, TJPF_RGBA, 0) != 0) {
        out.clear();
        LOG_ERROR("Error in Decompression");
        return false;
    }
    return true;
}

}  // namespace imagecodec
