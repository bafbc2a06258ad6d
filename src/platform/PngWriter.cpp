/*
 * Writes an RGBA picture beside its target as a .tmp file and renames that into place once it is
 * complete, so a failed write leaves a file already there as it was. writePngFile checks the size,
 * builds the row pointers, and owns the file and libpng's structures; encode only makes the libpng
 * calls that can jump out.
 */
#include "platform/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Owns libpng's write and info structures.
class PngWriteHandle {
  public:
    PngWriteHandle() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png) info = png_create_info_struct(png);
    }
    ~PngWriteHandle() { png_destroy_write_struct(&png, info ? &info : nullptr); }
    PngWriteHandle(const PngWriteHandle&) = delete;
    PngWriteHandle& operator=(const PngWriteHandle&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
};

// The encoding itself; libpng reports its errors by a long jump, so nothing here owns memory
// that the jump would skip.
bool encode(PngWriteHandle& handle, FILE* file, int width, int height,
            const std::vector<png_bytep>& rows) {
    // A libpng error in the calls below returns here a second time with a value other than 0, so
    // the function answers false.
    if (setjmp(png_jmpbuf(handle.png))) return false;
    png_init_io(handle.png, file);
    png_set_IHDR(handle.png, handle.info, static_cast<png_uint_32>(width),
                 static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(handle.png, handle.info);
    png_write_image(handle.png, const_cast<png_bytepp>(rows.data()));
    png_write_end(handle.png, nullptr);
    return true;
}

}  // namespace

bool writePngFile(const fs::path& path, int width, int height, std::span<const uint8_t> rgba,
                  std::string& error) {
    // A 2 x 3 picture needs exactly 24 bytes; the row pointers built below rely on this.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture of " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels to write";
        return false;
    }
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r] = const_cast<png_bytep>(rgba.data() + r * stride);

    fs::path temporary = path;
    temporary += ".tmp";
    PngWriteHandle handle;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(temporary.c_str(), "wb"));
    bool written = file && handle.info && encode(handle, file.get(), width, height, rows);
    // A full disk may show only when buffered output is flushed or closed, so both results count.
    written = file && std::fflush(file.get()) == 0 && written;
    // release() keeps the deleter from closing the file a second time.
    if (file && std::fclose(file.release()) != 0) written = false;
    std::error_code ec;
    if (written) fs::rename(temporary, path, ec);
    if (!written || ec) {
        // A failed rename also ends here, so the temporary file is removed then too.
        fs::remove(temporary, ec);
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}
