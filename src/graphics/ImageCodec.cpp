#include "graphics/ImageCodec.h"

#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "base/Log.h"

namespace imagecodec {

InflateResult inflateExact(std::span<const uint8_t> stream, uint64_t expected,
                           std::vector<uint8_t>& out) {
    out.clear();
    if (stream.empty()) return expected == 0 ? InflateResult::Ok : InflateResult::TooShort;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return InflateResult::Damaged;
    // zlib counts in 32-bit units: feed the input in pieces it can take.
    constexpr uint64_t kStep = std::numeric_limits<uInt>::max();
    size_t inPos = 0;
    const uint64_t cap = expected + 1;  // one byte more tells a long stream from an exact one
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (z.avail_in == 0 && inPos < stream.size()) {
            const auto n = static_cast<uInt>(std::min<uint64_t>(kStep, stream.size() - inPos));
            z.next_in = const_cast<Bytef*>(stream.data() + inPos);
            z.avail_in = n;
            inPos += n;
        }
        if (out.size() >= cap) break;
        const uint64_t room = std::min<uint64_t>({cap - out.size(), kStep, 1u << 20});
        const size_t before = out.size();
        out.resize(before + static_cast<size_t>(room));
        z.next_out = out.data() + before;
        z.avail_out = static_cast<uInt>(room);
        rc = inflate(&z, Z_NO_FLUSH);
        out.resize(before + static_cast<size_t>(room - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0 && inPos >= stream.size()) break;  // input ended
        if (rc == Z_BUF_ERROR) rc = Z_OK;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR) {
        out.clear();
        return InflateResult::Damaged;
    }
    if (out.size() > expected) {
        out.clear();
        return InflateResult::TooLong;
    }
    if (rc != Z_STREAM_END) {
        // Exactly enough output but an unfinished stream still counts as damaged.
        const bool full = out.size() == expected;
        out.clear();
        return full ? InflateResult::Damaged : InflateResult::TooShort;
    }
    if (out.size() < expected) {
        out.clear();
        return InflateResult::TooShort;
    }
    return InflateResult::Ok;
}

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
