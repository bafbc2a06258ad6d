/*
 * Decodes in two steps through libpng's simplified API. The public functions start the read, from
 * a path or from bytes, and pass the result to finishRead, which checks the size, allocates the
 * pixels and decodes them. The PngImage on their stack frees libpng's state on each way out.
 */
#include "platform/PngReader.h"

#include <png.h>

#include <cstring>

#include "base/Log.h"

namespace {

// Larger pictures are refused rather than allocated.
constexpr png_uint_32 kMaxSide = 4096;

// Owns libpng's simplified-API state.
struct PngImage {
    PngImage() {
        // libpng expects a zeroed structure with its version set before a read begins.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image image;
};

// Finishes a read that png_image_begin_read_* began (`begun`: it accepted the header).
bool finishRead(PngImage& png, bool begun, const char* what, PngPixels& out) {
    // Cleared first, so a failed read leaves an empty picture.
    out = {};
    if (!begun) {
        LOG_ERROR("%s: cannot read the PNG file (%s)", what, png.image.message);
        return false;
    }
    if (png.image.width == 0 || png.image.height == 0 || png.image.width > kMaxSide ||
        png.image.height > kMaxSide) {
        LOG_ERROR("%s: PNG of %u x %u pixels refused", what, png.image.width, png.image.height);
        return false;
    }
    // PNG_IMAGE_SIZE depends on the format, so that is set first: 100 x 50 pixels at 4 bytes give
    // 20000.
    png.image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png.image));
    // The stride of 0 asks for rows packed without padding.
    if (!png_image_finish_read(&png.image, nullptr, rgba.data(), 0, nullptr)) {
        LOG_ERROR("%s: damaged PNG file (%s)", what, png.image.message);
        return false;
    }
    out.width = static_cast<int>(png.image.width);
    out.height = static_cast<int>(png.image.height);
    out.rgba = std::move(rgba);
    return true;
}

}  // namespace

bool readPngFile(const std::filesystem::path& path, PngPixels& out) {
    PngImage png;
    const bool begun = png_image_begin_read_from_file(&png.image, path.c_str()) != 0;
    return finishRead(png, begun, path.c_str(), out);
}

bool readPngBytes(std::span<const uint8_t> bytes, const char* what, PngPixels& out) {
    PngImage png;
    const bool begun = !bytes.empty() && png_image_begin_read_from_memory(&png.image, bytes.data(),
                                                                          bytes.size()) != 0;
    return finishRead(png, begun, what, out);
}
